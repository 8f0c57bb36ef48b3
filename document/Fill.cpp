#include "document/Fill.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace document {

namespace {

// Calls edge(a, b) for every edge the even-odd rule counts over the shape
// that starts at start (or that piece alone): each segment (a curve by
// eight chords), and an open piece's closing line.
template <class Edge>
void ForEachEdge(const document::Document& document, uint32_t start, bool alone, Edge edge) {
    for (uint32_t a = start; a < document.art.size(); ++a) {
        const document::Art& piece = document.art[a];
        if (a > start && (alone || piece.subpath != a - start)) break;
        for (std::size_t k = 0; k < SegmentCount(piece); ++k) {
            const Cubic c = SegmentOf(piece, k);
            Vec last = c.p0;
            for (int i = 1; i <= (c.line ? 1 : 8); ++i) {
                const Vec next = c.line ? c.p3 : PointAt(c, i / 8.0);
                edge(last, next);
                last = next;
            }
        }
        if (!piece.closed && piece.segments.size() > 1)
            edge(AsVec(piece.segments.back().p), AsVec(piece.segments.front().p));
    }
}

// Whether the edge from a to b crosses the ray from p to the right.
bool Crosses(Vec a, Vec b, Vec p) {
    return (a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
}

}  // namespace

bool InsideFill(const document::Document& document, uint32_t art, Vec p) {
    bool inside = false;
    ForEachEdge(document, ShapeOf(document, art), false, [&](Vec a, Vec b) {
        if (Crosses(a, b, p)) inside = !inside;
    });
    return inside;
}

std::vector<bool> InsideFills(const document::Document& document,
                              const std::vector<FillQuery>& queries, FillRule rule) {
    std::vector<bool> inside(queries.size(), false);
    std::vector<int> winding(rule == FillRule::kEvenOdd ? 0 : queries.size(), 0);
    // The queries by what each walks (its shape, or its piece alone), and
    // within that by y; one not at a finite height crosses no edge.
    struct Keyed {
        uint64_t walk;  // the first piece walked, twice, + 1 for a piece alone
        double y;
        uint32_t query;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(queries.size());
    for (uint32_t q = 0; q < queries.size(); ++q) {
        const FillQuery& query = queries[q];
        if (!std::isfinite(query.point.y)) continue;
        const uint32_t start = query.pieceAlone ? query.art : ShapeOf(document, query.art);
        keyed.push_back({uint64_t{start} * 2 + (query.pieceAlone ? 1 : 0), query.point.y, q});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        return x.walk != y.walk ? x.walk < y.walk : x.y < y.y;
    });
    std::vector<uint32_t> order(keyed.size());
    for (std::size_t k = 0; k < keyed.size(); ++k) order[k] = keyed[k].query;
    std::vector<double> heights;
    for (std::size_t begin = 0, end = 0; begin < keyed.size(); begin = end) {
        const uint64_t walk = keyed[begin].walk;
        const auto start = static_cast<uint32_t>(walk / 2);
        const bool alone = walk % 2 == 1;
        end = begin;
        heights.clear();
        while (end < keyed.size() && keyed[end].walk == walk) heights.push_back(keyed[end++].y);
        // An edge crosses the rays of the queries at heights in
        // [lower end, upper end): found by binary search, not by walking
        // the shape once for each.
        ForEachEdge(document, start, alone, [&](Vec a, Vec b) {
            const double low = std::min(a.y, b.y), high = std::max(a.y, b.y);
            if (!(low < high)) return;  // level, or not a number: crosses none
            const auto first = std::lower_bound(heights.begin(), heights.end(), low);
            const auto last = std::lower_bound(first, heights.end(), high);
            for (auto h = first; h != last; ++h) {
                const uint32_t q = order[begin + static_cast<std::size_t>(h - heights.begin())];
                if (!Crosses(a, b, queries[q].point)) continue;
                inside[q] = !inside[q];
                if (!winding.empty()) winding[q] += b.y > a.y ? 1 : -1;
            }
        });
    }
    if (rule == FillRule::kEither)
        for (std::size_t q = 0; q < queries.size(); ++q) inside[q] = inside[q] || winding[q] != 0;
    return inside;
}

}  // namespace document
