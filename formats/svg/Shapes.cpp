/*
 * Turns the SVG basic shapes (rect, circle, ellipse, line, polyline, polygon) into path geometry,
 * and parses SVG lengths with their CSS units. ShapeGeometry reads each geometry attribute through
 * Length, which calls ParseLength against a LengthBasis of viewport and font sizes. It then
 * formats the outline as path-data text with Add and hands that text to ParsePathData, so shapes
 * and paths come out of one parser. A length relative to a viewport or font whose size is 0 fails
 * to parse, and a bad attribute raises ShapeError naming that attribute. A rect, circle or ellipse
 * of no positive size, or an empty points list, yields an empty geometry.
 */
#include "formats/svg/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "formats/svg/Numbers.h"

namespace formats::svg {

namespace {

// User units per unit of an absolute length (CSS: 96 per inch).
struct Unit {
    std::string_view name;
    double scale;
};
// Each scale turns one of that unit into user units: 3in is 3 × 96 = 288, and 12pt is 12 × 96/72 =
// 16. The empty name makes a bare number count as user units, like px.
constexpr Unit kUnits[] = {{"", 1.0},    {"px", 1.0},         {"pt", 96.0 / 72.0},
                           {"pc", 16.0}, {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54},
                           {"in", 96.0}, {"q", 96.0 / 101.6}};

// Compares ASCII text without regard to case by setting bit 0x20 on both sides, which maps A–Z
// onto a–z. Strings of unequal size never match.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

// The size of one unit that is relative to the font or the viewport; 0 when
// unit is none of them.
double RelativeUnit(std::string_view unit, const LengthBasis& basis) {
    // A vw or vh is a hundredth of the viewport side, so with a viewport 800 wide, 5vw is 5 × 8 =
    // 40. The small, large and dynamic variants and the inline and block forms all map to the same
    // size here.
    const double vw = basis.viewportWidth / 100, vh = basis.viewportHeight / 100;
    struct Relative {
        std::string_view name;
        double size;
    };
    // ex, ch and cap are fixed fractions of the font size, so 2ex with a font size of 16 is 2 × 8
    // = 16. Any entry whose basis is 0 gives 0, which ParseLength rejects.
    const Relative relative[] = {
        {"em", basis.fontSize},          {"rem", basis.rootFontSize},
        {"ex", basis.fontSize / 2},      {"rex", basis.rootFontSize / 2},
        {"ch", basis.fontSize / 2},      {"rch", basis.rootFontSize / 2},
        {"cap", basis.fontSize * 0.7},   {"rcap", basis.rootFontSize * 0.7},
        {"ic", basis.fontSize},          {"ric", basis.rootFontSize},
        {"lh", basis.fontSize * 1.2},    {"rlh", basis.rootFontSize * 1.2},
        {"vw", vw}, {"svw", vw}, {"lvw", vw}, {"dvw", vw}, {"vi", vw}, {"svi", vw}, {"lvi", vw}, {"dvi", vw},
        {"vh", vh}, {"svh", vh}, {"lvh", vh}, {"dvh", vh}, {"vb", vh}, {"svb", vh}, {"lvb", vh}, {"dvb", vh},
        {"vmin", std::min(vw, vh)}, {"svmin", std::min(vw, vh)}, {"lvmin", std::min(vw, vh)},
        {"dvmin", std::min(vw, vh)}, {"vmax", std::max(vw, vh)}, {"svmax", std::max(vw, vh)},
        {"lvmax", std::max(vw, vh)}, {"dvmax", std::max(vw, vh)}};
    for (const Relative& r : relative) {
        if (EqualsIgnoringCase(unit, r.name)) return r.size;
    }
    return 0.0;
}

// Reads an attribute as a length in user units. An absent attribute or "auto" gives fallback,
// which callers use to tell a missing value from a given one.
double Length(const pugi::xml_node& element, const char* name, double fallback,
              const LengthBasis& basis, Axis axis) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute || std::string_view(attribute.value()) == "auto") return fallback;
    double value = 0.0;
    if (!ParseLength(attribute.value(), basis, axis, value)) {
        // On failure the text is parsed again with every size set to 1, to tell the two errors
        // apart. If that second parse succeeds, the text was a valid relative length whose basis
        // this file leaves at 0.
        const LengthBasis every{1.0, 1.0, 1.0, 1.0};
        double ignored = 0.0;
        throw ShapeError(name, std::string(name) + "=\"" + attribute.value() +
                                   (ParseLength(attribute.value(), every, axis, ignored)
                                        ? "\" is relative to a viewport or font size the file leaves open"
                                        : "\" is not a length (a number with a CSS unit, or none)"));
    }
    return value;
}

