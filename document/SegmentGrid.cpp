#include "document/SegmentGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>

#include "document/CellGrid.h"

namespace document {

namespace {

struct Box {
    double left, top, right, bottom;
};

// A segment, or a piece of a long one, in the cell of its box's least corner.
using Entry = CellTable::Item;

Box BoxOf(const Cubic& c, double margin) {
    // A line's handles sit on its ends.
    if (c.line) {
        return {std::min(c.p0.x, c.p3.x) - margin, std::min(c.p0.y, c.p3.y) - margin,
                std::max(c.p0.x, c.p3.x) + margin, std::max(c.p0.y, c.p3.y) + margin};
    }
    Box box{std::min({c.p0.x, c.c1.x, c.c2.x, c.p3.x}), std::min({c.p0.y, c.c1.y, c.c2.y, c.p3.y}),
            std::max({c.p0.x, c.c1.x, c.c2.x, c.p3.x}), std::max({c.p0.y, c.c1.y, c.c2.y, c.p3.y})};
    return {box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
}

// BoxOf(Portion(c, t0, t1), margin), with a line's piece's ends computed
// as Portion computes them, without building the curves.
Box PieceBox(const Cubic& c, double t0, double t1, double margin) {
    if (!c.line) return BoxOf(Portion(c, t0, t1), margin);
    const auto lerp = [](Vec a, Vec b, double t) {
        return Vec{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    const Vec from = t0 > 0.0 ? lerp(c.p0, c.p3, t0) : c.p0;
    const Vec to = t1 >= 1.0 ? c.p3 : lerp(from, c.p3, (t1 - t0) / (1.0 - t0));
    return {std::min(from.x, to.x) - margin, std::min(from.y, to.y) - margin,
            std::max(from.x, to.x) + margin, std::max(from.y, to.y) + margin};
}

double HullLength(const Cubic& c) {
    if (c.line) return Distance(c.p0, c.p3);
    return Distance(c.p0, c.c1) + Distance(c.c1, c.c2) + Distance(c.c2, c.p3);
}

bool Finite(const Cubic& c) {
    return std::isfinite(c.p0.x + c.p0.y + c.c1.x + c.c1.y + c.c2.x + c.c2.y + c.p3.x + c.p3.y);
}

// The cells the anchors of only look at, marked in a table over the cells
// the segments can fall in: an entry is kept when one of them is its cell or
// the cell after it in x, y or both. Without only, or where the table would
// be too large, every entry is kept.
class NeededCells {
public:
    NeededCells(const document::Document& document, const std::vector<AnchorRef>* only,
                double width, const Box& extent, std::size_t segments) {
        if (only == nullptr || !(extent.left <= extent.right && extent.top <= extent.bottom))
            return;
        minX_ = CellOf(extent.left, width);
        minY_ = CellOf(extent.top, width);
        // One more cell each way: an anchor there looks back at the last.
        const auto columns = static_cast<uint64_t>(CellOf(extent.right, width) - minX_) + 2;
        const auto rows = static_cast<uint64_t>(CellOf(extent.bottom, width) - minY_) + 2;
        const uint64_t limit = std::max<uint64_t>(uint64_t{1} << 20, 16 * segments);
        if (columns > limit || rows > limit / columns) return;
        columns_ = columns;
        rows_ = rows;
        marked_.assign(static_cast<std::size_t>(columns * rows), 0);
        for (const AnchorRef& anchor : *only) {
            const document::Art& art = document.art[anchor.art];
            if (!SelectedPath(art)) continue;
            const RealPoint& p = art.segments[anchor.segment].p;
            if (!std::isfinite(p.h) || !std::isfinite(p.v)) continue;
            const int64_t x = CellOf(p.h, width) - minX_, y = CellOf(p.v, width) - minY_;
            if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= columns ||
                static_cast<uint64_t>(y) >= rows) {
                continue;
            }
            marked_[static_cast<std::size_t>(static_cast<uint64_t>(x) * rows +
                                             static_cast<uint64_t>(y))] = 1;
            points_.push_back(p);
        }
        // Few anchors in a large table: a path looks along the anchors in
        // its band of x.
        if (columns * rows > 16 * static_cast<uint64_t>(points_.size())) {
            std::sort(points_.begin(), points_.end(),
                      [](const RealPoint& u, const RealPoint& v) { return u.h < v.h; });
            return;
        }
        points_.clear();
        // Else marked cells counted over every corner rectangle, so that a
        // path's cells are told at once: counts wrap around in 32 bits, and
        // the differences of four are exact, as no box holds 2^32.
        below_.assign(static_cast<std::size_t>((columns + 1) * (rows + 1)), 0);
        for (uint64_t x = 0; x < columns; ++x) {
            uint32_t column = 0;
            for (uint64_t y = 0; y < rows; ++y) {
                column += marked_[static_cast<std::size_t>(x * rows + y)];
                below_[CountAt(x + 1, y + 1)] = below_[CountAt(x, y + 1)] + column;
            }
        }
    }

    // Whether a piece of a segment inside box can be kept: false only where
    // none can, as no anchor looked at lies near (a marked cell is at most
    // one past a piece's, a piece's box may round a cell past box, and
    // cells are width wide: three widths each way cover that).
    bool MayKeep(const Box& box, double width) const {
        if (marked_.empty()) return true;
        const double left = box.left - 3.0 * width, right = box.right + 3.0 * width;
        const double top = box.top - 3.0 * width, bottom = box.bottom + 3.0 * width;
        // Pieces at the table's edges are kept whatever is marked.
        if (!(left < box.left && box.right < right && top < box.top && box.bottom < bottom) ||
            CellOf(box.left, width) - minX_ < 2 || CellOf(box.top, width) - minY_ < 2 ||
            static_cast<uint64_t>(CellOf(box.right, width) - minX_) + 3 >= columns_ ||
            static_cast<uint64_t>(CellOf(box.bottom, width) - minY_) + 3 >= rows_)
            return true;
        if (below_.empty()) {
            auto p = std::lower_bound(points_.begin(), points_.end(), left,
                                      [](const RealPoint& point, double h) { return point.h < h; });
            for (; p != points_.end() && !(p->h > right); ++p)
                if (p->v >= top && p->v <= bottom) return true;
            return false;
        }
        const auto cell = [&](double coordinate, int64_t least, uint64_t count) {
            return static_cast<uint64_t>(
                std::clamp<int64_t>(CellOf(coordinate, width) - least, 0,
                                    static_cast<int64_t>(count) - 1));
        };
        const uint64_t x0 = cell(left, minX_, columns_), x1 = cell(right, minX_, columns_) + 1;
        const uint64_t y0 = cell(top, minY_, rows_), y1 = cell(bottom, minY_, rows_) + 1;
        return below_[CountAt(x1, y1)] - below_[CountAt(x0, y1)] - below_[CountAt(x1, y0)] +
                   below_[CountAt(x0, y0)] !=
               0;
    }

    // Whether some cells are left out: else every piece is kept.
    bool Marks() const { return !marked_.empty(); }

    bool Keeps(int64_t cellX, int64_t cellY) const {
        if (marked_.empty()) return true;
        const auto x = static_cast<uint64_t>(cellX - minX_),
                   y = static_cast<uint64_t>(cellY - minY_);
        // A piece's box rounded past the extent: kept, which costs nothing.
        if (x + 1 >= columns_ || y + 1 >= rows_) return true;
        const auto at = [&](uint64_t u, uint64_t v) {
            return marked_[static_cast<std::size_t>(u * rows_ + v)] != 0;
        };
        return at(x, y) || at(x + 1, y) || at(x, y + 1) || at(x + 1, y + 1);
    }

    // Whether a piece in a cell from (fromX, fromY) to (toX, toY) can be
    // kept: false only where none is. Spans of many cells are not looked
    // through (their pieces are looked at one by one).
    bool KeepsAny(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) const {
        constexpr int64_t kMostAcross = 6;  // cells
        if (marked_.empty() || !(toX >= fromX && toX - fromX <= kMostAcross) ||
            !(toY >= fromY && toY - fromY <= kMostAcross))
            return true;
        for (int64_t x = fromX; x <= toX; ++x)
            for (int64_t y = fromY; y <= toY; ++y)
                if (Keeps(x, y)) return true;
        return false;
    }

private:
    int64_t minX_ = 0, minY_ = 0;
    uint64_t columns_ = 0, rows_ = 0;
    // The count at corner (x, y): the marked cells of columns
    // before x and rows before y.
    std::size_t CountAt(uint64_t x, uint64_t y) const {
        return static_cast<std::size_t>(x * (rows_ + 1) + y);
    }

    std::vector<uint8_t> marked_;
    std::vector<RealPoint> points_;  // the anchors looked at, by x; or
    std::vector<uint32_t> below_;    // the counts of marked cells
};

// The float after f towards +infinity (f not a number nor +infinity), as
// std::nextafter gives it, by its bits: the library call is slow.
float NextUp(float f) {
    if (f == 0.0f) return std::numeric_limits<float>::denorm_min();
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    bits = f > 0.0f ? bits + 1 : bits - 1;  // a negative one's size shrinks
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The least float at or above d, and the greatest at or below it: a float
// lies inside [d, e] exactly when it lies inside [FloatUp(d), FloatDown(e)].
float FloatUp(double d) {
    const auto f = static_cast<float>(d);
    return static_cast<double>(f) < d ? NextUp(f) : f;
}

float FloatDown(double d) {
    const auto f = static_cast<float>(d);
    return static_cast<double>(f) > d ? -NextUp(-f) : f;
}

// What an anchor measures a segment by. Anchors are floats, so the
// segment's box (widened by the reach) holds them exactly as its float
// bounds, rounded inwards, do.
struct Candidate {
    float left, top, right, bottom;
    RealPoint start, end;  // the segment's anchors
    uint32_t art, segment;

    bool Holds(const RealPoint& p) const {
        return p.h >= left && p.h <= right && p.v >= top && p.v <= bottom;
    }
};

}  // namespace

Touches FindTouches(const document::Document& document, double tolerance, double reach,
                    const std::vector<AnchorRef>* only) {
    // Every segment once, with its box widened by the reach: the typical
    // extent, and the extent of them all.
    std::size_t measured = 0;
    double extents = 0.0;  // summed, for the cell width
    Box extent{INFINITY, INFINITY, -INFINITY, -INFINITY};
    const auto join = [](const Box& u, const Box& v) {
        return Box{std::min(u.left, v.left), std::min(u.top, v.top), std::max(u.right, v.right),
                   std::max(u.bottom, v.bottom)};
    };
    // Each path's, so that a later round passes over paths far from its
    // anchors whole.
    std::vector<Box> pathExtent(only != nullptr ? document.art.size() : 0,
                                Box{INFINITY, INFINITY, -INFINITY, -INFINITY});
    // Each selected segment's box, in document order, kept for placing the
    // pieces below; a segment not at a finite place has none (NaN).
    std::vector<Box> boxOf;
    {
        std::size_t all = 0;
        for (const document::Art& art : document.art)
            if (SelectedPath(art)) all += SegmentCount(art);
        boxOf.reserve(all);
    }
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!SelectedPath(art)) continue;
        const std::size_t count = SegmentCount(art);
        for (uint32_t k = 0; k < count; ++k) {
            const Cubic c = SegmentOf(art, k);
            if (!Finite(c)) {
                boxOf.push_back({NAN, NAN, NAN, NAN});
                continue;
            }
            const Box box = boxOf.emplace_back(BoxOf(c, reach));
            extents += std::max(box.right - box.left, box.bottom - box.top) - 2.0 * reach;
            extent = join(extent, box);
            if (!pathExtent.empty()) pathExtent[a] = join(pathExtent[a], box);
            ++measured;
        }
    }
    // Segments go in pieces about as long as a typical one (and no shorter
    // than the reach), each piece into the cell of its box's least corner.
    // Cells are as wide as a piece's box can be, so a box reaches into the
    // next cell at most: an anchor's segments are in its cell and the three
    // before it.
    const double typical = measured == 0 ? 0.0 : extents / static_cast<double>(measured);
    double piece = std::max(typical, reach);
    if (!(piece > 0.0) || !std::isfinite(piece)) piece = 1.0;
    const double width = (piece + 2.0 * reach) * (1.0 + 1e-9);
    const auto fits = [&](const Box& box) {
        return box.right - box.left <= piece + 2.0 * reach &&
               box.bottom - box.top <= piece + 2.0 * reach;
    };
    // The pieces in kept cells, and the segments that have one, in document
    // order (each piece notes its segment's index there).
    const NeededCells needed(document, only, width, extent, measured);
    std::vector<Entry> entries;
    std::vector<uint32_t> segmentOf;
    std::vector<Candidate> segments;
    // Reserved whole even for a few anchors: pages never written cost
    // nothing, and growing would copy.
    entries.reserve(measured + measured / 4);
    segmentOf.reserve(measured + measured / 4);
    segments.reserve(measured);
    const auto add = [&](const Box& pieceBox, const Box& box, uint32_t a, uint32_t k) {
        const int64_t x = CellOf(pieceBox.left, width), y = CellOf(pieceBox.top, width);
        if (!needed.Keeps(x, y)) return;
        if (segments.empty() || segments.back().art != a || segments.back().segment != k) {
            const document::Art& art = document.art[a];
            segments.push_back({FloatUp(box.left), FloatUp(box.top), FloatDown(box.right),
                                FloatDown(box.bottom), art.segments[k].p,
                                art.segments[SegmentEnd(art, k)].p, a, k});
        }
        entries.push_back({x, y, static_cast<uint32_t>(segmentOf.size())});
        segmentOf.push_back(static_cast<uint32_t>(segments.size() - 1));
    };
    std::vector<Box> boxes;
    std::size_t next = 0;  // in boxOf
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        const document::Art& art = document.art[a];
        if (!SelectedPath(art)) continue;
        const std::size_t count = SegmentCount(art);
        next += count;
        if (!pathExtent.empty() && !needed.MayKeep(pathExtent[a], width)) continue;
        for (uint32_t k = 0; k < count; ++k) {
            const Box& box = boxOf[next - count + k];
            if (std::isnan(box.left)) continue;
            if (fits(box)) {
                add(box, box, a, k);
                continue;
            }
            // Not cut into pieces where none would be kept: their cells lie
            // within its box's.
            if (needed.Marks() &&
                !needed.KeepsAny(CellOf(box.left, width), CellOf(box.top, width),
                                 CellOf(box.right, width), CellOf(box.bottom, width)))
                continue;
            // A curve's pieces of equal parameter need not be equally long:
            // halved until each fits.
            const Cubic c = SegmentOf(art, k);
            double n = std::clamp(std::ceil(HullLength(c) / piece), 2.0, 65536.0);
            for (;; n = std::min(2.0 * n, 65536.0)) {
                boxes.clear();
                for (double p = 0; p < n; ++p)
                    boxes.push_back(PieceBox(c, p / n, (p + 1) / n, reach));
                if (n >= 65536.0 || std::all_of(boxes.begin(), boxes.end(), fits)) break;
            }
            for (const Box& pieceBox : boxes) add(pieceBox, box, a, k);
        }
    }
    // Each piece's segment and its path, in the pieces' order by cell: an
    // anchor passes over its own path's (most of what lies near it along a
    // detailed coast) without reading the segment, in one step, as a
    // path's pieces lie together in a cell (the sort keeps document order).
    struct Sorted {
        uint32_t segment, art;
        uint32_t past;  // the next piece of another path, in any cell
    };
    std::vector<uint32_t> place;
    const CellTable cells(entries, place);
    const std::unique_ptr<Sorted[]> sorted(new Sorted[entries.size()]);
    for (std::size_t i = 0; i < segmentOf.size(); ++i)
        sorted[place[i]] = {segmentOf[i], segments[segmentOf[i]].art, 0};
    for (std::size_t e = entries.size(); e-- > 0;) {
        sorted[e].past = e + 1 < entries.size() && sorted[e + 1].art == sorted[e].art
                             ? sorted[e + 1].past
                             : static_cast<uint32_t>(e + 1);
    }
    Touches touches;
    std::vector<Touch> nearest;    // one anchor's, one a path
    std::vector<uint32_t> joined;  // paths with an anchor within the tolerance of it
    const auto look = [&](uint32_t a, uint32_t s) {
        const document::Art& art = document.art[a];
        const RealPoint& at = art.segments[s].p;
        const Vec p = AsVec(at);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        const int64_t cx = CellOf(p.x, width);
        const int64_t cy = CellOf(p.y, width);
        nearest.clear();
        joined.clear();
        // The cells before the anchor's and its own, in two sweeps: each
        // column's two lie next to each other in the sorted pieces.
        for (const int64_t x : {cx - 1, cx}) {
            const auto [begin, end] = cells.OfTwo(x, cy - 1);
            for (std::size_t e = begin; e < end; ++e) {
                if (sorted[e].art == a) {
                    e = std::min<std::size_t>(sorted[e].past, end) - 1;
                    continue;
                }
                // A segment's pieces in a column lie next to each other
                // (the sort keeps their order): measured once there.
                if (e > begin && sorted[e - 1].segment == sorted[e].segment) continue;
                const Candidate& candidate = segments[sorted[e].segment];
                if (!candidate.Holds(at)) continue;
                // On one of that path's anchors: a joint, which FindJoints finds.
                if (Within(at, candidate.start, tolerance) ||
                    Within(at, candidate.end, tolerance)) {
                    joined.push_back(candidate.art);
                    continue;
                }
                const Nearest n =
                    NearestOn(SegmentOf(document.art[candidate.art], candidate.segment), p);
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
        }
        if (joined.size() > 1) {
            InsertionSort(joined.begin(), joined.end(), std::less<>());
            joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
        }
        for (const uint32_t other : joined) touches.meetings.push_back({{a, s}, other});
        if (nearest.empty()) return;
        if (nearest.size() > 1)
            InsertionSort(nearest.begin(), nearest.end(),
                          [](const Touch& x, const Touch& y) { return x.art < y.art; });
        // A path met at an anchor that passes near elsewhere too passes the
        // anchor a second time.
        std::size_t m = 0;
        for (Touch& touch : nearest) {
            while (m < joined.size() && joined[m] < touch.art) ++m;
            touch.again = m < joined.size() && joined[m] == touch.art;
            touches.near.push_back(touch);
        }
    };
    if (only != nullptr) {
        touches.near.reserve(only->size() / 4);
        touches.meetings.reserve(only->size());
        for (const AnchorRef& anchor : *only)
            if (SelectedPath(document.art[anchor.art])) look(anchor.art, anchor.segment);
        return touches;
    }
    touches.near.reserve(measured / 4);
    touches.meetings.reserve(measured + measured / 2);
    for (uint32_t a = 0; a < document.art.size(); ++a) {
        if (!SelectedPath(document.art[a])) continue;
        for (uint32_t s = 0; s < document.art[a].segments.size(); ++s) look(a, s);
    }
    return touches;
}

}  // namespace document
