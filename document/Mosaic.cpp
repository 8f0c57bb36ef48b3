/*
 * Builds a fixed sample document: a 6 by 4 grid of 40-unit cells, each drawn as a square or as two
 * triangles, with corner anchors, a 0.5 stroke and a fill that cycles by position in the art list.
 * Tile makes each outline, BuiltInMosaic lays them out row by row, and Paint then sets every fill
 * in a last pass over document.art.
 */
#include "document/Mosaic.h"

#include <initializer_list>

namespace document {

namespace {

constexpr int kColumns = 6;
constexpr int kRows = 4;
constexpr float kCell = 40.0f;

document::Art Tile(std::initializer_list<RealPoint> points) {
    document::Art art;
    for (const RealPoint& p : points) art.segments.push_back(Corner(p));
    art.style.strokePaint = 1;
    art.style.strokeWidth = 0.5f;
    return art;
}

// Tile k's fill: in turn gray, none, rgb from a small palette, light gray.
void Paint(document::Art& art, int k) {
    static constexpr float kPalette[][3] = {
        {0.85f, 0.33f, 0.24f}, {0.25f, 0.55f, 0.8f}, {0.95f, 0.75f, 0.2f}, {0.3f, 0.65f, 0.4f}};
    PathStyle& style = art.style;
    // The fill repeats every four arts in list order; for k = 6, k % 4 is 2 and the color is
    // kPalette[(6 / 4) % 4], the second entry, so colored arts step through the palette.
    switch (k % 4) {
        case 0:
            style.fillPaint = 1;
            style.fillColorKind = kGrayColor;
            style.fillColor[0] = 0.7f;
            break;
        case 1:
            break;  // no fill paint
        case 2: {
            const float* rgb = kPalette[(k / 4) % 4];
            style.fillPaint = 1;
            style.fillColorKind = kThreeColor;
            style.fillColor[0] = rgb[0];
            style.fillColor[1] = rgb[1];
            style.fillColor[2] = rgb[2];
            break;
        }
        default:
            style.fillPaint = 1;
            style.fillColorKind = kGrayColor;
            style.fillColor[0] = 0.2f;
            break;
    }
}

}  // namespace

document::Document BuiltInMosaic() {
    document::Document document;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const float x = static_cast<float>(column) * kCell;
            const float y = static_cast<float>(row) * kCell;
            const RealPoint tl{x, y}, tr{x + kCell, y}, br{x + kCell, y + kCell}, bl{x, y + kCell};
            // Cells with column + 2 * row divisible by 3 are split: columns 0 and 3 in rows 0 and
            // 3, 1 and 4 in row 1, 2 and 5 in row 2, giving 16 triangles and 16 squares, 32 arts.
            if ((column + 2 * row) % 3 == 0) {
                // Two triangles, split along alternating diagonals.
                if ((column + row) % 2 == 0) {
                    document.art.push_back(Tile({tl, tr, br}));
                    document.art.push_back(Tile({tl, br, bl}));
                } else {
                    document.art.push_back(Tile({tl, tr, bl}));
                    document.art.push_back(Tile({tr, br, bl}));
                }
            } else {
                document::Art square = Tile({tl, tr, br, bl});
                if (column == kColumns - 1 && row == 1) {
                    // The outer edge bulges: its handles sit off their anchors.
                    square.segments[1].out = {tr.h + 14.0f, tr.v + 8.0f};
                    square.segments[2].in = {br.h + 14.0f, br.v - 8.0f};
                    // Cleared because these two anchors now carry handles off their points.
                    square.segments[1].corner = square.segments[2].corner = 0;
                }
                if (column == 2 && row == 1) square.selected = false;  // stays where it is
                document.art.push_back(square);
            }
        }
    }
    for (std::size_t k = 0; k < document.art.size(); ++k)
        Paint(document.art[k], static_cast<int>(k));
    return document;
}

}  // namespace document
