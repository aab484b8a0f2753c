#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Why the helper did not do what it was asked: the D-Bus error's name and a short English
// sentence that the program shows the user as it stands.
struct Refusal {
    const char* error;
    std::string message;
};

// The errors of com.vantorel.Quenvor.ChargeLimit1.
namespace HelperError {
inline constexpr const char* notAuthorized =
    "com.vantorel.Quenvor.ChargeLimit1.Error.NotAuthorized";
inline constexpr const char* invalidArgument =
    "com.vantorel.Quenvor.ChargeLimit1.Error.InvalidArgument";
inline constexpr const char* noSuchBattery =
    "com.vantorel.Quenvor.ChargeLimit1.Error.NoSuchBattery";
inline constexpr const char* notSettable = "com.vantorel.Quenvor.ChargeLimit1.Error.NotSettable";
inline constexpr const char* writeFailed = "com.vantorel.Quenvor.ChargeLimit1.Error.WriteFailed";
}  // namespace HelperError

// A battery's name as a caller sends it must be a plain folder name of the power_supply
// class: not empty, at most 64 bytes, no '/', no leading '.' (so neither "." nor ".."),
// printable ASCII only.
std::optional<Refusal> checkBatteryName(const std::string& name);

// A limit in percent: 0 <= start < end <= 100.
std::optional<Refusal> checkLimit(std::uint32_t start, std::uint32_t end);
