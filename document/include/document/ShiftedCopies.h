// Borders drawn twice with one copy shifted against the other: two paths
// whose anchors pair up a little apart and step alike from each pair to the
// next (the same step within the tolerance, handles included), however far
// the copies drifted. Path data written in relative steps, each rounded,
// drifts like that. Filled, the copies overlap and look like one border;
// the run moves each copy's anchors on their own and opens it.
#pragma once

#include <vector>

#include "document/Document.h"
#include "document/Joints.h"

namespace document {

struct ShiftedCopies {
    std::vector<Joint> pairs;  // an anchor of each copy, to weld
    double widest = 0.0;       // how far apart the farthest pair lies
};

// Copies up to width apart, alike for at least two steps in a row, that
// overlap between them; gaps, where neither path covers what lies between,
// are left alone. Where a row of steps lies across a gap at its widest
// sliver, its stretches that overlap count, if further apart than reach.
// joints, when given, receives FindJoints(document, tolerance) (in no set
// order), which the search finds on its way.
ShiftedCopies FindShiftedCopies(const document::Document& document, double tolerance, double reach,
                                double width, std::vector<Joint>* joints = nullptr);

}  // namespace document
