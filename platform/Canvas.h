#pragma once

#include <cstdint>
#include <span>
#include <string>

// A colour as red, green and blue.
struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

enum class PenStyle { Solid, Dash, Dot };

struct Pen {
    PenStyle style;
    int width;  // pixels
    Rgb colour;
    bool operator==(const Pen&) const = default;
};

struct Brush {
    Rgb colour;
    bool operator==(const Brush&) const = default;
};

struct Font {
    const char* face;
    int height;      // cell height in pixels
    int weight;      // 0 the default, 400 normal, 500 medium, 700 bold
    int escapement;  // tenths of a degree counter-clockwise: 900 reads upwards
    bool operator==(const Font& other) const {
        return std::string(face) == other.face && height == other.height &&
               weight == other.weight && escapement == other.escapement;
    }
};

// A pixel position: on a canvas, or in a window's client area or on the screen.
struct Point {
    int x, y;
};

struct TextExtent {
    int cx, cy;
};

enum class BackgroundMode { Opaque, Transparent };

// What a canvas starts with.
inline constexpr Pen startPen{PenStyle::Solid, 1, {0, 0, 0}};
inline constexpr Brush startBrush{{255, 255, 255}};
inline constexpr Font startFont{"Liberation Sans", 16, 0, 0};

// Drawing into a window's picture, in pixels with y growing downwards. It starts with a
// solid black pen of width 1, a white brush, a default font, black text and an opaque
// white background; the select calls return what was selected before.
class Canvas {
  public:
    virtual ~Canvas() = default;  // shows what was drawn

    virtual Pen selectPen(const Pen& pen) = 0;
    virtual Brush selectBrush(const Brush& brush) = 0;
    virtual Font selectFont(const Font& font) = 0;
    virtual void setTextColour(Rgb colour) = 0;
    // Opaque: text cells and the gaps of dashed and dotted lines get the white background.
    virtual void setBackgroundMode(BackgroundMode mode) = 0;

    // The outline with the pen, the inside with the brush; right and bottom are excluded.
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    virtual void moveTo(int x, int y) = 0;
    // A line from the current position to (x, y), that end point excluded; (x, y) becomes
    // the current position.
    virtual void lineTo(int x, int y) = 0;
    // The same pixels as lineTo to each point in turn, drawn as one line: the last point
    // becomes the current position.
    virtual void polylineTo(std::span<const Point> points) = 0;
    // Text with its cell's top-left corner at (x, y) (in the text's own direction).
    virtual void textOut(int x, int y, const std::string& text) = 0;
    virtual TextExtent textExtent(const std::string& text) = 0;
    // The rectangle in colour alone, without an outline; right and bottom are excluded.
    virtual void fillRect(int left, int top, int right, int bottom, Rgb colour) = 0;
    // The 16 x 16 icon resource name with its top-left corner at (x, y), drawn over what is
    // there (its transparent pixels leave it).
    virtual void drawIcon(int x, int y, const char* name) = 0;
};
