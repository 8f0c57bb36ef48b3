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
    bool again = false;    // that path also meets the anchor at an anchor: it passes a second time
};

// An anchor within the tolerance of an anchor of another path: the two meet
// at a joint.
struct Meeting {
    AnchorRef anchor;
    uint32_t art;  // the other path
};

// What lies within reach of the anchors, each list in document order of
// the anchors, then by path.
struct Touches {
    std::vector<Touch> near;        // the nearest points
    std::vector<Meeting> meetings;  // the paths met at an anchor
};

// For each anchor of a selected path and each other selected path within
// reach of it, the nearest point of that path. A path with an anchor within
// tolerance of the anchor meets it there instead, and has a nearest point
// too (again) only where it passes the anchor a second time, away from
// that anchor.
// With only, just those anchors (in document order) are looked at.
Touches FindTouches(const document::Document& document, double tolerance, double reach,
                    const std::vector<AnchorRef>* only = nullptr);

}  // namespace document