// Appends one printf-formatted piece to d. All five doubles are always passed, and a format that
// uses fewer leaves the rest unread. %.17g writes enough digits for the path reader to get back
// the same double.
void Add(std::string& d, const char* format, double a = 0, double b = 0, double c = 0, double e = 0,
         double f = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, e, f);
    d += text;
}

// Reads points as a flat list x0 y0 x1 y1 …, with SkipSeparator between numbers. An absent
// attribute reads as empty text and gives an empty list.
std::vector<double> Points(const pugi::xml_node& element) {
    const std::string_view text = element.attribute("points").value();
    NumberScanner scan(text);
    std::vector<double> values;
    scan.SkipSpace();
    while (!scan.AtEnd()) {
        double value = 0.0;
        if (!scan.Number(value)) {
            // The offset is reported one-based, so a bad first character is character 1.
            throw ShapeError(
                "points", "points has no number at character " + std::to_string(scan.Offset() + 1));
        }
        values.push_back(value);
        scan.SkipSeparator();
    }
    // "1,2 3" gives three numbers and fails here instead of dropping the lone 3.
    if (values.size() % 2 != 0) {
        throw ShapeError("points",
                         "points holds an odd count of numbers, so its last point has no y");
    }
    return values;
}

}  // namespace

// Parses a number with an optional unit after it and scales it to user units; leading space is
// skipped and trailing whitespace trimmed. For example, "2.54cm" becomes 2.54 × 96/2.54 = 96.
// Returns false for an unknown unit or one whose basis is 0, and value may then hold the bare
// number.
bool ParseLength(std::string_view text, const LengthBasis& basis, Axis axis, double& value) {
    NumberScanner scan(text);
    scan.SkipSpace();
    if (!scan.Number(value)) return false;
    std::string_view unit = scan.Rest();
    while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t' || unit.back() == '\n' ||
                             unit.back() == '\r')) {
        unit.remove_suffix(1);
    }
    for (const Unit& known : kUnits) {
        // Absolute units and the bare number are tried first; the comma expression both scales
        // value and returns true.
        if (EqualsIgnoringCase(unit, known.name)) return value *= known.scale, true;
    }
    if (unit == "%") {
        const double w = basis.viewportWidth, h = basis.viewportHeight;
        // A percentage on x takes the viewport width, on y its height, and on any other axis the
        // side of a square with the same diagonal. For 300 × 400 that side is sqrt((90000 +
        // 160000) / 2) ≈ 353.6, so 50% is about 176.8.
        const double whole = axis == Axis::kX ? w : axis == Axis::kY ? h : std::sqrt((w * w + h * h) / 2);
        // An open viewport (either side 0) makes every percentage unreadable, on any axis.
        if (!(w > 0 && h > 0)) return false;
        value = value * whole / 100;
        return true;
    }
    const double size = RelativeUnit(unit, basis);
    if (!(size > 0.0)) return false;  // no such unit, or what it is relative to is open
    value *= size;
    // A huge number times a relative size can overflow to infinity, which counts as a failure.
    return std::isfinite(value);
}

bool IsShape(std::string_view type) {
    return type == "rect" || type == "circle" || type == "ellipse" || type == "line" ||
           type == "polyline" || type == "polygon";
}

// Only the element's own attribute names count. Any type other than the first four is taken as
// polyline or polygon, whose only geometry attribute is points.
bool IsShapeGeometryAttribute(std::string_view type, std::string_view a) {
    if (type == "rect")
        return a == "x" || a == "y" || a == "width" || a == "height" || a == "rx" || a == "ry";
    if (type == "circle") return a == "cx" || a == "cy" || a == "r";
    if (type == "ellipse") return a == "cx" || a == "cy" || a == "rx" || a == "ry";
    if (type == "line") return a == "x1" || a == "y1" || a == "x2" || a == "y2";
    return a == "points";
}

