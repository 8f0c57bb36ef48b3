/*
 * Decodes a string-table block of sixteen length-prefixed UTF-16 strings into UTF-8, and looks up
 * one string by id through a resource source. FindString fetches the block for the id and decodes
 * it with an error prefix that names its origin. It then picks the entry at stringId % 16.
 */
#include "winres/StringTable.h"

#include "winres/ByteReader.h"
#include "winres/Utf16.h"

namespace winres {

StringBlock DecodeStringBlock(std::span<const uint8_t> bytes, const std::string& where) {
    ByteReader in(bytes, where);
    StringBlock block;
    for (std::string& text : block) {
        const uint16_t length = in.U16("string length");
        std::u16string units;
        units.reserve(length);
        // Checks the whole text up front, so a truncated string fails at its start with the full
        // byte count rather than partway through.
        in.Need(size_t{length} * 2, "string text");
        for (uint16_t i = 0; i < length; ++i) units += static_cast<char16_t>(in.U16("string text"));
        text = Utf8FromUtf16(units);
    }
    // Some compilers pad a block with zero bytes; nothing else may follow.
    while (!in.AtEnd()) {
        const size_t at = in.pos();
        // Zero bytes are consumed one at a time. Any nonzero trailing byte fails at its own
        // offset.
        if (in.Bytes(1, "padding")[0] != 0) in.Fail(at, "data follows the sixteenth string");
    }
    return block;
}

std::optional<std::string> FindString(const ResourceSource& source, uint16_t stringId,
                                      std::optional<uint16_t> language) {
    const uint16_t blockId = StringBlockId(stringId);
    const auto bytes = source.Find(kStringType, blockId, language);
    if (!bytes) return std::nullopt;
    const StringBlock block =
        DecodeStringBlock(*bytes, source.Origin() + ": " + DescribeResource(kStringType, blockId));
    std::string text = block[stringId % 16];
    // An empty slot counts as absent, the same as a missing block, so a zero-length string cannot
    // be told apart from no string.
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace winres
