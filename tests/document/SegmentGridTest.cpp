// Touches looked for around a few anchors only (the grid then keeps just the
// cells those anchors look at) against the touches of every anchor: for each
// anchor asked about, the very same touches, in the same order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/SegmentGrid.h"

namespace {

PathSegment Corner(float h, float v) { return document::Corner({h, v}); }

// Rows of bricks, each row shifted by half a brick, so that corners meet the
// sides of the bricks above and below (T-junctions); every other row drawn
// a little off, so that its borders are near misses; a long line and a curve
// across them all, split into pieces in the grid; one brick unselected.
document::Document Bricks(int size) {
    document::Document document;
    for (int row = 0; row < size; ++row) {
        const float off = row % 2 == 1 ? 0.05f : 0.0f;
        for (int column = 0; column < size; ++column) {
            const float left = 4.0f * static_cast<float>(column) + (row % 2 == 1 ? 2.0f : 0.0f);
            const float top = 2.0f * static_cast<float>(row) + off;
            document::Art brick;
            for (float x : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f})
                brick.segments.push_back(Corner(left + x, top));
            brick.segments.push_back(Corner(left + 4.0f, top + 2.0f));
            brick.segments.push_back(Corner(left, top + 2.0f));
            document.art.push_back(brick);
        }
    }
    document.art[7].selected = false;
    document::Art line;
    line.closed = false;
    const float wide = 4.0f * static_cast<float>(size) + 2.0f;
    const float high = 2.0f * static_cast<float>(size);
    line.segments = {Corner(0.0f, 0.0f), Corner(wide, high)};
    document.art.push_back(line);
    document::Art curve;
    curve.closed = false;
    curve.segments = {Corner(0.0f, high), Corner(wide, 0.01f)};
    curve.segments[0].out = {wide * 0.4f, 2.0f};
    curve.segments[1].in = {wide * 0.6f, 2.0f};
    document.art.push_back(curve);
    return document;
}

bool Same(const document::Touch& a, const document::Touch& b) {
    return a.anchor.art == b.anchor.art && a.anchor.segment == b.anchor.segment && a.art == b.art &&
           a.segment == b.segment && a.again == b.again && a.nearest.t == b.nearest.t &&
           a.nearest.point.x == b.nearest.point.x && a.nearest.point.y == b.nearest.point.y &&
           a.nearest.distance == b.nearest.distance;
}

bool Same(const document::Meeting& a, const document::Meeting& b) {
    return a.anchor.art == b.anchor.art && a.anchor.segment == b.anchor.segment && a.art == b.art;
}

// The items of anchors in only (in document order), as they come.
template <class Item>
std::vector<Item> OfOnly(const std::vector<Item>& items,
                         const std::vector<document::AnchorRef>& only) {
    std::vector<Item> kept;
    std::size_t next = 0;
    for (const Item& item : items) {
        while (next < only.size() && (only[next].art < item.anchor.art ||
                                      (only[next].art == item.anchor.art &&
                                       only[next].segment < item.anchor.segment)))
            ++next;
        if (next < only.size() && only[next].art == item.anchor.art &&
            only[next].segment == item.anchor.segment) {
            kept.push_back(item);
        }
    }
    return kept;
}

template <class Item>
void ExpectSame(const std::vector<Item>& found, const std::vector<Item>& expected,
                const char* name, const char* what) {
    ASSERT_EQ(found.size(), expected.size()) << name << ", " << what;
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_TRUE(Same(found[i], expected[i])) << name << ", " << what << " " << i;
}

// On a large map a later round passes over the bricks far from the anchors
// it asks about, whether it counts the cells around them in a table (many
// anchors) or walks the anchors near them (few).
TEST(SegmentGridTest, TouchesOfSomeAnchorsAreThoseOfEveryAnchor) {
    struct Case {
        const char* name;
        int size;  // bricks a side
        double tolerance, reach;
        uint32_t every;  // ask about every every-th anchor
    };
    const Case cases[] = {
        {"every anchor", 6, 0.02, 0.2, 1},
        {"every third anchor", 6, 0.02, 0.2, 3},
        {"a few anchors, a wide reach", 6, 0.1, 1.0, 17},
        {"one anchor in forty", 6, 0.02, 0.02, 40},
        {"a large map, every fifth anchor", 40, 0.02, 0.2, 5},
        {"a large map, one anchor in 97", 40, 0.02, 0.2, 97},
    };
    for (const Case& c : cases) {
        const document::Document document = Bricks(c.size);
        const document::Touches all = document::FindTouches(document, c.tolerance, c.reach);
        std::vector<document::AnchorRef> only;
        uint32_t n = 0;
        for (uint32_t a = 0; a < document.art.size(); ++a) {
            for (uint32_t s = 0; s < document.art[a].segments.size(); ++s) {
                if (n++ % c.every == 0) only.push_back({a, s});
            }
        }
        const std::vector<document::Touch> near = OfOnly(all.near, only);
        const std::vector<document::Meeting> meetings = OfOnly(all.meetings, only);
        ASSERT_FALSE(near.empty() && c.reach > c.tolerance) << c.name;
        ASSERT_FALSE(meetings.empty()) << c.name;
        const document::Touches found =
            document::FindTouches(document, c.tolerance, c.reach, &only);
        ExpectSame(found.near, near, c.name, "touch");
        ExpectSame(found.meetings, meetings, c.name, "meeting");
    }
}

}  // namespace
