// Joints: anchors of different selected paths that lie within a tolerance of
// each other, the corners and edges that tiles of a mosaic share. The weld
// snaps each group of them onto one position before a run; the report tells
// how many the run kept.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/Document.h"

namespace document {

struct AnchorRef {
    uint32_t art;
    uint32_t segment;
};

struct Joint {
    AnchorRef a, b;  // a comes first in document order
};

// Whether a and b lie at most tolerance apart: by the squares, and where
// those sit at the limit by the exact distance. Inline: the searches call it
// for every candidate pair.
inline bool Within(const RealPoint& a, const RealPoint& b, double tolerance) {
    const double dx = static_cast<double>(a.h) - b.h;
    const double dy = static_cast<double>(a.v) - b.v;
    if (dx == 0.0 && dy == 0.0) return 0.0 <= tolerance;
    const double squared = dx * dx + dy * dy;
    const double limit = tolerance * tolerance;
    if (squared < limit * (1.0 - 1e-9)) return true;
    if (squared > limit * (1.0 + 1e-9)) return false;
    return std::hypot(dx, dy) <= tolerance;
}

// Every pair of anchors of two different selected paths at most tolerance
// apart (tolerance >= 0; 0 means at the same position).
std::vector<Joint> FindJoints(const document::Document& document, double tolerance);

// Each path's first anchor's number, the anchors of the document numbered
// from 0 in document order, and last the count of them all.
std::vector<std::size_t> FirstAnchors(const document::Document& document);

// Sorts joints by their first anchor in document order, then their second.
void InDocumentOrder(const document::Document& document, std::vector<Joint>& joints);

// Brings joints up to date where the anchors in changed (each once) moved
// or are new: joints held the pairs FindJoints(document, tolerance) gives,
// in any order, but for pairs with a changed anchor, and holds them all
// after (in no set order). Finds only around the changed anchors where
// they are few.
void UpdateJoints(const document::Document& document, double tolerance,
                  const std::vector<AnchorRef>& changed, std::vector<Joint>& joints);

// The pairs FindJoints(document, width) gives that lie further apart than
// tolerance (0 <= tolerance < width), in the same order. joints, when
// given, receives the rest, FindJoints(document, tolerance) (in no set
// order): both from one search.
std::vector<Joint> FindPairsApart(const document::Document& document, double tolerance,
                                  double width, std::vector<Joint>* joints = nullptr);

// Which paths each anchor has a joint with, as joints tell, looked up at
// once: anchors numbered in document order, each with its run of paths.
class JoinedPaths {
public:
    JoinedPaths(const document::Document& document, const std::vector<Joint>& joints);

    // Whether anchor has a joint with an anchor of path art.
    bool Joined(const AnchorRef& anchor, uint32_t art) const;

private:
    std::size_t Number(const AnchorRef& anchor) const {
        return first_[anchor.art] + anchor.segment;
    }

    std::vector<std::size_t> first_;  // each path's first anchor's number
    std::vector<std::size_t> from_;   // anchor n's paths are with_[from_[n], from_[n + 1])
    std::vector<uint32_t> with_;
};

// Snaps every group of anchors joined by joints (chains included) onto the
// position of its first anchor in document order, exactly, moving each
// anchor's handles along. Returns how many anchors moved, and appends them
// to moved (in document order) when given.
std::size_t Weld(document::Document& document, const std::vector<Joint>& joints,
                 std::vector<AnchorRef>* moved = nullptr);

// How many of joints (found in the document before the run) lie further
// apart than tolerance in after.
std::size_t CountSplit(const document::Document& after, const std::vector<Joint>& joints,
                       double tolerance);

}  // namespace document
