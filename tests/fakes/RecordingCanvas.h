/*
 * Drawing calls append entries to a list that the caller owns, while the select and set calls
 * change only the state held here, which record copies into later entries. Lines start at a
 * current position that moveTo sets and lineTo advances, so the order of calls decides the
 * coordinates kept. Text is measured by a fixed rule, so a layout comes out the same whatever
 * fonts are installed.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Canvas.h"

// A canvas that keeps every call, with the state in force when it was made. Text is 7
// pixels a character wide and 16 high.
class RecordingCanvas : public Canvas {
  public:
    struct Call {
        std::string op;  // "rectangle", "line", "text", "fill" (brush: its colour), "icon"
        // A line holds its start, then its end; text holds its position and two zeros.
        int x0, y0, x1, y1;
        std::string text;
        Pen pen;
        Brush brush;
        Font font;
        BackgroundMode mode;
    };

    // The list must outlive the canvas. Nothing clears it, so entries follow those it already
    // holds.
    explicit RecordingCanvas(std::vector<Call>& calls) : calls_(calls) {}

    Pen selectPen(const Pen& pen) override { return exchange(pen_, pen); }
    Brush selectBrush(const Brush& brush) override { return exchange(brush_, brush); }
    Font selectFont(const Font& font) override { return exchange(font_, font); }
    void setTextColour(Rgb colour) override { textColour_ = colour; }
    void setBackgroundMode(BackgroundMode mode) override { mode_ = mode; }
    void rectangle(int left, int top, int right, int bottom) override {
        record("rectangle", left, top, right, bottom);
    }
    void moveTo(int x, int y) override {
        x_ = x;
        y_ = y;
    }
    void lineTo(int x, int y) override {
        record("line", x_, y_, x, y);
        x_ = x;
        y_ = y;
    }
    // Kept as the lines it is made of.
    void polylineTo(std::span<const Point> points) override {
        // Each line starts where the last ended: from (0, 0), the points (5, 0) and (5, 9) give
        // 0,0 to 5,0 and 5,0 to 5,9.
        for (const Point& point : points) {
            lineTo(point.x, point.y);
        }
    }
    void textOut(int x, int y, const std::string& text) override {
        record("text", x, y, 0, 0, text);
    }
    TextExtent textExtent(const std::string& text) override {
        // Counts bytes, so a two-byte UTF-8 character is 14 pixels wide.
        return {static_cast<int>(text.size()) * 7, 16};
    }
    void fillRect(int left, int top, int right, int bottom, Rgb colour) override {
        // The colour goes into the entry's brush alone; brush_ stays as selected for the calls
        // after it.
        calls_.push_back({"fill", left, top, right, bottom, {}, pen_, Brush{colour}, font_, mode_});
    }
    void drawIcon(int x, int y, const char* name) override {
        record("icon", x, y, x + 16, y + 16, name);
    }
    // Keeps nothing: every paint draws all of its picture.

  private:
    template <typename T>
    static T exchange(T& held, const T& value) {
        // Handed back so that the caller can select the earlier object again.
        T previous = held;
        held = value;
        return previous;
    }

    void record(const char* op, int x0, int y0, int x1, int y1, std::string text = {}) {
        calls_.push_back({op, x0, y0, x1, y1, std::move(text), pen_, brush_, font_, mode_});
    }

    std::vector<Call>& calls_;
    Pen pen_{PenStyle::Solid, 1, {0, 0, 0}};
    Brush brush_{{255, 255, 255}};
    Font font_{"System", 16, 0, 0};
    Rgb textColour_{0, 0, 0};
    BackgroundMode mode_ = BackgroundMode::Opaque;
    int x_ = 0;
    int y_ = 0;
};
