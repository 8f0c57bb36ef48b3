#include "cli/svg/PathData.h"

#include <algorithm>
#include <cmath>

#include "cli/PathText.h"
#include "cli/svg/PathGrammar.h"

namespace cli::svg {

namespace {

// An arc in centre form: the map of the unit circle onto its ellipse and the
// angles it runs between on that circle.
struct CentreArc {
    Affine unit;
    double start = 0.0, sweep = 0.0;
};

// The centre form of the arc from p0 to p, with radii scaled up when too small
// to reach (the conversion of SVG's implementation notes).
CentreArc Centre(Point p0, const ArcShape& shape, Point p) {
    double rx = std::fabs(shape.rx), ry = std::fabs(shape.ry);
    const double phi = shape.angle * M_PI / 180.0;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double hx = (p0.x - p.x) / 2, hy = (p0.y - p.y) / 2;
    const double x1 = cosPhi * hx + sinPhi * hy, y1 = -sinPhi * hx + cosPhi * hy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
    if (shape.large == shape.sweep) coef = -coef;
    const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (p0.x + p.x) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (p0.y + p.y) / 2;
    const double start = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    const double end = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
    double sweep = end - start;
    if (shape.sweep && sweep < 0) sweep += 2 * M_PI;
    if (!shape.sweep && sweep > 0) sweep -= 2 * M_PI;
    return {{rx * cosPhi, rx * sinPhi, -ry * sinPhi, ry * cosPhi, cx, cy}, start, sweep};
}

// Collects the grammar's commands as subpaths of cubic nodes.
class NodeSink final : public PathSink {
public:
    explicit NodeSink(PathGeometry& geometry) : geometry_(geometry) {}

    void MoveTo(Point p) override { Start(p); }
    void LineTo(Point p) override { Append({p, p, p}); }
    void CurveTo(Point c0, Point c1, Point p) override {
        Current().nodes.back().out = c0;
        Append({c1, p, p});
    }
    void QuadTo(Point c, Point p) override {
        // The cubic with the same curve: handles two thirds of the way to c.
        const Point p0 = Current().nodes.back().p;
        CurveTo(p0 + (c - p0) * (2.0 / 3.0), p + (c - p) * (2.0 / 3.0), p);
    }
    void ArcTo(const ArcShape& shape, Point p) override {
        const Point p0 = Current().nodes.back().p;
        if (p0 == p) return;  // an arc to its own start draws nothing
        if (shape.rx == 0.0 || shape.ry == 0.0) return LineTo(p);
        const CentreArc arc = Centre(p0, shape, p);
        const int pieces =
            std::max(1, static_cast<int>(std::ceil(std::fabs(arc.sweep) / (M_PI / 2) - 1e-9)));
        const double step = arc.sweep / pieces;
        const double k = 4.0 / 3.0 * std::tan(step / 4.0);
        double a = arc.start;
        for (int i = 0; i < pieces; ++i) {
            const double b = a + step;
            const Point from{std::cos(a), std::sin(a)}, to{std::cos(b), std::sin(b)};
            const Point c0 = (from + Point{-from.y, from.x} * k) * arc.unit;
            const Point c1 = (to - Point{-to.y, to.x} * k) * arc.unit;
            CurveTo(c0, c1, i + 1 == pieces ? p : to * arc.unit);
            a = b;
        }
        if (pieces > 1) geometry_.hadArcs = true;
    }
    void ClosePath() override {
        if (!open_) return;
        Subpath& subpath = Current();
        // A closing edge drawn to the start makes no node of its own.
        if (subpath.nodes.size() > 1 && subpath.nodes.back().p == subpath.nodes.front().p) {
            subpath.nodes.front().in = subpath.nodes.back().in;
            subpath.nodes.pop_back();
        }
        subpath.closed = true;
        start_ = subpath.nodes.front().p;
        open_ = false;
    }

private:
    Subpath& Current() {
        // A drawing command right after Z starts again at the closed subpath's start.
        if (!open_) Start(start_);
        return geometry_.subpaths.back();
    }
    void Start(Point p) {
        geometry_.subpaths.push_back({{{p, p, p}}, false});
        start_ = p;
        open_ = true;
    }
    void Append(const Node& node) { Current().nodes.push_back(node); }

    PathGeometry& geometry_;
    Point start_;
    bool open_ = false;
};

bool Finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A point as written: the float nearest each coordinate.
RealPoint AsWritten(Point point) {
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

}  // namespace

PathGeometry ParsePathData(std::string_view data) {
    PathGeometry geometry;
    NodeSink sink(geometry);
    PathGrammarFault fault;
    if (!ReadPathGrammar(data, sink, fault)) throw PathDataError(fault.offset, fault.what);
    for (const Subpath& subpath : geometry.subpaths) {
        for (const Node& node : subpath.nodes) {
            if (!Finite(node.p) || !Finite(node.in) || !Finite(node.out)) {
                throw PathDataError(0, "a coordinate in path data is out of range");
            }
        }
    }
    return geometry;
}

void AppendPathData(const Subpath& subpath, std::string& out) {
    AppendSubpathText(
        std::span(subpath.nodes), subpath.closed,
        [](const Node& n) {
            return PathTextNode{AsWritten(n.in), AsWritten(n.p), AsWritten(n.out)};
        },
        out);
}

}  // namespace cli::svg
