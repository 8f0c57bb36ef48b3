/*
 * Turns SVG transform text into one Affine matrix, and transform-origin text into a point in user
 * units. ParseTransform walks the text with a NumberScanner. It matches each function name against
 * kKinds, reads the parenthesised numbers, and converts any CSS unit through TakeUnit. After
 * checking the count against the Kind, it builds the matrix with Make. Each new matrix is
 * multiplied on the left of the product so far. By the convention the rotate-about-centre product
 * in Make shows (left factor applied first), later functions act on a point before earlier ones.
 * Errors throw TransformError carrying the text offset to report. ParseTransformOrigin reports
 * failure by returning false instead.
 */
#include "formats/svg/Transform.h"

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "formats/svg/Numbers.h"

namespace formats::svg {

namespace {

// One transform function: its name, the range of numbers it accepts, and whether those numbers are
// angles.
struct Kind {
    std::string_view name;
    // Inclusive bounds on the number count; rotate's 1..3 is narrowed further in ParseTransform,
    // which also refuses exactly 2.
    std::size_t minArgs, maxArgs;
    bool angles;  // its numbers are angles (deg unless a unit says otherwise)
};

// Longer names first: translateX must not be read as translate.
constexpr Kind kKinds[] = {{"matrix", 6, 6, false},     {"translateX", 1, 1, false},
                           {"translateY", 1, 1, false}, {"translate", 1, 2, false},
                           {"scaleX", 1, 1, false},     {"scaleY", 1, 1, false},
                           {"scale", 1, 2, false},      {"rotate", 1, 3, true},
                           {"skewX", 1, 1, true},       {"skewY", 1, 1, true},
                           {"skew", 1, 2, true}};

// For example, 90 gives pi/2 and 180 gives pi.
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Assumes ParseTransform has already checked the number count, since a[0] to a[5] are read
// unchecked. Angles arrive in degrees and lengths in user units. Any name not matched before the
// cos/sin step is treated as rotate.
Affine Make(std::string_view name, const std::vector<double>& a) {
    // Supplies the missing second number: translate(tx) gets ty 0, and scale(s) gets sy = s, so
    // scale(2) is Scale(2, 2).
    const auto second = [&](double fallback) { return a.size() > 1 ? a[1] : fallback; };
    if (name == "matrix") return Affine{a[0], a[1], a[2], a[3], a[4], a[5]};
    if (name == "translate") return Affine::Translate(a[0], second(0.0));
    if (name == "translateX") return Affine::Translate(a[0], 0);
    if (name == "translateY") return Affine::Translate(0, a[0]);
    if (name == "scale") return Affine::Scale(a[0], second(a[0]));
    if (name == "scaleX") return Affine::Scale(a[0], 1);
    if (name == "scaleY") return Affine::Scale(1, a[0]);
    // skewX(45) puts tan(pi/4) = 1 in the third slot, the x-shear term; skewY uses the second slot
    // instead.
    if (name == "skewX") return Affine{1, 0, std::tan(Radians(a[0])), 1, 0, 0};
    if (name == "skewY") return Affine{1, std::tan(Radians(a[0])), 0, 1, 0, 0};
    // skew(ax, ay) puts ax in the x-shear slot and ay in the y-shear slot; skew(30) leaves ay at
    // 0.
    if (name == "skew") return Affine{1, std::tan(Radians(second(0.0))), std::tan(Radians(a[0])), 1, 0, 0};
    const double c = std::cos(Radians(a[0])), s = std::sin(Radians(a[0]));
    const Affine rotate{c, s, -s, c, 0, 0};
    // One number rotates about the origin; otherwise there are three, because ParseTransform
    // refuses two.
    if (a.size() == 1) return rotate;
    // About (cx, cy): move the centre to the origin, rotate, move it back.
    return Affine::Translate(-a[1], -a[2]) * rotate * Affine::Translate(a[1], a[2]);
}

// The unit after a number, in degrees per unit for angles and user units per
// unit for lengths; false for a unit the function does not take.
bool TakeUnit(NumberScanner& scan, bool angle, double& scale) {
    struct Unit {
        std::string_view name;
        double scale;
    };
    // Factors to degrees: 100grad is 90 deg, 1rad is about 57.3 deg, and 0.5turn is 180 deg.
    static constexpr Unit kAngles[] = {{"deg", 1.0}, {"grad", 0.9}, {"rad", 180.0 / std::numbers::pi}, {"turn", 360.0}};
    // CSS absolute lengths at 96 user units per inch: 1in is 96, 1pt is 96/72, 1mm is about 3.78,
    // and Q is a quarter millimetre (101.6 per inch).
    static constexpr Unit kLengths[] = {{"px", 1.0},         {"pt", 96.0 / 72.0}, {"pc", 16.0},
                                        {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54}, {"in", 96.0},
                                        {"Q", 96.0 / 101.6}};
    // Reset first so a bare number leaves the factor at 1.
    scale = 1.0;
    for (const Unit& unit : angle ? std::span<const Unit>(kAngles) : std::span<const Unit>(kLengths)) {
        if (scan.Take(unit.name)) return scale = unit.scale, true;
    }
    // When no known unit follows, the number is accepted as bare only if the next character is not
    // a letter or '%'. So "10)" and "10," pass with factor 1, while "10em" or "10%" is refused.
    const std::string_view rest = scan.Rest();
    return rest.empty() || !((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= 'A' && rest[0] <= 'Z') || rest[0] == '%');
}

}  // namespace

// Empty or all-space text skips the loop and returns the default-constructed Affine, as "none"
// does.
Affine ParseTransform(std::string_view text) {
    Affine result;
    NumberScanner scan(text);
    scan.SkipSpace();
    // "none" must stand alone; "none rotate(5)" throws at the offset just past the space after
    // none.
    if (scan.Take("none")) {
        scan.SkipSpace();
        if (scan.AtEnd()) return result;
        throw TransformError(scan.Offset(), "nothing may follow none");
    }
    // Reused for every function and cleared before each one's numbers.
    std::vector<double> args;
    while (!scan.AtEnd()) {
        // Kept so that unknown-name and wrong-count errors point at the start of the function, not
        // where scanning stopped.
        const std::size_t start = scan.Offset();
        const Kind* kind = nullptr;
        // The first match wins, which is why kKinds lists longer names before their prefixes.
        for (const Kind& k : kKinds) {
            if (scan.Take(k.name)) {
                kind = &k;
                break;
            }
        }
        if (kind == nullptr) {
            throw TransformError(start,
                                 "expected matrix, translate, scale, rotate, skewX or skewY");
        }
        scan.SkipSpace();
        if (!scan.Take("("))
            throw TransformError(scan.Offset(), "expected '(' after " + std::string(kind->name));
        args.clear();
        scan.SkipSpace();
        // Reads numbers until ')'. An empty "()" leaves zero numbers, which every Kind refuses
        // because each minimum is at least 1. Running out of text before ')' fails in Number
        // below.
        while (!scan.Take(")")) {
            // A separator is consumed only between numbers, never before the first one.
            if (!args.empty()) scan.SkipSeparator();
            double value = 0.0, scale = 1.0;
            if (!scan.Number(value))
                throw TransformError(scan.Offset(), "expected a number or ')'");
            // Lengths and angles may carry their CSS units; rotate's centre is a length.
            const bool angle = kind->angles && !(kind->name == "rotate" && !args.empty());
            // For rotate, only the first number is an angle, so rotate(0.25turn, 10mm, 0) stores
            // 90, about 37.8, and 0.
            if (!TakeUnit(scan, angle, scale))
                throw TransformError(scan.Offset(), "a unit " + std::string(kind->name) + " does not take");
            // Stored already converted to degrees or user units, so Make never sees units.
            args.push_back(value * scale);
            scan.SkipSpace();
        }
        // rotate(a, cx) is refused because a centre needs both coordinates. The message then reads
        // "rotate takes 1 or 3 numbers, not 2", and matrix(1,0,0,1,0) gives "matrix takes 6
        // numbers, not 5".
        if (args.size() < kind->minArgs || args.size() > kind->maxArgs ||
            (args.size() == 2 && kind->name == "rotate")) {
            throw TransformError(start,
                                 std::string(kind->name) + " takes " +
                                     (kind->minArgs == kind->maxArgs ? std::to_string(kind->minArgs)
                                      : kind->name == "rotate"       ? "1 or 3"
                                                                     : "1 or 2") +
                                     " numbers, not " + std::to_string(args.size()));
        }
        result = Make(kind->name, args) * result;
        // A separator between functions is optional, so "scale(2)rotate(9)" and "scale(2),
        // rotate(9)" both parse.
        scan.SkipSeparator();
    }
    return result;
}

// Returns false on bad text. Origin.x may already be written when y is what fails. Words are split
// only on space, tab and newline.
bool ParseTransformOrigin(std::string_view text, const LengthBasis& basis, Point& origin) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
        std::size_t end = at;
        while (end < text.size() && !(text[end] == ' ' || text[end] == '\t' || text[end] == '\n')) ++end;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    // Accepts at most three words; x and y come from the first two.
    if (words.empty() || words.size() > 3) return false;
    // A lone word leaves the other axis centred: "left" gives (0, height/2), and "top" becomes
    // "top center" and then, swapped, x = width/2, y = 0.
    if (words.size() == 1) words.push_back("center");
    // A vertical keyword first: the pair is written y x.
    if (words[0] == "top" || words[0] == "bottom" || words[1] == "left" || words[1] == "right") {
        std::swap(words[0], words[1]);
    }
    // Keywords resolve against the viewport size of their axis; anything else goes to ParseLength
    // for that axis.
    const auto value = [&](std::string_view word, Axis axis, double& out) {
        const double whole = axis == Axis::kX ? basis.viewportWidth : basis.viewportHeight;
        if (word == "center") return out = whole / 2, true;
        if (word == (axis == Axis::kX ? "left" : "top")) return out = 0, true;
        if (word == (axis == Axis::kX ? "right" : "bottom")) return out = whole, true;
        return ParseLength(word, basis, axis, out);
    };
    // Short-circuits, so y is not parsed when x fails.
    return value(words[0], Axis::kX, origin.x) && value(words[1], Axis::kY, origin.y);
}

}  // namespace formats::svg
