// Lengths of CSS Values 4 in user units, and what they are relative to.
#include <gtest/gtest.h>

#include "formats/svg/Shapes.h"
#include "formats/svg/Transform.h"

namespace {

using formats::svg::Axis;
using formats::svg::LengthBasis;

TEST(SvgLength, EveryUnitInUserUnits) {
    // For Axis::kOther a percentage is taken of sqrt((w² + h²) / 2), here sqrt((40000 + 10000) /
    // 2) = sqrt(25000) ≈ 158.11, so 50% gives about 79.06.
    const LengthBasis basis{10.0, 20.0, 200.0, 100.0};  // font 10, root font 20, viewport 200 x 100
    struct Case {
        const char* text;
        Axis axis;
        double user;
    };
    // With font 10 and root font 20: 2ex and 2ch give 10 (half an em each), 1cap 7 (0.7 em), 1ic
    // 10, 1lh 12 and 1rlh 24 (1.2 times font and root font); 10vw is 10% of 200 = 20 even on the y
    // axis, 10vmin 10, 10vmax 20, 10vi 20 and 10vb 10; 4Q is 1mm = 96/25.4.
    const Case cases[] = {
        {"7", Axis::kX, 7},          {" 7px ", Axis::kX, 7},      {"1in", Axis::kX, 96},
        {"2.54cm", Axis::kX, 96},    {"25.4mm", Axis::kX, 96},    {"4Q", Axis::kX, 96.0 / 25.4},
        {"72pt", Axis::kX, 96},      {"6pc", Axis::kX, 96},       {"1E1PX", Axis::kX, 10},
        {"50%", Axis::kX, 100},      {"50%", Axis::kY, 50},
        {"50%", Axis::kOther, 50 * std::sqrt((200.0 * 200 + 100 * 100) / 2) / 100},
        {"2em", Axis::kX, 20},       {"2rem", Axis::kX, 40},      {"2ex", Axis::kX, 10},
        {"2ch", Axis::kX, 10},       {"1cap", Axis::kX, 7},       {"1ic", Axis::kX, 10},
        {"1lh", Axis::kX, 12},       {"1rlh", Axis::kX, 24},      {"10vw", Axis::kY, 20},
        {"10vh", Axis::kX, 10},      {"10vmin", Axis::kX, 10},    {"10vmax", Axis::kX, 20},
        {"10vi", Axis::kX, 20},      {"10vb", Axis::kX, 10},      {"10svw", Axis::kX, 20},
    };
    for (const Case& c : cases) {
        double value = 0.0;
        // ASSERT ends the test at the first text that fails to parse, so EXPECT_NEAR only ever
        // compares a value the parser wrote.
        ASSERT_TRUE(formats::svg::ParseLength(c.text, basis, c.axis, value)) << c.text;
        EXPECT_NEAR(value, c.user, 1e-9) << c.text;
    }
    // Rejected: empty text, a keyword, letters trailing a unit, an unknown unit, a unit with no
    // number, a space between number and unit, and the non-finite spellings nan and inf.
    for (const char* none : {"", "inherit", "44mmx", "1furlong", "px", "1 px", "nan", "inf"}) {
        double value = 0.0;
        EXPECT_FALSE(formats::svg::ParseLength(none, basis, Axis::kX, value)) << none;
    }
}

TEST(SvgLength, RelativeToWhatTheFileLeavesOpenIsNone) {
    // An all-zero basis leaves font sizes and viewport unknown: each unit that depends on them
    // fails, while an absolute unit such as mm still converts.
    const LengthBasis open{0.0, 0.0, 0.0, 0.0};
    for (const char* relative : {"50%", "2em", "1rem", "10vw", "1lh"}) {
        double value = 0.0;
        EXPECT_FALSE(formats::svg::ParseLength(relative, open, Axis::kX, value)) << relative;
    }
    double value = 0.0;
    EXPECT_TRUE(formats::svg::ParseLength("3mm", open, Axis::kX, value));
}

TEST(SvgLength, TransformOriginTakesLengthsPercentagesAndKeywords) {
    // On the 200 x 100 viewport left/center/right give x 0/100/200 and top/center/bottom give y
    // 0/50/100; a lone keyword centres the other axis ('right' is 200, 50), keywords may come in
    // either order, percentages take their own axis ('25% 75%' is 50, 75), and a third value is
    // accepted without moving the point.
    const LengthBasis basis{10.0, 10.0, 200.0, 100.0};
    struct Case {
        const char* text;
        double x, y;
    };
    const Case cases[] = {
        {"10 20", 10, 20},         {"10px 2em", 10, 20},       {"center", 100, 50},
        {"left top", 0, 0},        {"top left", 0, 0},         {"bottom right", 200, 100},
        {"right", 200, 50},        {"25% 75%", 50, 75},        {"0 0 5px", 0, 0},
    };
    for (const Case& c : cases) {
        formats::svg::Point at;
        ASSERT_TRUE(formats::svg::ParseTransformOrigin(c.text, basis, at)) << c.text;
        EXPECT_NEAR(at.x, c.x, 1e-9) << c.text;
        EXPECT_NEAR(at.y, c.y, 1e-9) << c.text;
    }
    formats::svg::Point at;
    // 'middle' is no keyword of the grammar, so the parse fails.
    EXPECT_FALSE(formats::svg::ParseTransformOrigin("middle", basis, at));
}

TEST(SvgLength, CssTransformsTakeTheirUnits) {
    struct Case {
        const char* text;
        formats::svg::Point maps;  // where (1, 0) goes
    };
    const Case cases[] = {
        {"rotate(90deg)", {0, 1}},        {"rotate(0.25turn)", {0, 1}},
        {"rotate(100grad)", {0, 1}},      {"rotate(1.5707963267948966rad)", {0, 1}},
        {"translate(1in, 2px)", {97, 2}}, {"translateX(3px) translateY(4px)", {4, 4}},
        {"scale(2, 3)", {2, 0}},          {"scaleY(3) scaleX(2)", {2, 0}},
        {"skew(45deg, 0)", {1, 0}},       {"none", {1, 0}},
        {"rotate(90 1 1)", {2, 1}},  // the attribute's own form: degrees about a centre
    };
    for (const Case& c : cases) {
        // The point is multiplied on the left: translate(1in, 2px) takes (1, 0) to (1 + 96, 0 + 2)
        // = (97, 2), and rotate(90 1 1) turns the offset (0, -1) from the centre into (1, 0),
        // landing at (2, 1).
        const formats::svg::Point p = formats::svg::Point{1, 0} * formats::svg::ParseTransform(c.text);
        EXPECT_NEAR(p.x, c.maps.x, 1e-9) << c.text;
        EXPECT_NEAR(p.y, c.maps.y, 1e-9) << c.text;
    }
    // Each must throw TransformError: an angle given a length, a translation given an angle,
    // rotate with two arguments, none followed by another function, and an unknown function name.
    for (const char* bad : {"rotate(1px)", "translate(1deg)", "rotate(1 2)", "none rotate(1)", "spin(3)"}) {
        EXPECT_THROW(formats::svg::ParseTransform(bad), formats::svg::TransformError) << bad;
    }
}

}  // namespace
