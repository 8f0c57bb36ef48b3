/*
 * Turns floats into their shortest text that reads back to the same value, and reads float or
 * double text back. When the standard library offers floating-point to_chars and from_chars, the
 * public functions forward to it. Otherwise they use the Dragonbox writer and the fast_float
 * reader below, which copy the standard's results: fixed or scientific, whichever is shorter, and
 * out-of-range input reported with the value left alone. Both fallbacks are always compiled, so
 * they can be called directly.
 */
#include "formats/CharConv.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include <dragonbox/dragonbox.h>
#include <fast_float/fast_float.h>

namespace formats {

namespace {

// Writes text into [first, last) or fails with value_too_large.
std::to_chars_result Put(char* first, char* last, const char* text, std::size_t size) {
    // Nothing is copied when the text does not fit; ptr is last, as std::to_chars reports
    // value_too_large.
    if (static_cast<std::size_t>(last - first) < size) return {last, std::errc::value_too_large};
    std::memcpy(first, text, size);
    return {first + size, std::errc()};
}

// Decimal digits of n, counting 0 as one digit: 12345 gives 5.
int DigitCount(uint32_t n) {
    int count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

}  // namespace

std::to_chars_result DragonboxShortestChars(char* first, char* last, float value) {
    char text[32];
    char* out = text;
    // The sign goes first, so -0, -inf and a NaN with its sign bit set keep their minus.
    if (std::signbit(value)) *out++ = '-';
    if (std::isnan(value)) return Put(first, last, text, static_cast<std::size_t>(
                                          std::copy_n("nan", 3, out) - text));
    if (std::isinf(value)) return Put(first, last, text, static_cast<std::size_t>(
                                          std::copy_n("inf", 3, out) - text));
    if (value == 0.0f) {
        *out++ = '0';
        return Put(first, last, text, static_cast<std::size_t>(out - text));
    }
    // value = digits x 10^exponent, digits the fewest that read back, no trailing zeros.
    const auto decimal = jkj::dragonbox::to_decimal(std::fabs(value));
    char digits[10];
    const int count = DigitCount(decimal.significand);
    uint32_t rest = decimal.significand;
    // Fills the digits from the right: significand 1234 becomes "1234".
    for (int i = count - 1; i >= 0; --i, rest /= 10) digits[i] = static_cast<char>('0' + rest % 10);
    const int exponent = decimal.exponent;
    // Scientific: d[.ddd]e±XX, at least two exponent digits.
    const int scientificExponent = count - 1 + exponent;
    const int exponentDigits = std::max(2, DigitCount(static_cast<uint32_t>(std::abs(scientificExponent))));
    // For 1.5e-7 the digits are "15" with exponent -8: scientific "1.5e-07" is 7 characters, fixed
    // "0.00000015" is 10, so scientific wins.
    const int scientificSize = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    int fixedSize = 0;
    if (exponent >= 0) {
        fixedSize = count + exponent;
    } else if (count + exponent > 0) {
        fixedSize = count + 1;
    } else {
        fixedSize = 2 - exponent;
    }
    // A tie goes to fixed, as std::to_chars does.
    if (fixedSize <= scientificSize) {
        if (exponent >= 0) {
            // An integer: its exact digits, as the standard library prints
            // it, not the shortest digits padded with zeros. Fixed is never
            // chosen past 13 digits, so it fits 64 bits.
            const auto exact = static_cast<uint64_t>(std::fabs(value));
            out = std::to_chars(out, text + sizeof text, exact).ptr;
        } else if (count + exponent > 0) {
            // 12.5 comes as digits "125" with exponent -1: "12", then the point, then "5".
            out = std::copy_n(digits, count + exponent, out);
            *out++ = '.';
            out = std::copy_n(digits + count + exponent, -exponent, out);
        } else {
            *out++ = '0';
            *out++ = '.';
            // For 0.05 the digits are "5" with exponent -2: one zero after the point, then "5".
            out = std::fill_n(out, -(count + exponent), '0');
            out = std::copy_n(digits, count, out);
        }
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy_n(digits + 1, count - 1, out);
        }
        *out++ = 'e';
        *out++ = scientificExponent < 0 ? '-' : '+';
        char exponentText[4];
        const auto written = std::to_chars(exponentText, exponentText + sizeof exponentText,
                                           std::abs(scientificExponent));
        const auto written_size = written.ptr - exponentText;
        // Pads a one-digit exponent to two, as in e+05.
        if (written_size < 2) *out++ = '0';
        out = std::copy(exponentText, written.ptr, out);
    }
    return Put(first, last, text, static_cast<std::size_t>(out - text));
}

template <class Float>
std::from_chars_result FastFloatFromChars(const char* first, const char* last, Float& value) {
    Float parsed = 0;
    const auto result = fast_float::from_chars(first, last, parsed);
    if (result.ec != std::errc()) return {result.ptr, result.ec};
    // fast_float rounds what is out of range to infinity or zero; the standard
    // reports it and leaves value alone.
    const bool infinityWritten = std::isinf(parsed) && [&] {
        const char* p = first;
        if (p != last && *p == '-') ++p;
        return p != last && (*p == 'i' || *p == 'I');
    }();
    bool nonzeroDigit = false;
    // A nonzero digit before the exponent means a value such as 1e-60 underflowed to zero, while
    // "0.000e5" really is zero.
    for (const char* p = first; p != result.ptr && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '1' && *p <= '9') nonzeroDigit = true;
    const bool tooLarge = std::isinf(parsed) && !infinityWritten;
    const bool tooSmall = std::fpclassify(parsed) == FP_ZERO && nonzeroDigit;
    // On out of range the value is left unchanged, but ptr still tells how much was read.
    if (tooLarge || tooSmall) return {result.ptr, std::errc::result_out_of_range};
    value = parsed;
    return {result.ptr, std::errc()};
}

// Instantiated for the two types the FromChars fallbacks read.
template std::from_chars_result FastFloatFromChars(const char*, const char*, float&);
template std::from_chars_result FastFloatFromChars(const char*, const char*, double&);

#if defined(__cpp_lib_to_chars)

std::to_chars_result ShortestChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

#else

std::to_chars_result ShortestChars(char* first, char* last, float value) {
    return DragonboxShortestChars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return FastFloatFromChars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return FastFloatFromChars(first, last, value);
}

#endif

}  // namespace formats
