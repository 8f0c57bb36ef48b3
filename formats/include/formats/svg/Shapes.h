// Basic shapes as a vector editor sees them: outlines of cubic nodes.
#pragma once

#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "formats/svg/PathData.h"

namespace formats::svg {

// The shape elements, by local name.
bool IsShape(std::string_view type);

// The attributes that give a shape its geometry (a <path> written in its
// place keeps every other attribute).
bool IsShapeGeometryAttribute(std::string_view type, std::string_view attribute);

// A shape attribute this reader cannot take: attribute is its name.
struct ShapeError : std::runtime_error {
    ShapeError(std::string name, const std::string& message)
        : std::runtime_error(message), attribute(std::move(name)) {}
    std::string attribute;
};

// What relative lengths are relative to: the element's font size, the root
// element's, and the size of the viewport; 0 where the file leaves it open
// (lengths relative to it are then none).
struct LengthBasis {
    double fontSize = 16.0, rootFontSize = 16.0;
    double viewportWidth = 100.0, viewportHeight = 100.0;
};

// Which way a percentage is measured: along x, along y, or the diagonal
// divided by the square root of 2 (radii of circles).
enum class Axis { kX, kY, kOther };

// A length of CSS Values 4 in user units, or false when text is none.
bool ParseLength(std::string_view text, const LengthBasis& basis, Axis axis, double& value);

// The outline of a rect (with rounded corners), circle, ellipse, line,
// polyline or polygon, in the element's own coordinates. No subpath for a
// shape that draws nothing (a zero width, radius or no points).
PathGeometry ShapeGeometry(const pugi::xml_node& element, std::string_view type,
                           const LengthBasis& basis);

}  // namespace formats::svg
