// What a path's fill covers.
#pragma once

#include <cstdint>

#include "document/Cubic.h"
#include "document/Document.h"

namespace document {

// Whether p lies inside the shape art is a piece of (with the other
// subpaths of its shape), by the even-odd rule over their segments (curves
// by eight chords each; an open piece closed by a line, as a fill closes it).
bool InsideFill(const document::Document& document, uint32_t art, Vec p);

}  // namespace document
