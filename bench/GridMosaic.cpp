/*
 * Builds a square grid of square tiles as path art, four corner anchors per tile, where
 * neighbouring tiles share exact corner positions.
 */
#include "bench/GridMosaic.h"

#include <cmath>

namespace bench {

namespace {

constexpr float kTile = 7.35f;  // tile side in points
constexpr float kOrigin = -1234.55f;

PathSegment Corner(float x, float y) { return document::Corner({x, y}); }

}  // namespace

document::Document GridMosaic(std::size_t anchors) {
    // Four anchors per tile, with at least one tile. For example, 1000 anchors gives 250 tiles,
    // and ceil(sqrt(250)) = 16 columns over 16 rows, the last holding 10 tiles. 10 anchors gives 2
    // tiles, which is 8 anchors.
    const std::size_t tiles = anchors / 4 > 0 ? anchors / 4 : 1;
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(tiles))));
    document::Document document;
    document.art.reserve(tiles);
    for (std::size_t t = 0; t < tiles; ++t) {
        const auto left = kOrigin + kTile * static_cast<float>(t % columns);
        const auto top = kOrigin + kTile * static_cast<float>(t / columns);
        // Right and bottom come from the next column or row index rather than left + kTile. This
        // way a tile's right edge is bit-identical to its neighbour's left edge, so shared corners
        // format to the same text.
        const float right = kOrigin + kTile * static_cast<float>(t % columns + 1);
        const float bottom = kOrigin + kTile * static_cast<float>(t / columns + 1);
        document::Art tile;
        tile.segments = {Corner(left, top), Corner(right, top), Corner(right, bottom),
                         Corner(left, bottom)};
        tile.style.fillPaint = 1;
        tile.style.fillColorKind = kGrayColor;
        tile.style.fillColor[0] = static_cast<float>(t % 100) / 100.0f;
        document.art.push_back(std::move(tile));
    }
    return document;
}

}  // namespace bench
