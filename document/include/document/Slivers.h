// Slivers: two selected paths that both run from one joint to another, along
// courses a little apart that overlap between them. Filled, the overlap
// looks whole; once the run moves the anchors of one course and not the
// other's, it opens. Making the two courses one changes nothing a fill
// shows, since both paths covered the sliver.
#pragma once

#include <vector>

#include "document/Document.h"
#include "document/Joints.h"
#include "document/SegmentGrid.h"

namespace document {

// For each sliver at most width wide between two paths joined at both ends
// (joints holds the pairs of anchors at one position): every anchor of
// either course between the two joints, with the nearest point of the other
// course. Courses already alike anchor for anchor, and gaps (where neither
// path covers what lies between), are left out.
std::vector<Touch> FindSlivers(const document::Document& document, const std::vector<Joint>& joints,
                               double width);

}  // namespace document