PathGeometry ShapeGeometry(const pugi::xml_node& element, std::string_view type,
                           const LengthBasis& basis) {
    // Every attribute goes through Length, so an unreadable value throws ShapeError out of this
    // function.
    const auto length = [&](const char* name, double fallback, Axis axis) {
        return Length(element, name, fallback, basis, axis);
    };
    // The outline as exact path data, read by the path reader: arcs of 90
    // degrees become one cubic each.
    std::string d;
    if (type == "rect") {
        const double x = length("x", 0, Axis::kX), y = length("y", 0, Axis::kY);
        const double w = length("width", 0, Axis::kX), h = length("height", 0, Axis::kY);
        // A rect whose width or height is 0 or less, whether given or defaulted, draws nothing and
        // yields an empty geometry.
        if (w <= 0 || h <= 0) return {};
        // -1 marks a radius that is not given, and a negative given radius is treated the same
        // way. With rx=5 alone, ry becomes 5 too; with neither given, both stay -1 and the clamp
        // below makes them 0.
        double rx = length("rx", -1, Axis::kX), ry = length("ry", -1, Axis::kY);
        if (rx < 0) rx = ry;  // one radius given: both are it
        if (ry < 0) ry = rx;
        // Radii are capped at half the side, so rx=6 on a rect 10 wide becomes 5 and the two
        // corner arcs meet.
        rx = std::clamp(rx, 0.0, w / 2);
        ry = std::clamp(ry, 0.0, h / 2);
        // Either radius being 0 gives square corners and a four-sided outline without arcs.
        if (rx == 0 || ry == 0) {
            Add(d, "M %.17g %.17g H %.17g V %.17g H %.17g Z", x, y, x + w, y + h, x);
        } else {
            // The rounded outline runs clockwise in y-down coordinates, starting where the
            // top-left corner ends. With x=y=0, w=h=10 and rx=ry=2 it is M 2 0 H 8, then an arc to
            // 10 2, and so on round to 2 0.
            Add(d, "M %.17g %.17g H %.17g ", x + rx, y, x + w - rx);
            Add(d, "A %.17g %.17g 0 0 1 %.17g %.17g ", rx, ry, x + w, y + ry);
            Add(d, "V %.17g ", y + h - ry);
            Add(d, "A %.17g %.17g 0 0 1 %.17g %.17g ", rx, ry, x + w - rx, y + h);
            Add(d, "H %.17g ", x + rx);
            Add(d, "A %.17g %.17g 0 0 1 %.17g %.17g ", rx, ry, x, y + h - ry);
            Add(d, "V %.17g ", y + ry);
            Add(d, "A %.17g %.17g 0 0 1 %.17g %.17g Z", rx, ry, x + rx, y);
        }
    } else if (type == "circle" || type == "ellipse") {
        const double cx = length("cx", 0, Axis::kX), cy = length("cy", 0, Axis::kY);
        double rx = 0, ry = 0;
        if (type == "circle") {
            // A circle's r is a percentage of the normalized diagonal, as Axis::kOther selects in
            // ParseLength.
            rx = ry = length("r", 0, Axis::kOther);
        } else {
            rx = length("rx", -1, Axis::kX);
            ry = length("ry", -1, Axis::kY);
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
        }
        // A radius still 0 or less, such as an ellipse with neither rx nor ry, yields no geometry.
        if (rx <= 0 || ry <= 0) return {};
        // Four quarter arcs start at the rightmost point and pass through the bottom, left and top
        // points, in the same direction as the rect.
        Add(d, "M %.17g %.17g ", cx + rx, cy);
        Add(d, "A %.17g %.17g 0 0 1 %.17g %.17g ", rx, ry, cx, cy + ry);
        Add(d, "A %.17g %.17g 0 0 1 %.17g %.17g ", rx, ry, cx - rx, cy);
        Add(d, "A %.17g %.17g 0 0 1 %.17g %.17g ", rx, ry, cx, cy - ry);
        Add(d, "A %.17g %.17g 0 0 1 %.17g %.17g Z", rx, ry, cx + rx, cy);
    } else if (type == "line") {
        // Unlike the closed shapes, a line has no size check here; its path data is one M followed
        // by one L.
        Add(d, "M %.17g %.17g L %.17g %.17g", length("x1", 0, Axis::kX), length("y1", 0, Axis::kY),
            length("x2", 0, Axis::kX), length("y2", 0, Axis::kY));
    } else {
        // Points has already thrown on an odd count, so values[i + 1] exists for each even i.
        const std::vector<double> values = Points(element);
        if (values.empty()) return {};
        for (std::size_t i = 0; i < values.size(); i += 2) {
            Add(d, i == 0 ? "M %.17g %.17g" : " L %.17g %.17g", values[i], values[i + 1]);
        }
        // Only a polygon is closed. A polyline stays open, and a single point gives a lone M.
        if (type == "polygon") d += " Z";
    }
    // The formatted text goes through the same reader as a path's d, so arcs and closing follow
    // the same rules for shapes as for paths.
    return ParsePathData(d);
}

}  // namespace formats::svg
