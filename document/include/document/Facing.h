// Facing sides: where two filled paths lie a little apart, with a hairline
// of background between or an overlap no rule made one border, or a path's
// own inlet or neck is that thin, a run that moves each side on its own
// closes the space in one place and opens it wide in the next. Anchors that
// face each other across it are paired, and after the run each pair moves
// by one offset, so the space keeps the shape it was drawn with.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Document.h"
#include "document/Joints.h"
#include "document/SegmentGrid.h"

namespace document {

// For each of anchors (of selected filled paths, in document order), the
// nearest point of every other selected filled path further than tolerance
// and at most width away; but none where the line to it starts or ends
// across a hole of that end's own shape (a step in from that end lies
// inside its piece but outside its shape, by either fill rule). A path the
// anchor meets at an anchor is left out.
std::vector<Touch> FindFacing(const document::Document& document, double tolerance, double width,
                              const std::vector<AnchorRef>& anchors);

// The same within one path: an inlet or a neck thinner than width, whose
// two sides run back against each other (more than 120 degrees apart). For
// each of anchors (grouped by path), the nearest such point of its own
// path.
std::vector<Touch> FindInlets(const document::Document& document, double tolerance, double width,
                              const std::vector<AnchorRef>& anchors);

// Whether art is a speck: no wider or taller than width, handles included.
bool IsSpeck(const document::Art& art, double width);

// An anchor that takes another's offset after the run.
struct Follower {
    AnchorRef anchor;
    RealPoint before;        // where it lay before the run
    AnchorRef leader;        // whose offset it takes
    RealPoint leaderBefore;  // where that one lay before the run
};

// The anchors paired across facing sides, in groups that move as one: anchors the
// run gives one offset (they print alike at one decimal) are one member,
// and each pair joins the groups of its two ends, but for a join that would
// make a group wider or taller than span. A group's first anchor in
// document order leads it. Returns every anchor of the selected paths in a
// group that prints otherwise than its leader, in document order.
std::vector<Follower> GroupFollowers(const document::Document& document,
                                     const std::vector<Joint>& pairs, double span);

// After the run: moves each follower, with its handles, by its leader's
// offset instead of its own. Leaders are never followers, so the order of
// the list does not matter.
void FollowLeaders(document::Document& after, const std::vector<Follower>& followers);

}  // namespace document
