// The geometry of one segment of a path, in double: the cubic from an anchor
// through its out handle and the next anchor's in handle to that anchor, or a
// straight line when both handles sit on their anchors. Lines are measured
// and split by their length, so a point at t is t of the way along.
// Written here: the document layer depends on the host interface alone.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "document/Document.h"

namespace document {

struct Vec {
    double x = 0.0, y = 0.0;
};

struct Cubic {
    Vec p0, c1, c2, p3;
    bool line = false;  // both handles on their anchors
};

inline Vec AsVec(const RealPoint& p) { return {p.h, p.v}; }
inline RealPoint AsPoint(Vec v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }

// Whether the segment from anchor from to anchor to is a line: both handles
// on their anchors.
inline bool IsLine(const PathSegment& from, const PathSegment& to) {
    return from.out.h == from.p.h && from.out.v == from.p.v && to.in.h == to.p.h &&
           to.in.v == to.p.v;
}

// The anchor segment k of art ends at: k + 1, or 0 for the last segment of
// a closed path.
template <class Index>
Index SegmentEnd(const document::Art& art, Index k) {
    return k + 1 == art.segments.size() ? 0 : k + 1;
}

// The segment that leaves anchor s of art the way given (+1: segment s;
// -1: the one before, wrapping to the last).
inline uint32_t SegmentFrom(const document::Art& art, uint32_t s, int way) {
    if (way > 0) return s;
    return s == 0 ? static_cast<uint32_t>(art.segments.size() - 1) : s - 1;
}

// Segment k of art: from anchor k to SegmentEnd(art, k). Inline: the
// topology pass takes every segment a few times.
inline Cubic SegmentOf(const document::Art& art, std::size_t k) {
    const PathSegment& from = art.segments[k];
    const PathSegment& to = art.segments[SegmentEnd(art, k)];
    Cubic c{AsVec(from.p), AsVec(from.out), AsVec(to.in), AsVec(to.p)};
    c.line = IsLine(from, to);
    return c;
}

// How many segments art has: one less than its anchors when open.
inline std::size_t SegmentCount(const document::Art& art) {
    const std::size_t n = art.segments.size();
    if (n < 2) return 0;
    return art.closed ? n : n - 1;
}

Vec PointAt(const Cubic& c, double t);
Cubic Reversed(const Cubic& c);
// The part of c from t0 to t1 (t0 < t1), exactly (de Casteljau).
Cubic Portion(const Cubic& c, double t0, double t1);
// c split at t into [0, t] and [t, 1].
std::array<Cubic, 2> SplitAt(const Cubic& c, double t);

struct Nearest {
    double t = 0.0;
    Vec point;
    double distance = 0.0;
};
// The point of c nearest to a.
Nearest NearestOn(const Cubic& c, Vec a);

// Whether a and b (the same ends, the same way) run at most distance apart:
// each one's points at a quarter, half and three quarters of the way lie
// that near the other.
bool SameCourse(const Cubic& a, const Cubic& b, double distance);

// Whether c runs straight within distance: a line, or a curve whose handles
// lie within distance of the line between its ends (so all of it does).
// Data that writes lines as curves with their handles on or beside the
// anchors draws such curves.
bool Straight(const Cubic& c, double distance);

// The length of c along the curve.
double LengthOf(const Cubic& c);
// The parameters that cut c into pieces equally long: pieces - 1 of them,
// rising.
std::vector<double> EqualLengthCuts(const Cubic& c, std::size_t pieces);

double Distance(Vec a, Vec b);
// Whether Distance(a, b) <= limit, told by the squares where they are plainly
// inside or outside (hypot is slow), by Distance itself near the limit.
bool AtMost(Vec a, Vec b, double limit);

}  // namespace document
