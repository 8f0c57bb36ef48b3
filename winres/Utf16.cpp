/*
 * Converts between UTF-8 and UTF-16 without throwing, turning ill-formed input into U+FFFD.
 * Utf16FromUtf8 walks the text with DecodeUtf8At, which decodes one sequence and reports how many
 * bytes it used. AppendUtf16 writes surrogate pairs for code points above U+FFFF. Utf8FromUtf16
 * joins valid surrogate pairs and replaces lone surrogates.
 */
#include "winres/Utf16.h"

#include <cstdint>

namespace winres {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives high 0xD800|0x3D = 0xD83D and low
        // 0xDC00|0x200 = 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

// Picks the 1 to 4 byte form by range and does no validity check of its own; the callers in this
// file pass only non-surrogates up to U+10FFFF. Example: U+00E9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8FromUtf16(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // Joins a high surrogate with a following low one. A high surrogate at the end, or before
        // a non-low unit, falls to the next branch and becomes U+FFFD, consuming only that one
        // unit.
        if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHigh(u) || IsLow(u)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// at must be less than text.size(); this is not checked. The returned length is always at least 1,
// so callers always move forward.
Utf8Char DecodeUtf8At(std::string_view text, std::size_t at) {
    const auto lead = static_cast<uint8_t>(text[at]);
    int extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        return {lead, 1, true};
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1Fu, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0Fu, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07u, least = 0x10000;
    } else {
        return {kReplacement, 1, false};  // a continuation byte or 0xF8..0xFF
    }
    std::size_t j = at + 1;
    for (int k = 0; k < extra; ++k, ++j) {
        // A missing or non-continuation byte yields U+FFFD covering the lead byte alone, so the
        // following byte is decoded afresh.
        if (j >= text.size() || (static_cast<uint8_t>(text[j]) & 0xC0) != 0x80)
            return {kReplacement, 1, false};
        c = (c << 6) | (static_cast<uint8_t>(text[j]) & 0x3Fu);
    }
    // Rejects overlong forms, values past U+10FFFF and encoded surrogates, but consumes the whole
    // sequence. For example, C0 80 decodes to 0, which is below 0x80, so it becomes one U+FFFD of
    // length 2.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {kReplacement, j - at, false};
    return {c, j - at, true};
}

std::u16string Utf16FromUtf8(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char next = DecodeUtf8At(text, i);
        AppendUtf16(out, next.value);
        i += next.length;
    }
    return out;
}

}  // namespace winres
