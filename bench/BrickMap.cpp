#include "bench/BrickMap.h"

#include <cmath>

namespace bench {

namespace {

constexpr double kWidth = 10.3;  // a brick, in points
constexpr double kHeight = 4.7;
constexpr double kOrigin = 12.35;

PathSegment Corner(double x, double y) {
    PathSegment segment{};
    segment.p = {static_cast<float>(x), static_cast<float>(y)};
    segment.in = segment.out = segment.p;
    segment.corner = 1;
    return segment;
}

}  // namespace

document::Document BrickMap(std::size_t anchors) {
    const std::size_t bricks = anchors / 9 > 0 ? anchors / 9 : 1;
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
        // Clockwise: the upper side in four pieces, the lower in three.
        for (int i = 0; i <= 4; ++i) brick.segments.push_back(Corner(left + kWidth * i / 4, top));
        for (int i = 3; i >= 0; --i)
            brick.segments.push_back(Corner(left + kWidth * i / 3, bottom));
        brick.style.fillPaint = 1;
        brick.style.fillColorKind = kGrayColor;
        brick.style.fillColor[0] = static_cast<float>(b % 100) / 100.0f;
        document.art.push_back(std::move(brick));
    }
    return document;
}

}  // namespace bench
