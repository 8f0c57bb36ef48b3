// The grammar of SVG path data, read command by command: each drawing command
// reaches a sink with absolute coordinates (H and V as lines, S and T with
// their reflected control points), in the order the data gives them.
#pragma once

#include <cstddef>
#include <string_view>

#include "formats/svg/Geometry.h"

namespace formats::svg {

struct ArcShape {
    double rx = 0.0, ry = 0.0;
    double angle = 0.0;  // the x axis' rotation, in degrees
    bool large = false, sweep = false;
};

class PathSink {
public:
    virtual ~PathSink() = default;
    virtual void MoveTo(Point p) = 0;
    virtual void LineTo(Point p) = 0;
    virtual void CurveTo(Point c0, Point c1, Point p) = 0;
    virtual void QuadTo(Point c, Point p) = 0;
    virtual void ArcTo(const ArcShape& arc, Point p) = 0;
    virtual void ClosePath() = 0;
};

// Where and why data stops fitting the grammar.
struct PathGrammarFault {
    std::size_t offset = 0;  // the first character that does not fit
    const char* what = nullptr;
};

// Sends every command of data to sink up to the end or the first fault; true
// when the data is whole, else fault says where it broke. The commands before
// a fault have reached the sink, as a renderer draws them.
bool ReadPathGrammar(std::string_view data, PathSink& sink, PathGrammarFault& fault);

}  // namespace formats::svg
