// Maps of any size for the topology benchmark: rows of bricks, each row
// shifted by half a brick. The bricks on either side of a border draw it
// each with its own anchors, which pair up (but for float noise), except
// that a brick's upper side has no anchor where the corners of the bricks
// above meet it: T-junctions, about one anchor in eight, as on public maps.
#pragma once

#include <cstddef>

#include "document/Document.h"

namespace bench {

// About anchors anchors (seventeen per brick, at least one brick).
document::Document BrickMap(std::size_t anchors);

}  // namespace bench
