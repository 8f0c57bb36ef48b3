/*
 * Renders a four-character code as text, highest byte first, or as hex when any byte is not
 * printable ASCII.
 */
#include "winres/FourCC.h"

#include <cstdio>
#include <utility>

namespace winres {

std::optional<std::string> FourCCChars(uint32_t code) {
    std::string text;
    // Example: 0x41424344 reads as "ABCD".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>((code >> shift) & 0xFF);
        // char may be signed, so bytes from 0x80 up become negative and are rejected by the first
        // test.
        if (c < 0x20 || c > 0x7E) return std::nullopt;
        text += c;
    }
    return text;
}

std::string FourCCText(uint32_t code) {
    if (std::optional<std::string> chars = FourCCChars(code)) return std::move(*chars);
    char hex[16];
    // Example: 0x00000001 has unprintable bytes and becomes "0x00000001".
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
    return hex;
}

}  // namespace winres
