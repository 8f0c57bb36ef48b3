/*
 * Parses path data text into calls on a PathSink, turning relative coordinates into absolute ones
 * and working out the reflected control points of the smooth curve commands. Scanner walks the
 * text with raw pointers, reading numbers, single-character arc flags and separators.
 * ReadPathGrammar loops over command letters, and repeats a command while numbers follow it. On
 * the first error it stores the byte offset and a message in the fault and returns false; commands
 * read before that have already reached the sink.
 */
#include "formats/svg/PathGrammar.h"

#include <cmath>
#include <system_error>

#include "formats/CharConv.h"

namespace formats::svg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Scanner {
public:
    // The scanner keeps pointers into text and copies nothing, so the viewed characters must
    // outlive it.
    explicit Scanner(std::string_view text) : begin_(text.data()), at_(begin_), end_(begin_ + text.size()) {}

    bool AtEnd() const { return at_ == end_; }
    char Peek() const { return *at_; }
    void Advance() { ++at_; }
    std::size_t Offset() const { return static_cast<std::size_t>(at_ - begin_); }

    void SkipSpace() {
        while (at_ != end_ && IsSpace(*at_)) ++at_;
    }
    // At most one comma is taken, with space on either side, so in "1,,2" the second comma is left
    // and the next number read fails.
    void SkipSeparator() {
        SkipSpace();
        if (at_ != end_ && *at_ == ',') {
            ++at_;
            SkipSpace();
        }
    }
    // Only the first character is checked, so a "-" or "." with no digit after it still counts
    // here. This check decides whether a command repeats, and Number then rejects such a start.
    bool AtNumber() const {
        return at_ != end_ && (IsDigit(*at_) || *at_ == '.' || *at_ == '-' || *at_ == '+');
    }
    // A number as path data writes it; false (and nothing taken) when none
    // starts here or it is out of range, with outOfRange telling which.
    bool Number(double& value, bool& outOfRange) {
        const char* first = at_;
        if (first != end_ && *first == '+') ++first;  // FromChars takes no '+'
        // digits looks past one '-' so that a lone sign or a letter is refused before FromChars
        // runs; for "-.5" it stops on '.', which is allowed.
        const char* digits = first;
        if (digits != end_ && *digits == '-') ++digits;
        if (digits == end_ || !(IsDigit(*digits) || *digits == '.')) return false;
        const auto result = formats::FromChars(first, end_, value);
        // A parse that succeeds yet yields a non-finite value is reported like an out-of-range
        // one, so Number never hands back inf or NaN.
        if (result.ec == std::errc::result_out_of_range || (result.ec == std::errc() && !std::isfinite(value))) {
            outOfRange = true;
            return false;
        }
        if (result.ec != std::errc()) return false;
        // The cursor moves only on success, so a fault offset taken after a failed read points at
        // the start of the bad number.
        at_ = result.ptr;
        return true;
    }
    // Exactly one character is read, so "11" gives two flags with no separator between them.
    bool Flag(bool& value) {
        if (at_ == end_ || (*at_ != '0' && *at_ != '1')) return false;
        value = *at_++ == '1';
        return true;
    }

private:
    const char* begin_;
    const char* at_;
    const char* end_;
};

// The number of numbers each command takes, by its lower-case letter.
int ArgumentCount(char lower) {
    // -1 marks any character that is no command; the caller turns it into a fault.
    switch (lower) {
        case 'm': case 'l': case 't': return 2;
        case 'h': case 'v': return 1;
        case 'c': return 6;
        case 's': case 'q': return 4;
        case 'a': return 7;
        case 'z': return 0;
        default: return -1;
    }
}

}  // namespace

