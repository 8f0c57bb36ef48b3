// SVG path data, read into subpaths of nodes and written back.
//
// Reading follows the whole path grammar: absolute and relative commands,
// implicit repeats, compact numbers and flags. Every command that draws ends
// on a node of its own: lines keep their handles on their anchors, quadratics
// become their exact cubics, and arcs become cubics of at most 90 degrees
// (the nodes between them mark where the arc runs). Written back, the data
// has the commands and vertices it had: arcs are arcs again, their end points
// moved and radii and flags kept, and every Z is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/svg/Geometry.h"
#include "formats/svg/PathGrammar.h"

namespace formats::svg {

// One anchor with its two direction points, in the element's own coordinates.
struct Node {
    Point in, p, out;
};

// kArcInside: a node inside an arc, where one of its cubics ends; kArc: the
// node an arc ends on.
enum class EdgeKind : uint8_t { kLine, kCubic, kArcInside, kArc };

// How the path reaches a node from the node before it.
struct Edge {
    EdgeKind kind = EdgeKind::kLine;
    ArcShape arc;  // for kArc: the end point moves, the ellipse stays
};

struct Subpath {
    std::vector<Node> nodes;
    // edges[i] reaches nodes[i]; edges[0] is the edge drawn back to the start
    // before Z when the data draws one (closingEdge).
    std::vector<Edge> edges;
    bool closed = false;
    bool closingEdge = false;
    bool implicitStart = false;  // begun by a command after Z, without M
};

struct PathGeometry {
    std::vector<Subpath> subpaths;
};

// A fault in path data: offset is the index of the first character that
// does not fit the grammar (the end of the text when it stops short).
struct PathDataError : std::runtime_error {
    PathDataError(std::size_t where, const std::string& message)
        : std::runtime_error(message), offset(where) {}
    std::size_t offset;
};

PathGeometry ParsePathData(std::string_view data);

// Appends the absolute text of a subpath: M (unless it began without one),
// then per edge L, C or A (the nodes inside an arc are not written), then the
// closing edge and Z as read.
void AppendPathData(const Subpath& subpath, std::string& out);

// The edges of a subpath whose nodes are all its own (no command structure
// read): L where both handles sit on their anchors, else C; a closing edge
// only where it is a curve.
void SetPlainEdges(Subpath& subpath);

// True when SetPlainEdges gives the subpath the edges it was read with (no
// arcs, no Z after Z, no straight closing edge drawn before Z), so that its
// nodes alone tell how to write it.
bool IsPlain(const Subpath& subpath);

}  // namespace formats::svg
