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

// Reads the whole sysfs attribute at path, relative to the open folder folderFd, into out,
// at most maxBytes, in one open, one read and one close, without ever blocking. False, with
// out empty, when it cannot be opened or read, is longer than maxBytes or gives no bytes at
// all; errno then holds the failed call's error (ENOENT: no such file), or 0 for a file too
// long or empty. Every attribute the kernel prints ends in a newline, so nothing read is no
// value: that is what a FIFO without a writer or /dev/null gives. A folder fails to read
// (EISDIR), a FIFO with a writer but nothing written fails (EAGAIN), a device that never
// ends (/dev/zero) is too long; the open's flags keep a FIFO or a terminal in an attribute's
// place from blocking the open or becoming the process's terminal, so no fstat is needed.
bool readAttributeAt(int folderFd, const char* path, std::size_t maxBytes, std::string& out);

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