bool ReadPathGrammar(std::string_view data, PathSink& sink, PathGrammarFault& fault) {
    Scanner scan(data);
    const auto fail = [&](std::size_t offset, const char* what) {
        fault = {offset, what};
        return false;
    };
    // start is where the subpath began, for z; lastCubic and lastQuad hold the last absolute
    // second control point so that S and T can reflect it.
    Point current, start, lastCubic, lastQuad;
    char previous = 0;  // the last command, lower case
    scan.SkipSpace();
    if (scan.AtEnd()) return true;
    if (scan.Peek() != 'M' && scan.Peek() != 'm') {
        return fail(scan.Offset(), "path data must begin with M or m");
    }
    while (true) {
        scan.SkipSpace();
        if (scan.AtEnd()) return true;
        const char letter = scan.Peek();
        // Or-ing 0x20 lower-cases an ASCII capital and leaves a small letter alone, so comparing
        // lower with letter then tells whether the command is relative.
        const char lower = static_cast<char>(letter | 0x20);
        const int count = ArgumentCount(lower);
        if (count < 0 || !((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
            // After "M0 0 z 5" the 5 gives the first message, since z takes no numbers and cannot
            // repeat.
            return fail(scan.Offset(), scan.AtNumber() ? "a number where a command letter belongs"
                                                       : "a character that is no command or number");
        }
        const bool relative = letter == lower;
        scan.Advance();
        // Resetting current to start makes a following relative command measure from the subpath's
        // start; setting previous to 'z' stops the next S or T from reflecting.
        if (lower == 'z') {
            sink.ClosePath();
            current = start;
            previous = 'z';
            continue;
        }
        bool first = true;
        // The group repeats while the next token starts a number, so "L1 2 3 4" draws two lines.
        do {
            scan.SkipSpace();
            double v[7];
            bool outOfRange = false;
            for (int i = 0; i < count; ++i) {
                if (i > 0) scan.SkipSeparator();
                bool ok;
                if (lower == 'a' && (i == 3 || i == 4)) {
                    bool flag = false;
                    ok = scan.Flag(flag);
                    v[i] = flag ? 1.0 : 0.0;
                    if (!ok) return fail(scan.Offset(), "an arc flag that is neither 0 nor 1");
                } else {
                    ok = scan.Number(v[i], outOfRange);
                }
                if (!ok) {
                    return fail(scan.Offset(), outOfRange ? "a number out of range"
                                               : scan.AtEnd() ? "a command without all its numbers"
                                                              : "a command without all its numbers");
                }
            }
            // base is read afresh for each group, so from (0,0) "l1 0 1 0" ends at (2,0).
            const Point base = relative ? current : Point{};
            const auto at = [&](int i) { return Point{v[i], v[i + 1]} + base; };
            switch (lower) {
                case 'm':
                    if (first) {
                        current = start = at(0);
                        sink.MoveTo(current);
                        break;
                    }
                    current = at(0);  // pairs after the first are lines
                    sink.LineTo(current);
                    break;
                case 'l':
                    current = at(0);
                    sink.LineTo(current);
                    break;
                case 'h':
                    current = {v[0] + (relative ? current.x : 0.0), current.y};
                    sink.LineTo(current);
                    break;
                case 'v':
                    current = {current.x, v[0] + (relative ? current.y : 0.0)};
                    sink.LineTo(current);
                    break;
                case 'c':
                case 's': {
                    // With current (10,10) and lastCubic (8,6) the reflected point is (12,14);
                    // after any other command the first control point equals current.
                    const Point c0 = lower == 'c' ? at(0)
                                     : (previous == 'c' || previous == 's')
                                         ? current * 2 - lastCubic
                                         : current;
                    const Point c1 = lower == 'c' ? at(2) : at(0);
                    const Point p = lower == 'c' ? at(4) : at(2);
                    sink.CurveTo(c0, c1, p);
                    lastCubic = c1;
                    current = p;
                    break;
                }
                case 'q':
                case 't': {
                    // lastQuad takes the reflected point too, so a run of T commands keeps
                    // reflecting the previous control point.
                    const Point c = lower == 'q' ? at(0)
                                    : (previous == 'q' || previous == 't') ? current * 2 - lastQuad
                                                                           : current;
                    const Point p = lower == 'q' ? at(2) : at(0);
                    sink.QuadTo(c, p);
                    lastQuad = c;
                    current = p;
                    break;
                }
                case 'a': {
                    const Point p = at(5);
                    // Only the endpoint is made absolute; radii and rotation pass through as
                    // written.
                    sink.ArcTo({v[0], v[1], v[2], v[3] != 0.0, v[4] != 0.0}, p);
                    current = p;
                    break;
                }
            }
            previous = lower == 'm' ? (first ? 'm' : 'l') : lower;
            first = false;
            // A comma only separates numbers: before a command letter or at
            // the end it is a fault, where renderers stop drawing.
            scan.SkipSpace();
            if (!scan.AtEnd() && scan.Peek() == ',') {
                // The fault points at the comma itself, since SkipSeparator moves past it; "L1 2,
                // 3 4" passes while "L1 2,z" fails here.
                const std::size_t comma = scan.Offset();
                scan.SkipSeparator();
                if (!scan.AtNumber())
                    return fail(comma, "a comma where no number follows (remove it)");
            }
        } while (scan.AtNumber());
    }
}

}  // namespace formats::svg
