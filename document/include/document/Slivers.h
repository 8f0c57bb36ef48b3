// Slivers: two selected paths that both run from one joint to another, along
// courses a little apart that overlap between them. Filled, the overlap
// looks whole; once the run moves the anchors of one course and not the
// other's, it opens. Making the two courses one changes nothing a fill
// shows, since both paths covered the sliver.
#pragma once

#include <cstddef>
#include <vector>

#include "document/Document.h"
#include "document/Joints.h"
#include "document/SegmentGrid.h"

namespace document {

// For each touch, whether halfway from its anchor to the nearest point lies
// inside both paths: the two overlap there, where a gap lies inside neither.
std::vector<bool> OverlapAt(const document::Document& document, const std::vector<Touch>& touches);

// For each sliver at most width wide between two paths joined at both ends
// (joints holds the pairs of anchors at one position): every anchor of
// either course between the two joints, with the nearest point of the other
// course. Courses already alike anchor for anchor, and gaps (where neither
// path covers what lies between), are left out.
std::vector<Touch> FindSlivers(const document::Document& document, const std::vector<Joint>& joints,
                               double width);

// Where two paths join the same two anchors by different curves (each took
// its handles from its own neighbours), the later copy in document order
// takes the first's handles: the run moves handles with their anchors, and
// two courses that differ along the border before it differ across it once
// the border turns. Curves up to reach apart at a quarter, half and three
// quarters, or up to width apart where they overlap. Returns how many
// segments took new handles.
std::size_t UnifyCurves(document::Document& document, double reach, double width);

}  // namespace document
