// Transforms: the transform attribute and the CSS transform property (a list
// of matrix, translate, scale, rotate, skew and their one-axis forms, composed
// as SVG does: the rightmost applies first), and transform-origin.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "formats/svg/Geometry.h"
#include "formats/svg/Shapes.h"

namespace formats::svg {

struct TransformError : std::runtime_error {
    TransformError(std::size_t where, const std::string& message)
        : std::runtime_error(message), offset(where) {}
    std::size_t offset;  // index of the character where the list goes wrong
};

// The matrix that takes the element's coordinates to its parent's: a point
// maps as p * ParseTransform(text).
Affine ParseTransform(std::string_view text);

// The point transform-origin names (lengths, percentages of the viewport,
// left, center, right, top, bottom); false when text is none of these.
bool ParseTransformOrigin(std::string_view text, const LengthBasis& basis, Point& origin);

}  // namespace formats::svg
