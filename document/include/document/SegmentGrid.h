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
    bool atAnchor = false;  // within the tolerance of one of that path's anchors (no nearest point)
    bool again = false;     // that path also has a touch at an anchor: it passes a second time
};

// For each anchor of a selected path and each other selected path within
// reach of it, the nearest point of that path, in document order of the
// anchors, then by path. A path with an anchor within tolerance of the
// anchor gives a touch at an anchor instead (they meet at a joint), followed
// by its nearest point elsewhere when that is within reach too: the path
// passes the anchor again.
// With only, just those anchors (in document order) are looked at.
std::vector<Touch> FindTouches(const document::Document& document, double tolerance,
                               double reach, const std::vector<AnchorRef>* only = nullptr);

}  // namespace document
