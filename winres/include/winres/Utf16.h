// UTF-16 text as resources store it, converted to UTF-8 for our own use;
// and the one UTF-8 encoder and decoder of the tree (the host's Unicode
// strings use them too).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace winres {

// Appends the UTF-8 bytes of one code point (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

// One character read from UTF-8.
struct Utf8Char {
    char32_t value = 0;      // U+FFFD when not valid
    std::size_t length = 0;  // the bytes it takes; 1 for a bad lead byte or a sequence cut short
    bool valid = false;
};
// The character that starts at text[at], at < text.size(). Strict: an
// overlong form, a surrogate or anything above U+10FFFF is not valid (and
// takes its whole sequence), nor is a sequence cut short or broken.
Utf8Char DecodeUtf8At(std::string_view text, std::size_t at);

// Lone surrogates become U+FFFD.
std::string Utf8FromUtf16(const std::u16string& text);
// Invalid UTF-8 bytes become U+FFFD.
std::u16string Utf16FromUtf8(const std::string& text);

}  // namespace winres
