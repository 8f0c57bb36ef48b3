/*
 * Splits one art's segments at given parameters, inserting one anchor per cut and returning where
 * each old anchor and each new one lands in the rebuilt segment list. Cuts must come ordered by
 * segment, then by rising t within a segment; a cut whose segment is passed out of order is never
 * used.
 */
#include "document/PathSplit.h"

#include <cstddef>
#include <utility>

namespace document {

SplitIndex SplitSegments(document::Art& art, const std::vector<Cut>& cuts) {
    const std::size_t n = art.segments.size();
    SplitIndex index;
    index.anchor.resize(n + 1);
    index.cut.reserve(cuts.size());
    std::vector<PathSegment> out;
    out.reserve(n + cuts.size());
    // The in handle each segment's end anchor gets from the last piece.
    std::vector<std::pair<std::size_t, RealPoint>> endHandles;
    std::size_t c = 0;
    for (std::size_t k = 0; k < n; ++k) {
        index.anchor[k] = static_cast<uint32_t>(out.size());
        out.push_back(art.segments[k]);
        if (c == cuts.size() || cuts[c].segment != k) continue;
        Cubic rest = SegmentOf(art, k);
        double done = 0.0;
        for (; c < cuts.size() && cuts[c].segment == k; ++c) {
            // Cut t is along the whole segment but rest starts at done: with cuts at 0.25 then
            // 0.5, the second splits rest at (0.5 - 0.25) / 0.75 = 1/3.
            const double local = (cuts[c].t - done) / (1.0 - done);
            auto [left, right] = SplitAt(rest, local);
            PathSegment added{};
            added.corner = rest.line;
            if (rest.line) {
                const Vec at = cuts[c].at.value_or(left.p3);
                added.p = added.in = added.out = AsPoint(at);
                right.p0 = at;
            } else {
                // Moved to the given place, the new anchor takes its handles along.
                const Vec at = cuts[c].at.value_or(left.p3);
                const double dx = at.x - left.p3.x, dy = at.y - left.p3.y;
                // The anchor before this piece, original or just added, takes the left piece's
                // first handle.
                out.back().out = AsPoint(left.c1);
                added.p = AsPoint(at);
                added.in = AsPoint({left.c2.x + dx, left.c2.y + dy});
                added.out = AsPoint({right.c1.x + dx, right.c1.y + dy});
                right.p0 = at;
                right.c1 = {right.c1.x + dx, right.c1.y + dy};
            }
            index.cut.push_back(static_cast<uint32_t>(out.size()));
            out.push_back(added);
            rest = right;
            done = cuts[c].t;
        }
        // Deferred because anchor k + 1 is not yet in out; the last segment wraps to anchor 0.
        if (!rest.line) endHandles.emplace_back(k + 1 == n ? 0 : k + 1, AsPoint(rest.c2));
    }
    index.anchor[n] = static_cast<uint32_t>(out.size());
    for (const auto& [anchor, handle] : endHandles) out[index.anchor[anchor]].in = handle;
    art.segments = std::move(out);
    return index;
}

}  // namespace document
