#include "document/Fill.h"

namespace document {

bool InsideFill(const document::Document& document, uint32_t art, Vec p) {
    bool inside = false;
    const auto cross = [&](Vec a, Vec b) {
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    };
    const uint32_t start = art - document.art[art].subpath;
    for (uint32_t a = start; a < document.art.size(); ++a) {
        const document::Art& piece = document.art[a];
        if (a > start && piece.subpath != a - start) break;
        for (std::size_t k = 0; k < SegmentCount(piece); ++k) {
            const Cubic c = SegmentOf(piece, k);
            Vec last = c.p0;
            for (int i = 1; i <= (c.line ? 1 : 8); ++i) {
                const Vec next = c.line ? c.p3 : PointAt(c, i / 8.0);
                cross(last, next);
                last = next;
            }
        }
        if (!piece.closed && piece.segments.size() > 1)
            cross(AsVec(piece.segments.back().p), AsVec(piece.segments.front().p));
    }
    return inside;
}

}  // namespace document
