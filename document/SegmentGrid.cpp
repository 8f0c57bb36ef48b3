#include "document/SegmentGrid.h"

#include <algorithm>
#include <cmath>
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


std::vector<Touch> FindTouches(const document::Document& document, double reach) {
    // Every segment once, with its box widened by the reach.
    struct Measured {
        Cubic c;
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
            const Box& box = segments.emplace_back(Measured{c, BoxOf(c, reach), a, k}).box;
            extents += std::max(box.right - box.left, box.bottom - box.top) - 2.0 * reach;
        }
    }
    // A cell about as wide as a typical segment, and never narrower than
    // twice the reach: each piece of a segment then covers a few cells at most.
    const double typical = segments.empty() ? 0.0 : extents / static_cast<double>(segments.size());
    double width = std::max(typical, 2.0 * reach);
    if (!(width > 0.0) || !std::isfinite(width)) width = 1.0;
    // Each segment in pieces no longer than a cell, each piece in every cell
    // its box (widened by the reach) covers.
    std::vector<Entry> entries;
    entries.reserve(segments.size() * 4);
    for (uint32_t i = 0; i < segments.size(); ++i) {
        const Cubic& c = segments[i].c;
        const double pieces = std::clamp(std::ceil(HullLength(c) / width), 1.0, 65536.0);
        const auto n = static_cast<uint32_t>(pieces);
        for (uint32_t p = 0; p < n; ++p) {
            const Box box = n == 1 ? segments[i].box
                                   : BoxOf(Portion(c, double(p) / n, double(p + 1) / n), reach);
            const int64_t x0 = CellOf(box.left, width), x1 = CellOf(box.right, width);
            const int64_t y0 = CellOf(box.top, width), y1 = CellOf(box.bottom, width);
            for (int64_t x = x0; x <= x1; ++x) {
                for (int64_t y = y0; y <= y1; ++y) entries.push_back({x, y, i});
            }
        }
    }
    std::pair<int64_t, int64_t> origin;
    const std::vector<CellRun> runs = GroupByCell(entries, origin);
    const CellIndex cells(runs);
    std::vector<Touch> touches;
    touches.reserve(anchors * 2);
    std::vector<Touch> nearest;  // one anchor's, one a path
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!Selected(art)) continue;
        for (uint32_t s = 0; s < art.segments.size(); ++s) {
            const Vec p = AsVec(art.segments[s].p);
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            const CellRun* run =
                cells.Find(CellOf(p.x, width) - origin.first, CellOf(p.y, width) - origin.second);
            if (run == nullptr) continue;
            nearest.clear();
            for (std::size_t e = run->begin; e < run->end; ++e) {
                // A segment's pieces in one cell lie next to each other (the
                // sort keeps their order): measured once.
                if (e > run->begin && entries[e - 1].segment == entries[e].segment) continue;
                const Measured& candidate = segments[entries[e].segment];
                if (candidate.art == a || !Inside(candidate.box, p)) continue;
                const Nearest n = NearestOn(candidate.c, p);
                if (!(n.distance <= reach)) continue;
                auto same = std::find_if(nearest.begin(), nearest.end(),
                                         [&](const Touch& t) { return t.art == candidate.art; });
                const Touch touch{{a, s}, candidate.art, candidate.segment, n};
                if (same == nearest.end()) {
                    nearest.push_back(touch);
                } else if (n.distance < same->nearest.distance) {
                    *same = touch;
                }
            }
            std::sort(nearest.begin(), nearest.end(),
                      [](const Touch& x, const Touch& y) { return x.art < y.art; });
            touches.insert(touches.end(), nearest.begin(), nearest.end());
        }
    }
    return touches;
}

}  // namespace document
