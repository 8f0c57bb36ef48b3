// The plug-in's compiled resources (Pelvaro.res) as bytes inside the binary,
// for builds that link the plug-in and have no file beside it to read
// (library pelvaro_embedded_resources, generated at build time).
#pragma once

#include <cstddef>

namespace resources {

extern const unsigned char kPelvaroRes[];
extern const std::size_t kPelvaroRes_size;

}  // namespace resources
