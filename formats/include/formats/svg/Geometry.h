// Points and affine maps of the plane, as SVG composes them.
#pragma once

#include <cmath>

namespace formats::svg {

struct Point {
    double x = 0.0, y = 0.0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
    friend Point operator/(Point a, double k) { return {a.x / k, a.y / k}; }
    friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(Point a, Point b) { return !(a == b); }
};

inline double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The map (x, y) -> (a x + c y + e, b x + d y + f): SVG's matrix(a b c d e f).
// A point maps as p * m; m * n applies m first, then n.
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }

    double Det() const { return a * d - b * c; }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    // The inverse map; callers check that the determinant is far from 0.
    Affine Inverse() const {
        const double k = 1.0 / Det();
        return {d * k, -b * k, -c * k, a * k, (c * f - d * e) * k, (b * e - a * f) * k};
    }

    friend Point operator*(Point p, const Affine& m) {
        return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
    }
    friend Affine operator*(const Affine& m, const Affine& n) {
        return {m.a * n.a + m.b * n.c,       m.a * n.b + m.b * n.d,
                m.c * n.a + m.d * n.c,       m.c * n.b + m.d * n.d,
                m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f};
    }
};

}  // namespace formats::svg
