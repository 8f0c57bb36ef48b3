// What a path's fill covers.
#pragma once

#include <cstdint>
#include <vector>

#include "document/Cubic.h"
#include "document/Document.h"

namespace document {

// Whether p lies inside the shape art is a piece of (with the other
// subpaths of its shape), by the even-odd rule over their segments (curves
// by eight chords each; an open piece closed by a line, as a fill closes it).
bool InsideFill(const document::Document& document, uint32_t art, Vec p);

struct FillQuery {
    uint32_t art;
    Vec point;
    bool pieceAlone = false;  // inside that piece alone, not its shape
};

// Which rule tells inside: even-odd, or inside by either even-odd or
// nonzero winding (pieces of one shape drawn over each other the same way
// round are inside by nonzero, a renderer's default, though even-odd says
// outside).
enum class FillRule { kEvenOdd, kEither };

// InsideFill for each query, in one walk over each shape asked about: for
// many points on long paths.
std::vector<bool> InsideFills(const document::Document& document,
                              const std::vector<FillQuery>& queries,
                              FillRule rule = FillRule::kEvenOdd);

}  // namespace document
