// The built-in mosaic the demo runs the filter on.
#pragma once

#include "document/Document.h"

namespace document {

// A grid of adjoining tiles, squares and pairs of triangles that share edges
// and corners: some filled with gray, some with rgb, some without fill, one
// square with a curved outer edge, and one tile left unselected.
document::Document BuiltInMosaic();

}  // namespace document
