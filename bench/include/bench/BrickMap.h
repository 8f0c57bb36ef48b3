// Maps of any size for the topology benchmark: rows of bricks, each row
// shifted by half a brick, so every brick's upper corners lie on the middle
// of a segment of the bricks above (T-junctions), and each brick draws its
// own copy of the borders it shares, with anchors spaced differently on its
// upper and lower sides (borders drawn twice whose anchors do not pair up).
#pragma once

#include <cstddef>

#include "document/Document.h"

namespace bench {

// About anchors anchors (nine per brick, at least one brick).
document::Document BrickMap(std::size_t anchors);

}  // namespace bench
