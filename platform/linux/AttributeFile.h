#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bounded reads of sysfs attribute files and the parsing of their values.

// Largest attribute value the kernel prints (one page).
inline constexpr std::size_t maxAttributeBytes = 4096;

// Reads the whole file at path into out, at most maxBytes, without ever blocking. False
// when it cannot be opened or read, is not a regular file (a FIFO, a device, a folder), or
// is longer than maxBytes (then out is empty).
bool readBoundedFile(const char* path, std::size_t maxBytes, std::string& out);

// Reads the start of the regular file at path into out, at most maxBytes, without ever
// blocking, reading on until the end or the limit (procfs gives its files in pieces). False
// when it cannot be opened or read, or is not a regular file; complete tells whether the
// whole file fitted.
bool readFileStart(const char* path, std::size_t maxBytes, std::string& out, bool& complete);

// The value of an attribute file's text: without the one trailing newline the kernel
// appends (a value without it is taken as it is).
std::string_view attributeValue(std::string_view fileText);

// A decimal integer with an optional sign and surrounding blanks, in the range of a signed
// 64-bit number; nothing for any other text.
std::optional<std::int64_t> parseInteger(std::string_view text);
