// Cutting a path's segments at given parameters, exactly: the pieces of a
// curve draw the curve that was there (de Casteljau), and a line stays a
// line. New anchors on a curve are smooth; on a line they have no handles
// and are corners, as the line's own ends are.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "document/Cubic.h"
#include "document/Document.h"

namespace document {

struct Cut {
    uint32_t segment;
    double t;                 // in (0, 1)
    std::optional<Vec> at;    // the new anchor goes exactly here, handles along
};

struct SplitIndex {
    // Each old anchor's new index, and at the end the new anchor count.
    std::vector<uint32_t> anchor;
    std::vector<uint32_t> cut;  // each cut's new anchor, in the order given
};

// Cuts art at cuts, sorted by segment then t. The caller keeps the anchor
// count within kMaxSegments.
SplitIndex SplitSegments(document::Art& art, const std::vector<Cut>& cuts);

}  // namespace document
