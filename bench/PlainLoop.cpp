/*
 * Performs the jitter filter without the plugin host, for comparison: shared positions get one
 * random offset, and selected filled paths may get a random gray. SnprintfPositionText is the
 * reference formatter for the position keys.
 */
#include "bench/PlainLoop.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>

#include "headless/RandomDraw.h"

namespace bench {

namespace {

using headless::DrawFloat;

constexpr double kPi = 3.1415927410125732;

struct Offset {
    float dx;
    float dy;
};

}  // namespace

std::size_t SnprintfPositionText(float x, float y, char* buffer, std::size_t size) {
    const int length =
        std::snprintf(buffer, size, "%.1f_%.1f", static_cast<double>(x), static_cast<double>(y));
    // A negative snprintf result gives 0. For example, x = 12.34, y = −5 writes "12.3_-5.0" and
    // returns 9.
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

void PlainJitter(document::Document& document, const JitterParams& params, uint32_t seed,
                 PositionFormatter format) {
    std::mt19937 engine(seed);
    // Keyed by position text, so anchors whose positions round to the same text share one offset.
    // Tiles meeting at a corner therefore move together.
    std::unordered_map<std::string, Offset> offsets;
    for (document::Art& art : document.art) {
        if (art.type != kPathArt || !art.selected) continue;
        if (params.moveRange > 0) {
            for (PathSegment& segment : art.segments) {
                char text[128];
                const std::size_t length = format(segment.p.h, segment.p.v, text, sizeof text);
                const std::string key(text, length);
                auto found = offsets.find(key);
                if (found == offsets.end()) {
                    // Draws happen only for unseen keys, in art order: angle, then distance, then
                    // one fill draw per art. Reordering these steps changes every later offset.
                    // Angle is draw × pi, and distance is (draw − 0.5) × moveRange, so the sign
                    // covers the other half-turn. For example, moveRange 10 with draw 0.8 gives 3.
                    const auto angle = static_cast<float>(DrawFloat(engine) * kPi);
                    const auto distance =
                        static_cast<float>((DrawFloat(engine) - 0.5) * params.moveRange);
                    const Offset offset{
                        static_cast<float>(std::cos(static_cast<double>(angle))) * distance,
                        static_cast<float>(std::sin(static_cast<double>(angle))) * distance};
                    found = offsets.emplace(key, offset).first;
                }
                const Offset offset = found->second;
                // The handles move with the anchor, so the curve's shape is kept.
                for (RealPoint* point : {&segment.p, &segment.in, &segment.out}) {
                    point->h += offset.dx;
                    point->v += offset.dy;
                }
            }
        }
        if (params.randomFill && art.style.fillPaint) {
            // For example, grayMin 20, grayMax 60 and draw 0.5 give 40, stored as 0.4.
            const float level =
                (params.grayMax - params.grayMin) * DrawFloat(engine) + params.grayMin;
            art.style.fillColorKind = kGrayColor;
            art.style.fillColor[0] = static_cast<float>(level / 100.0);
        }
    }
}

}  // namespace bench
