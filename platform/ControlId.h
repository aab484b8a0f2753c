#pragma once

// A control's id, as the window templates and the system's code name it. It turns into the
// int that the window port takes wherever one is wanted (a case label too), but no int
// turns into it: a template row can name an id, never write a number, so the template and
// the code that addresses the control cannot disagree.
class ControlId {
  public:
    explicit constexpr ControlId(int number) : number_(number) {}
    constexpr operator int() const { return number_; }

  private:
    int number_;
};

// The id of controls that are never addressed.
inline constexpr ControlId unaddressed{-1};
