// Anchors near other paths' segments: every segment of the selected paths
// goes into a grid of cells (long ones in pieces), so each anchor measures
// only the segments whose reach covers its own cell.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Cubic.h"
#include "document/Joints.h"
#include "document/Document.h"

namespace document {

// The nearest point of another selected path to an anchor.
struct Touch {
    AnchorRef anchor;
    uint32_t art = 0;      // the other path
    uint32_t segment = 0;  // its segment the nearest point lies on
    Nearest nearest;       // on that segment: parameter, point, distance
};

// For each anchor of a selected path and each other selected path within
// reach of it, the nearest point of that path: at most one touch per anchor
// and path, in document order of the anchors. Paths with an anchor within
// tolerance of the anchor are left out: they meet at a joint.
std::vector<Touch> FindTouches(const document::Document& document, double tolerance,
                               double reach);

}  // namespace document
