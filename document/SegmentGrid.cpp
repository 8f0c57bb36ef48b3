#include "document/SegmentGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/CellGrid.h"

namespace document {

namespace {

struct Entry {
    int64_t x, y;  // the cell
    uint32_t art, segment;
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

// A cell about as wide as a typical segment, and never narrower than twice
// the reach: each piece of a segment then covers a few cells at most.
double CellWidth(const document::Document& document, double reach) {
    double total = 0.0;
    std::size_t count = 0;
    for (const document::Art& art : document.art) {
        if (!Selected(art)) continue;
        for (std::size_t k = 0; k < SegmentCount(art); ++k) {
            const Cubic c = SegmentOf(art, k);
            if (!Finite(c)) continue;
            const Box box = BoxOf(c, 0.0);
            total += std::max(box.right - box.left, box.bottom - box.top);
            ++count;
        }
    }
    const double typical = count > 0 ? total / static_cast<double>(count) : 0.0;
    const double width = std::max(typical, 2.0 * reach);
    return width > 0.0 && std::isfinite(width) ? width : 1.0;
}

}  // namespace

std::vector<Touch> FindTouches(const document::Document& document, double reach) {
    const double width = CellWidth(document, reach);
    // Each segment in pieces no longer than a cell, each piece in every cell
    // its box (widened by the reach) covers.
    std::vector<Entry> entries;
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!Selected(art)) continue;
        for (uint32_t k = 0; k < SegmentCount(art); ++k) {
            const Cubic c = SegmentOf(art, k);
            if (!Finite(c)) continue;
            const double pieces = std::clamp(std::ceil(HullLength(c) / width), 1.0, 65536.0);
            const auto n = static_cast<uint32_t>(pieces);
            for (uint32_t i = 0; i < n; ++i) {
                const Cubic piece = n == 1 ? c : Portion(c, double(i) / n, double(i + 1) / n);
                const Box box = BoxOf(piece, reach);
                const int64_t x0 = CellOf(box.left, width), x1 = CellOf(box.right, width);
                const int64_t y0 = CellOf(box.top, width), y1 = CellOf(box.bottom, width);
                for (int64_t x = x0; x <= x1; ++x) {
                    for (int64_t y = y0; y <= y1; ++y) {
                        entries.push_back({x, y, a, k});
                    }
                }
            }
        }
    }
    std::pair<int64_t, int64_t> origin;
    const std::vector<CellRun> runs = GroupByCell(entries, origin);
    std::vector<Touch> touches;
    std::vector<Touch> nearest;  // one anchor's, one a path
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!Selected(art)) continue;
        for (uint32_t s = 0; s < art.segments.size(); ++s) {
            const Vec p = AsVec(art.segments[s].p);
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            const CellRun* run =
                FindCell(runs, CellOf(p.x, width) - origin.first, CellOf(p.y, width) - origin.second);
            if (run == nullptr) continue;
            nearest.clear();
            for (std::size_t e = run->begin; e < run->end; ++e) {
                const Entry& entry = entries[e];
                if (entry.art == a) continue;
                // A segment's pieces in one cell lie next to each other (the
                // sort keeps their order): measured once.
                if (e > run->begin && entries[e - 1].art == entry.art &&
                    entries[e - 1].segment == entry.segment) {
                    continue;
                }
                const Cubic c = SegmentOf(document.art[entry.art], entry.segment);
                if (!Inside(BoxOf(c, reach), p)) continue;
                const Nearest n = NearestOn(c, p);
                if (!(n.distance <= reach)) continue;
                auto same = std::find_if(nearest.begin(), nearest.end(),
                                         [&](const Touch& t) { return t.art == entry.art; });
                if (same == nearest.end()) {
                    nearest.push_back({{a, s}, entry.art, entry.segment, n});
                } else if (n.distance < same->nearest.distance) {
                    *same = {{a, s}, entry.art, entry.segment, n};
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
