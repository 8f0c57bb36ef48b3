#include "formats/svg/PathData.h"

#include <cmath>

#include "formats/FloatText.h"
#include "formats/PathText.h"

namespace formats::svg {

namespace {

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
        // An arc to its own start is no segment at all.
        if (Current().nodes.back().p == p) return;
        Append({p, p, p}, {EdgeKind::kArc, shape});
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

}  // namespace formats::svg
