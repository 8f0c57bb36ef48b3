/*
 * Converts between host Unicode strings, held as UTF-32, and byte text in the two encodings, and
 * looks up string objects. The platform encoding is UTF-8, and the Pascal encoding maps each byte
 * to the code point of the same value. Both converters write their output only on success.
 */
#include "headless/UniStrings.h"

#include "headless/HostCore.h"
#include "winres/Utf16.h"

namespace headless::detail {

HostErr DecodeText(std::string_view bytes, int32_t encoding, std::u32string* text) {
    std::u32string decoded;
    // Each character takes at least one byte, so the byte count is enough room.
    decoded.reserve(bytes.size());
    if (encoding == kPlatformEncoding) {
        for (std::size_t i = 0; i < bytes.size();) {
            const winres::Utf8Char next = winres::DecodeUtf8At(bytes, i);
            // One invalid sequence fails the whole call, and *text is left untouched.
            if (!next.valid) return kBadTextErr;
            decoded += next.value;
            i += next.length;
        }
    } else if (encoding == kPascalEncoding) {
        for (const char byte : bytes)
            decoded += static_cast<char32_t>(static_cast<unsigned char>(byte));
    } else {
        return kBadEncodingErr;
    }
    *text = std::move(decoded);
    return kNoErr;
}

HostErr EncodeText(const std::u32string& text, int32_t encoding, std::string* bytes) {
    std::string encoded;
    if (encoding == kPlatformEncoding) {
        encoded = Utf8Text(text);
    } else if (encoding == kPascalEncoding) {
        encoded.reserve(text.size());
        for (const char32_t c : text) {
            // Any code point above 0xFF fails the whole call, and *bytes is left untouched.
            if (c > 0xFF) return kUnencodableErr;
            encoded += static_cast<char>(static_cast<unsigned char>(c));
        }
    } else {
        return kBadEncodingErr;
    }
    *bytes = std::move(encoded);
    return kNoErr;
}

std::string Utf8Text(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) winres::AppendUtf8(out, c);
    return out;
}

StringObject* FindString(HostCore& host, UniStringRef ref) {
    // A null reference returns null without a table lookup.
    if (ref == nullptr) return nullptr;
    return host.Objects<StringObject>().Find(FromRef(ref));
}

}  // namespace headless::detail
