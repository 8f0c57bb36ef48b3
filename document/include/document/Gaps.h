// Thin gaps: where two filled paths lie a little apart, with a hairline of
// background or a narrow strait between them, a run that moves each side on
// its own closes the gap in one place and opens it wide in the next. Anchors
// that face each other across such a gap are paired, and after the run each
// pair moves by one offset, so the gap keeps the shape it was drawn with.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Document.h"
#include "document/Joints.h"
#include "document/SegmentGrid.h"

namespace document {

// For each of anchors (of selected filled paths, in document order), the
// nearest point of every other selected filled path further than tolerance
// and at most width away, with background between (halfway lies inside
// neither shape, by either fill rule, and a quarter of the way from each
// end outside that end's own piece): a gap, not an overlap, nor a hole of
// its own. A path the anchor meets at an anchor is left out.
std::vector<Touch> FindGaps(const document::Document& document, double tolerance, double width,
                            const std::vector<AnchorRef>& anchors);

// The same within one path: an inlet thinner than width, whose two sides
// run back against each other (more than 120 degrees apart), with
// background between. For each of anchors (grouped by path), the nearest
// such point of its own path, found among the segments at its anchors
// within width.
std::vector<Touch> FindInlets(const document::Document& document, double tolerance, double width,
                              const std::vector<AnchorRef>& anchors);

// An anchor that takes another's offset after the run.
struct Follower {
    AnchorRef anchor;
    RealPoint before;        // where it lay before the run
    AnchorRef leader;        // whose offset it takes
    RealPoint leaderBefore;  // where that one lay before the run
};

// The anchors paired across gaps, in groups that move as one: anchors the
// run gives one offset (they print alike at one decimal) are one member,
// and each pair joins the groups of its two ends, but for a join that would
// make a group wider or taller than span. A group's first anchor in
// document order leads it. Returns every anchor of the selected paths in a
// group that prints otherwise than its leader, in document order.
std::vector<Follower> GapFollowers(const document::Document& document,
                                   const std::vector<Joint>& pairs, double span);

// After the run: moves each follower, with its handles, by its leader's
// offset instead of its own. Leaders are never followers, so the order of
// the list does not matter.
void FollowLeaders(document::Document& after, const std::vector<Follower>& followers);

}  // namespace document
