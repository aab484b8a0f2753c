#include "resources/AboutBoxTemplate.h"

namespace {

using K = ControlKind;

constexpr ControlTemplate controls[] = {
    {1050, K::Picture, "106", 3, 2, 156, 113},        {-1, K::GroupBox, "", 6, 115, 150, 69},
    {1037, K::CentredValue, "", 11, 125, 140, 10},    {1039, K::CentredValue, "", 11, 167, 140, 10},
    {1, K::DefaultPushButton, "OK", 51, 187, 60, 13},
};

static_assert(idsAreUnique(controls), "two controls of AboutBox share an id");

}  // namespace

// The caption is the maker's name, a blank and the product.
const WindowTemplate aboutBoxTemplate = {
    "AboutBox", "Vantorel Systems Quenvor", "Arial", 10, 0, 0, 163, 210, false, controls,
};
