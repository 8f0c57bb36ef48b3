// The transform attribute: a list of matrix, translate, scale, rotate,
// skewX and skewY, composed as SVG does (the rightmost applies first).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/svg/Geometry.h"

namespace cli::svg {

struct TransformError : std::runtime_error {
    TransformError(std::size_t where, const std::string& message)
        : std::runtime_error(message), offset(where) {}
    std::size_t offset;  // index of the character where the list goes wrong
};

// The matrix that takes the element's coordinates to its parent's: a point
// maps as p * ParseTransform(text).
Affine ParseTransform(std::string_view text);

}  // namespace cli::svg
