/*
 * Measures and cuts one cubic segment, or a straight one flagged by line, on which most operations
 * reduce to linear interpolation between p0 and p3. Points and splits come from de Casteljau's
 * repeated interpolation, and Portion is built from two splits. Length is the integral of speed
 * over sixteen equal parameter steps, each taken by five-point Gauss-Legendre. EqualLengthCuts
 * keeps a running table over those same steps and bisects within one to place each cut. NearestOn
 * samples the curve and refines with Newton's method, and SameCourse and Straight are judged
 * through it.
 */
#include "document/Cubic.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace document {

namespace {

Vec Lerp(Vec a, Vec b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The derivative of c at t, for the cubic's own parameter.
Vec Tangent(const Cubic& c, double t) {
    // A line's derivative is its chord at every t, matching PointAt's linear interpolation.
    if (c.line) return {c.p3.x - c.p0.x, c.p3.y - c.p0.y};
    const double u = 1.0 - t;
    const double a = 3 * u * u, b = 6 * u * t, d = 3 * t * t;
    return {a * (c.c1.x - c.p0.x) + b * (c.c2.x - c.c1.x) + d * (c.p3.x - c.c2.x),
            a * (c.c1.y - c.p0.y) + b * (c.c2.y - c.c1.y) + d * (c.p3.y - c.c2.y)};
}

double Speed(const Cubic& c, double t) { return std::hypot(Tangent(c, t).x, Tangent(c, t).y); }

// The length from t0 to t1: Gauss-Legendre with five nodes.
double LengthBetween(const Cubic& c, double t0, double t1) {
    static constexpr double kNode[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                        -0.9061798459386640, 0.9061798459386640};
    static constexpr double kWeight[5] = {0.5688888888888889, 0.4786286704993665,
                                          0.4786286704993665, 0.2369268850561891,
                                          0.2369268850561891};
    // Maps the nodes from [-1, 1] onto [t0, t1]; for t0 = 0, t1 = 1/16 the middle is 1/32 and half
    // is 1/32, which also scales the weighted sum.
    const double half = (t1 - t0) / 2, middle = (t0 + t1) / 2;
    double sum = 0.0;
    for (int i = 0; i < 5; ++i) sum += kWeight[i] * Speed(c, middle + half * kNode[i]);
    return sum * half;
}

// LengthOf and EqualLengthCuts share this step count, so a cut's target and the total length are
// measured alike.
constexpr int kLengthSteps = 16;

}  // namespace

double Distance(Vec a, Vec b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Squared distances decide quickly when clearly inside or outside a 1e-9 relative margin; only
// near the boundary, or for a negative or tiny limit, is the hypot distance computed.
bool AtMost(Vec a, Vec b, double limit) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    const double squared = dx * dx + dy * dy, most = limit * limit;
    // Squares too small to be told apart (subnormal) go to Distance too.
    if (limit >= 0.0 && most > 1e-300 && squared < most * (1.0 - 1e-9)) return true;
    if (squared > most * (1.0 + 1e-9)) return false;
    return Distance(a, b) <= limit;
}

Vec PointAt(const Cubic& c, double t) {
    if (c.line) return Lerp(c.p0, c.p3, t);
    const Vec a = Lerp(c.p0, c.c1, t), b = Lerp(c.c1, c.c2, t), d = Lerp(c.c2, c.p3, t);
    return Lerp(Lerp(a, b, t), Lerp(b, d, t), t);
}

// Swapping both ends and both handles traces the same curve backwards; the line flag is kept.
Cubic Reversed(const Cubic& c) { return {c.p3, c.c2, c.c1, c.p0, c.line}; }

std::array<Cubic, 2> SplitAt(const Cubic& c, double t) {
    if (c.line) {
        const Vec m = Lerp(c.p0, c.p3, t);
        // The halves of a line keep their handles on their ends, so both stay lines.
        return {Cubic{c.p0, c.p0, m, m, true}, Cubic{m, m, c.p3, c.p3, true}};
    }
    // The innermost interpolation m is the point at t; the points met on the way to it become the
    // halves' handles.
    const Vec a = Lerp(c.p0, c.c1, t), b = Lerp(c.c1, c.c2, t), d = Lerp(c.c2, c.p3, t);
    const Vec ab = Lerp(a, b, t), bd = Lerp(b, d, t);
    const Vec m = Lerp(ab, bd, t);
    return {Cubic{c.p0, a, ab, m, false}, Cubic{m, bd, d, c.p3, false}};
}

Cubic Portion(const Cubic& c, double t0, double t1) {
    const Cubic right = t0 > 0.0 ? SplitAt(c, t0)[1] : c;
    if (t1 >= 1.0) return right;
    // The right part runs over [t0, 1] renamed to [0, 1], so t1 maps to (t1 - t0) / (1 - t0): t0 =
    // 0.5, t1 = 0.75 cuts at 0.5.
    return SplitAt(right, (t1 - t0) / (1.0 - t0))[0];
}

Nearest NearestOn(const Cubic& c, Vec a) {
    const auto at = [&](double t) {
        const Vec p = PointAt(c, t);
        return Nearest{t, p, Distance(p, a)};
    };
    if (c.line) {
        const double dx = c.p3.x - c.p0.x, dy = c.p3.y - c.p0.y;
        const double squared = dx * dx + dy * dy;
        // A zero-length line is one point, the same for every t.
        if (squared == 0.0) return at(0.0);
        // Projects a onto the chord; clamping keeps the foot between the ends.
        const double t = ((a.x - c.p0.x) * dx + (a.y - c.p0.y) * dy) / squared;
        return at(std::clamp(t, 0.0, 1.0));
    }
    // The best of a few samples, then Newton's method on (B(t) - a) . B'(t),
    // kept within [0, 1]; the ends are candidates of their own.
    constexpr int kSamples = 24;
    Nearest best = at(0.0);
    for (int i = 1; i <= kSamples; ++i) {
        const Nearest n = at(static_cast<double>(i) / kSamples);
        if (n.distance < best.distance) best = n;
    }
    double t = best.t;
    for (int i = 0; i < 12; ++i) {
        const Vec p = PointAt(c, t);
        const Vec d1 = Tangent(c, t);
        const double u = 1.0 - t;
        const Vec d2{
            6 * u * (c.c2.x - 2 * c.c1.x + c.p0.x) + 6 * t * (c.p3.x - 2 * c.c2.x + c.c1.x),
            6 * u * (c.c2.y - 2 * c.c1.y + c.p0.y) + 6 * t * (c.p3.y - 2 * c.c2.y + c.c1.y)};
        const Vec r{p.x - a.x, p.y - a.y};
        const double f = r.x * d1.x + r.y * d1.y;
        const double df = d1.x * d1.x + d1.y * d1.y + r.x * d2.x + r.y * d2.y;
        // Where the second derivative of the squared distance is not positive, a Newton step may
        // head toward a maximum, so the search stops.
        if (df <= 0.0) break;
        const double next = std::clamp(t - f / df, 0.0, 1.0);
        if (std::fabs(next - t) < 1e-12) {
            t = next;
            break;
        }
        t = next;
    }
    const Nearest refined = at(t);
    // Newton may settle somewhere worse than the best sample; the sample then wins.
    return refined.distance < best.distance ? refined : best;
}

bool SameCourse(const Cubic& a, const Cubic& b, double distance) {
    constexpr double kAt[] = {0.25, 0.5, 0.75};
    // Alike at each parameter: mostly so, and cheap to tell.
    if (std::all_of(std::begin(kAt), std::end(kAt),
                    [&](double t) { return AtMost(PointAt(a, t), PointAt(b, t), distance); }))
        return true;
    // Else each one's points near the other, wherever along it: a line and
    // a curve drawn along it run at different paces.
    return std::all_of(std::begin(kAt), std::end(kAt), [&](double t) {
        return NearestOn(b, PointAt(a, t)).distance <= distance &&
               NearestOn(a, PointAt(b, t)).distance <= distance;
    });
}

bool Straight(const Cubic& c, double distance) {
    if (c.line) return true;
    // The chord is a line from p0 to p3; handles within distance of it keep the whole hull, and so
    // the curve, that near.
    const Cubic chord{c.p0, c.p0, c.p3, c.p3, true};
    return NearestOn(chord, c.c1).distance <= distance &&
           NearestOn(chord, c.c2).distance <= distance;
}

double LengthOf(const Cubic& c) {
    if (c.line) return Distance(c.p0, c.p3);
    double length = 0.0;
    for (int i = 0; i < kLengthSteps; ++i) {
        length += LengthBetween(c, static_cast<double>(i) / kLengthSteps,
                                static_cast<double>(i + 1) / kLengthSteps);
    }
    return length;
}

std::vector<double> EqualLengthCuts(const Cubic& c, std::size_t pieces) {
    std::vector<double> cuts;
    // Fewer than two pieces need no cut; otherwise the result holds pieces - 1 ascending
    // parameters.
    if (pieces < 2) return cuts;
    cuts.reserve(pieces - 1);
    if (c.line) {
        for (std::size_t k = 1; k < pieces; ++k)
            cuts.push_back(static_cast<double>(k) / static_cast<double>(pieces));
        return cuts;
    }
    // The length at each step's end, then each cut found by bisection within
    // its step.
    double table[kLengthSteps + 1] = {0.0};
    for (int i = 0; i < kLengthSteps; ++i) {
        table[i + 1] = table[i] + LengthBetween(c, static_cast<double>(i) / kLengthSteps,
                                                static_cast<double>(i + 1) / kLengthSteps);
    }
    const double total = table[kLengthSteps];
    int step = 0;
    for (std::size_t k = 1; k < pieces; ++k) {
        const double target = total * static_cast<double>(k) / static_cast<double>(pieces);
        while (step + 1 < kLengthSteps && table[step + 1] < target) ++step;
        const double t0 = static_cast<double>(step) / kLengthSteps;
        double low = t0, high = static_cast<double>(step + 1) / kLengthSteps;
        // Forty halvings narrow a 1/16-wide step to about 1/16 times 2^-40.
        for (int i = 0; i < 40; ++i) {
            const double middle = (low + high) / 2;
            if (table[step] + LengthBetween(c, t0, middle) < target) {
                low = middle;
            } else {
                high = middle;
            }
        }
        cuts.push_back((low + high) / 2);
    }
    return cuts;
}

}  // namespace document
