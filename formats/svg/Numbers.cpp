/*
 * Provides a cursor over SVG number text. Its methods skip spaces and comma separators, match
 * fixed words, and read one finite decimal number. Take and Number advance at_ only when they
 * succeed, so a failed read leaves the position where it was.
 */
#include "formats/svg/Numbers.h"

#include <cmath>

#include "formats/CharConv.h"

namespace formats::svg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void NumberScanner::SkipSpace() {
    while (!AtEnd() && IsSpace(text_[at_])) ++at_;
}

void NumberScanner::SkipSeparator() {
    SkipSpace();
    if (!AtEnd() && text_[at_] == ',') {
        ++at_;
        SkipSpace();
    }
}

bool NumberScanner::Take(std::string_view word) {
    if (Rest().substr(0, word.size()) != word) return false;
    at_ += word.size();
    return true;
}

bool NumberScanner::Number(double& value) {
    std::size_t start = at_;
    // Because at_ moves only on success, a '+' that is not followed by a valid number is not
    // consumed.
    if (start < text_.size() && text_[start] == '+') ++start;  // FromChars takes no '+'
    std::size_t digits = start;
    if (digits < text_.size() && text_[digits] == '-') ++digits;
    // Only digits or a point may begin the number: no "inf", "nan" or hex.
    if (digits >= text_.size() || !(IsDigit(text_[digits]) || text_[digits] == '.')) return false;
    const char* first = text_.data() + start;
    const auto result = formats::FromChars(first, text_.data() + text_.size(), value);
    // A value that overflows to infinity is refused, so callers get only finite numbers.
    if (result.ec != std::errc() || !std::isfinite(value)) return false;
    at_ = static_cast<std::size_t>(result.ptr - text_.data());
    return true;
}

}  // namespace formats::svg
