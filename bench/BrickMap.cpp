#include "bench/BrickMap.h"

#include <cmath>

namespace bench {

namespace {

constexpr double kWidth = 10.3;  // a brick, in points
constexpr double kHeight = 4.7;
constexpr double kOrigin = 12.35;
constexpr int kPieces = 8;  // of a brick's upper and lower sides

PathSegment Corner(double x, double y) {
    return document::Corner({static_cast<float>(x), static_cast<float>(y)});
}

}  // namespace

document::Document BrickMap(std::size_t anchors) {
    const std::size_t bricks = anchors / 17 > 0 ? anchors / 17 : 1;
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(bricks))));
    document::Document document;
    document.art.reserve(bricks);
    for (std::size_t b = 0; b < bricks; ++b) {
        const std::size_t row = b / columns;
        const double left = kOrigin + kWidth * (static_cast<double>(b % columns) +
                                                (row % 2 == 1 ? 0.5 : 0.0));
        const double top = kOrigin + kHeight * static_cast<double>(row);
        const double bottom = top + kHeight;
        document::Art brick;
        // Clockwise: the upper side without its middle anchor, where the
        // corners of the bricks above meet it; the lower side whole.
        for (int i = 0; i <= kPieces; ++i) {
            if (i != kPieces / 2) brick.segments.push_back(Corner(left + kWidth * i / kPieces, top));
        }
        for (int i = kPieces; i >= 0; --i)
            brick.segments.push_back(Corner(left + kWidth * i / kPieces, bottom));
        brick.style.fillPaint = 1;
        brick.style.fillColorKind = kGrayColor;
        brick.style.fillColor[0] = static_cast<float>(b % 100) / 100.0f;
        document.art.push_back(std::move(brick));
    }
    return document;
}

}  // namespace bench
