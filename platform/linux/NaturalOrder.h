#pragma once

#include <string_view>

// True when a comes before b in natural order: digit runs compare as numbers, so BAT9
// comes before BAT10.
bool naturalLess(std::string_view a, std::string_view b);
