/*
 * Describes the about box as constant data: a table of controls, checked for shared ids when it is
 * compiled, and the window template that takes it in.
 */
#include "resources/AboutBoxTemplate.h"

#include "platform/WindowSystem.h"
#include "resources/AboutBoxIds.h"

namespace {

using namespace AboutBoxIds;
using K = ControlKind;

// After the text come x, y, width and height. Both value fields must stay inside the group box,
// which spans y 115 to 184.
constexpr ControlTemplate controls[] = {
    {ID_PICTURE, K::Picture, "106", 3, 2, 156, 113},
    {unaddressed, K::GroupBox, "", 6, 115, 150, 69},
    {ID_NOTICE, K::CentredValue, "", 11, 125, 140, 10},
    {ID_PRODUCT, K::CentredValue, "", 11, 167, 140, 10},
    {ID_OK, K::DefaultPushButton, "OK", 51, 187, 60, 13},
};

static_assert(idsAreUnique(controls), "two controls of AboutBox share an id");

}  // namespace

// The caption is the maker's name, a blank and the product.
const WindowTemplate aboutBoxTemplate = {
    .name = "AboutBox",
    .caption = "Vantorel Systems Quenvor",
    .fontFace = "Arial",
    .fontPoints = 10,
    .x = 0,
    .y = 0,
    .width = 163,
    .height = 210,
    .controls = controls,
};
