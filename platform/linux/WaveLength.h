#pragma once

#include <cstdint>
#include <optional>
#include <span>

// How long a RIFF wave file plays, in milliseconds, from the bytes at its start (its "fmt "
// chunk's byte rate and its "data" chunk's size); nothing when they do not tell.
std::optional<std::uint64_t> waveLengthMs(std::span<const unsigned char> start);
