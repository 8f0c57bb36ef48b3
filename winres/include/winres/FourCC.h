// Four-character codes: 32-bit integers whose bytes, high byte first, spell
// four characters, so 'kind' is 0x6B696E64. Resources and host error codes
// both use them; this is where they are made and printed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace winres {

// 'kind' as the integer 0x6B696E64.
constexpr uint32_t FourCC(const char (&code)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// "kind" when every byte is printable ASCII (0x20 to 0x7E), else nullopt.
std::optional<std::string> FourCCChars(uint32_t code);

// "kind", or "0x00000001" when a byte is not printable.
std::string FourCCText(uint32_t code);

}  // namespace winres
