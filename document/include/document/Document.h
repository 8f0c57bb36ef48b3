// The document the headless host holds: art objects in paint order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostinterface/HostInterface.h"

namespace document {

constexpr int16_t kMaxSegments = 32767;

struct Art {
    int16_t type = kPathArt;  // art of other types is kept but never matched
    bool selected = true;
    bool closed = true;
    // Its place among the subpaths of one shape (an SVG <path> drawn in
    // several pieces): 0 begins a shape, k is the piece k arts after it.
    uint32_t subpath = 0;
    std::vector<PathSegment> segments;  // at most kMaxSegments
    PathStyle style{};                  // fillPaint 0: no fill paint
    std::string passthrough;            // members the host does not know, kept verbatim
};

struct Document {
    std::vector<Art> art;
};

// Whether the filter moves art: a selected path.
inline bool SelectedPath(const Art& art) { return art.type == kPathArt && art.selected; }

// The first piece of the shape that art is a piece of: pieces of one shape
// are one region, never two regions that meet.
inline uint32_t ShapeOf(const Document& document, uint32_t art) {
    return art - document.art[art].subpath;
}

// An anchor at p with both handles on it: a corner, as straight outlines have.
inline PathSegment Corner(RealPoint p) {
    PathSegment segment{};
    segment.p = segment.in = segment.out = p;
    segment.corner = 1;
    return segment;
}

}  // namespace document
