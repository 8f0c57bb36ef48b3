#include "formats/svg/PathData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "formats/FloatText.h"
#include "formats/PathText.h"

namespace formats::svg {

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
    const double phi = shape.angle * std::numbers::pi / 180.0;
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
    if (shape.sweep && sweep < 0) sweep += 2 * std::numbers::pi;
    if (!shape.sweep && sweep > 0) sweep -= 2 * std::numbers::pi;
    return {{rx * cosPhi, rx * sinPhi, -ry * sinPhi, ry * cosPhi, cx, cy}, start, sweep};
}

// Collects the grammar's commands as subpaths of nodes, one per command.
class NodeSink final : public PathSink {
public:
    explicit NodeSink(PathGeometry& geometry) : geometry_(geometry) {}

    void MoveTo(Point p) override { Start(p, false); }
    void LineTo(Point p) override { Append({p, p, p}, {}); }
    void CurveTo(Point c0, Point c1, Point p) override {
        Current().nodes.back().out = c0;
        Append({c1, p, p}, {EdgeKind::kCubic, {}});
    }
    void QuadTo(Point c, Point p) override {
        // The cubic with the same curve: handles two thirds of the way to c.
        const Point p0 = Current().nodes.back().p;
        CurveTo(p0 + (c - p0) * (2.0 / 3.0), p + (c - p) * (2.0 / 3.0), p);
    }
    void ArcTo(const ArcShape& shape, Point p) override {
        const Point p0 = Current().nodes.back().p;
        if (p0 == p) return;  // an arc to its own start is no segment at all
        // A flat arc is drawn as a line.
        if (shape.rx == 0.0 || shape.ry == 0.0) return Append({p, p, p}, {EdgeKind::kArc, shape});
        const CentreArc arc = Centre(p0, shape, p);
        const int pieces =
            std::max(1, static_cast<int>(std::ceil(std::fabs(arc.sweep) / (std::numbers::pi / 2) - 1e-9)));
        const double step = arc.sweep / pieces;
        const double k = 4.0 / 3.0 * std::tan(step / 4.0);
        double a = arc.start;
        for (int i = 0; i < pieces; ++i) {
            const double b = a + step;
            const Point from{std::cos(a), std::sin(a)}, to{std::cos(b), std::sin(b)};
            Current().nodes.back().out = (from + Point{-from.y, from.x} * k) * arc.unit;
            const Point c1 = (to - Point{-to.y, to.x} * k) * arc.unit;
            const bool last = i + 1 == pieces;
            Append({c1, last ? p : to * arc.unit, last ? p : to * arc.unit},
                   {last ? EdgeKind::kArc : EdgeKind::kArcInside, shape});
            a = b;
        }
    }
    void ClosePath() override {
        // Z right after Z closes a subpath of its own, at the same start.
        Subpath& subpath = Current();
        // A closing edge drawn to the start makes no node of its own.
        if (subpath.nodes.size() > 1 && subpath.nodes.back().p == subpath.nodes.front().p) {
            subpath.nodes.front().in = subpath.nodes.back().in;
            subpath.edges.front() = subpath.edges.back();
            subpath.nodes.pop_back();
            subpath.edges.pop_back();
            subpath.closingEdge = true;
        }
        subpath.closed = true;
        open_ = false;
    }

private:
    Subpath& Current() {
        // A command right after Z starts again at the closed subpath's start.
        if (!open_) Start(start_, true);
        return geometry_.subpaths.back();
    }
    void Start(Point p, bool implicit) {
        Subpath subpath;
        subpath.nodes.push_back({p, p, p});
        subpath.edges.emplace_back();
        subpath.implicitStart = implicit;
        geometry_.subpaths.push_back(std::move(subpath));
        start_ = p;
        open_ = true;
    }
    void Append(const Node& node, const Edge& edge) {
        Subpath& subpath = Current();
        subpath.nodes.push_back(node);
        subpath.edges.push_back(edge);
    }

    PathGeometry& geometry_;
    Point start_;
    bool open_ = false;
};

bool Finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A point as written: the float nearest each coordinate.
RealPoint AsWritten(Point point) {
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

void AppendNumber(double value, std::string& out) {
    char text[kFloatTextSize];
    out += ' ';
    out.append(text, FloatChars(static_cast<float>(value), text));
}

void AppendEdge(const Node& from, const Node& to, const Edge& edge, std::string& out) {
    switch (edge.kind) {
        case EdgeKind::kLine:
            out += " L";
            break;
        case EdgeKind::kArcInside:
            return;
        case EdgeKind::kCubic:
            out += " C";
            AppendPathPoint(AsWritten(from.out), out);
            AppendPathPoint(AsWritten(to.in), out);
            break;
        case EdgeKind::kArc:
            out += " A";
            AppendNumber(edge.arc.rx, out);
            AppendNumber(edge.arc.ry, out);
            AppendNumber(edge.arc.angle, out);
            out += edge.arc.large ? " 1" : " 0";
            out += edge.arc.sweep ? " 1" : " 0";
            break;
    }
    AppendPathPoint(AsWritten(to.p), out);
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
    const std::vector<Node>& nodes = subpath.nodes;
    if (nodes.empty()) return;
    if (!subpath.implicitStart) {
        if (!out.empty()) out += ' ';
        out += 'M';
        AppendPathPoint(AsWritten(nodes[0].p), out);
    }
    for (std::size_t i = 1; i < nodes.size(); ++i) AppendEdge(nodes[i - 1], nodes[i], subpath.edges[i], out);
    if (subpath.closed) {
        if (subpath.closingEdge) AppendEdge(nodes.back(), nodes.front(), subpath.edges[0], out);
        out += " Z";
    }
}

namespace {

// The edge from one node to the next when nothing else says: a line where
// both handles sit on their anchors as written, else a cubic.
EdgeKind PlainKind(const Node& from, const Node& to) {
    const RealPoint out = AsWritten(from.out), p0 = AsWritten(from.p);
    const RealPoint in = AsWritten(to.in), p1 = AsWritten(to.p);
    return out.h == p0.h && out.v == p0.v && in.h == p1.h && in.v == p1.v ? EdgeKind::kLine
                                                                         : EdgeKind::kCubic;
}

}  // namespace

void SetPlainEdges(Subpath& subpath) {
    const std::vector<Node>& nodes = subpath.nodes;
    subpath.edges.assign(nodes.size(), Edge{});
    for (std::size_t i = 1; i < nodes.size(); ++i) subpath.edges[i].kind = PlainKind(nodes[i - 1], nodes[i]);
    subpath.closingEdge = false;
    if (subpath.closed && nodes.size() > 1) {
        subpath.edges[0].kind = PlainKind(nodes.back(), nodes.front());
        subpath.closingEdge = subpath.edges[0].kind != EdgeKind::kLine;
    }
}

bool IsPlain(const Subpath& subpath) {
    const std::vector<Node>& nodes = subpath.nodes;
    if (subpath.implicitStart) return false;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (subpath.edges[i].kind != PlainKind(nodes[i - 1], nodes[i])) return false;
    }
    const bool curvedClose = subpath.closed && nodes.size() > 1 &&
                             PlainKind(nodes.back(), nodes.front()) != EdgeKind::kLine;
    if (subpath.closingEdge != curvedClose) return false;
    return !curvedClose || subpath.edges[0].kind == EdgeKind::kCubic;
}

}  // namespace formats::svg
