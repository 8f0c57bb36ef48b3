// SVG files compressed with gzip (.svgz, and .svg files that are so), as
// renderers read them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formats::svg {

// True when text starts as gzip data does.
bool IsGzip(std::string_view text);

// The data text holds, uncompressed; throws InputError naming fileName when it
// is damaged, grows past cap bytes, or this build reads no gzip.
std::string Gunzip(std::string_view text, const std::string& fileName, std::size_t cap);

}  // namespace formats::svg
