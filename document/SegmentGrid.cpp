#include "document/SegmentGrid.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "document/CellGrid.h"

namespace document {

namespace {

struct Entry {
    int64_t x, y;      // the cell
    uint32_t segment;  // in the list of measured segments
};

struct Box {
    double left, top, right, bottom;
};

Box BoxOf(const Cubic& c, double margin) {
    Box box{std::min({c.p0.x, c.c1.x, c.c2.x, c.p3.x}), std::min({c.p0.y, c.c1.y, c.c2.y, c.p3.y}),
            std::max({c.p0.x, c.c1.x, c.c2.x, c.p3.x}), std::max({c.p0.y, c.c1.y, c.c2.y, c.p3.y})};
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

bool Inside(const Box& box, Vec p) {
    return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

double HullLength(const Cubic& c) {
    if (c.line) return Distance(c.p0, c.p3);
    return Distance(c.p0, c.c1) + Distance(c.c1, c.c2) + Distance(c.c2, c.p3);
}

bool Finite(const Cubic& c) {
    return std::isfinite(c.p0.x + c.p0.y + c.c1.x + c.c1.y + c.c2.x + c.c2.y + c.p3.x + c.p3.y);
}

bool Selected(const document::Art& art) { return art.type == kPathArt && art.selected; }

}  // namespace


std::vector<Touch> FindTouches(const document::Document& document, double tolerance,
                               double reach, const std::vector<AnchorRef>* only) {
    // Every segment once, with its box widened by the reach.
    struct Measured {
        Box box;
        uint32_t art, segment;
    };
    std::size_t anchors = 0;
    for (const document::Art& art : document.art)
        if (Selected(art)) anchors += art.segments.size();
    std::vector<Measured> segments;
    segments.reserve(anchors);
    double extents = 0.0;  // summed, for the cell width
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!Selected(art)) continue;
        for (uint32_t k = 0; k < SegmentCount(art); ++k) {
            const Cubic c = SegmentOf(art, k);
            if (!Finite(c)) continue;
            const Box& box = segments.emplace_back(Measured{BoxOf(c, reach), a, k}).box;
            extents += std::max(box.right - box.left, box.bottom - box.top) - 2.0 * reach;
        }
    }
    // Segments go in pieces about as long as a typical one (and no shorter
    // than the reach), each piece into the cell of its box's least corner.
    // Cells are as wide as a piece's box can be, so a box reaches into the
    // next cell at most: an anchor's segments are in its cell and the three
    // before it.
    const double typical = segments.empty() ? 0.0 : extents / static_cast<double>(segments.size());
    double piece = std::max(typical, reach);
    if (!(piece > 0.0) || !std::isfinite(piece)) piece = 1.0;
    const double width = (piece + 2.0 * reach) * (1.0 + 1e-9);
    const auto fits = [&](const Box& box) {
        return box.right - box.left <= piece + 2.0 * reach &&
               box.bottom - box.top <= piece + 2.0 * reach;
    };
    std::vector<Entry> entries;
    entries.reserve(segments.size() + segments.size() / 4);
    std::vector<Box> boxes;
    for (uint32_t i = 0; i < segments.size(); ++i) {
        if (fits(segments[i].box)) {
            entries.push_back({CellOf(segments[i].box.left, width),
                               CellOf(segments[i].box.top, width), i});
            continue;
        }
        const Cubic c = SegmentOf(document.art[segments[i].art], segments[i].segment);
        // A curve's pieces of equal parameter need not be equally long:
        // halved until each fits.
        double n = std::clamp(std::ceil(HullLength(c) / piece), 2.0, 65536.0);
        for (;; n = std::min(2.0 * n, 65536.0)) {
            boxes.clear();
            for (double p = 0; p < n; ++p) boxes.push_back(BoxOf(Portion(c, p / n, (p + 1) / n), reach));
            if (n >= 65536.0 || std::all_of(boxes.begin(), boxes.end(), fits)) break;
        }
        for (const Box& box : boxes)
            entries.push_back({CellOf(box.left, width), CellOf(box.top, width), i});
    }
    std::pair<int64_t, int64_t> origin;
    const std::vector<CellRun> runs = GroupByCell(entries, origin);
    const CellIndex cells(runs);
    std::vector<Touch> touches;
    std::vector<Touch> nearest;   // one anchor's, one a path
    std::vector<uint32_t> joined;  // paths with an anchor within the tolerance of it
    const auto look = [&](uint32_t a, uint32_t s) {
        const document::Art& art = document.art[a];
        {
            const Vec p = AsVec(art.segments[s].p);
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
            const int64_t cx = CellOf(p.x, width) - origin.first;
            const int64_t cy = CellOf(p.y, width) - origin.second;
            nearest.clear();
            joined.clear();
            for (const auto& [x, y] : {std::pair(cx - 1, cy - 1), std::pair(cx - 1, cy),
                                       std::pair(cx, cy - 1), std::pair(cx, cy)}) {
                const CellRun* run = cells.Find(x, y);
                if (run == nullptr) continue;
                for (std::size_t e = run->begin; e < run->end; ++e) {
                    // A segment's pieces in one cell lie next to each other
                    // (the sort keeps their order): measured once there.
                    if (e > run->begin && entries[e - 1].segment == entries[e].segment) continue;
                    const Measured& candidate = segments[entries[e].segment];
                    if (candidate.art == a || !Inside(candidate.box, p)) continue;
                    const document::Art& other = document.art[candidate.art];
                    const RealPoint& start = other.segments[candidate.segment].p;
                    const RealPoint& end =
                        other.segments[candidate.segment + 1 == other.segments.size()
                                           ? 0
                                           : candidate.segment + 1]
                            .p;
                    // On one of that path's anchors: a joint, which FindJoints finds.
                    if (Within(art.segments[s].p, start, tolerance) ||
                        Within(art.segments[s].p, end, tolerance)) {
                        joined.push_back(candidate.art);
                        continue;
                    }
                    const Nearest n = NearestOn(SegmentOf(other, candidate.segment), p);
                    if (!(n.distance <= reach)) continue;
                    auto same = std::find_if(nearest.begin(), nearest.end(), [&](const Touch& t) {
                        return t.art == candidate.art;
                    });
                    const Touch touch{{a, s}, candidate.art, candidate.segment, n};
                    if (same == nearest.end()) {
                        nearest.push_back(touch);
                    } else if (n.distance < same->nearest.distance) {
                        *same = touch;
                    }
                }
            }
            std::sort(joined.begin(), joined.end());
            joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
            for (const uint32_t other : joined) {
                Touch touch{{a, s}, other, 0, {}};
                touch.atAnchor = true;
                nearest.push_back(touch);
            }
            std::sort(nearest.begin(), nearest.end(), [](const Touch& x, const Touch& y) {
                return std::tie(x.art, y.atAnchor) < std::tie(y.art, x.atAnchor);
            });
            // A path met at an anchor is that, and else where it passes the
            // anchor a second time: its touch at an anchor sorts first.
            for (std::size_t i = 0; i < nearest.size(); ++i) {
                nearest[i].again = i > 0 && nearest[i].art == nearest[i - 1].art;
                touches.push_back(nearest[i]);
            }
        }
    };
    if (only != nullptr) {
        for (const AnchorRef& anchor : *only)
            if (Selected(document.art[anchor.art])) look(anchor.art, anchor.segment);
        return touches;
    }
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        if (!Selected(document.art[a])) continue;
        for (uint32_t s = 0; s < document.art[a].segments.size(); ++s) look(a, s);
    }
    return touches;
}

}  // namespace document
