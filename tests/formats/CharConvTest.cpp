// The float conversions that builds without float <charconv> use (emscripten)
// must give what the standard ones give here, character for character.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "formats/CharConv.h"

namespace {

// Reference text from std::to_chars in its shortest form; 64 characters hold any float's shortest
// text, so its error code is not checked.
std::string Std(float f) {
    char buffer[64];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, f).ptr};
}

// The same conversion through DragonboxShortestChars, which must also report success.
std::string Dragonbox(float f) {
    char buffer[64];
    const auto result = formats::DragonboxShortestChars(buffer, buffer + sizeof buffer, f);
    EXPECT_EQ(result.ec, std::errc());
    return {buffer, result.ptr};
}

// Reinterprets a bit pattern as a float through memcpy, which stays defined where a pointer cast
// would not.
float FromBits(uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Covers both zeros and powers of ten around where the text may switch to exponent form. Also
// covers the largest float, the smallest normal and subnormal, 2^24, and the infinities and NaN.
TEST(CharConvTest, ShortestTextMatchesTheStandardOnesEdges) {
    const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 100.0f, 1e4f, 1e5f, 123456.0f,
                           1234567.0f, 0.001f, 0.0001f, 1.5e-5f, 249.05f, -1227.2001f,
                           1e10f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 16777216.0f,
                           123456790000.0f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float f : cases) EXPECT_EQ(Dragonbox(f), Std(f)) << "bits of " << Std(f);
}

TEST(CharConvTest, ShortestTextMatchesTheStandardOnesOnRandomBits) {
    std::mt19937 random(20261213);
    // A fixed seed gives the same 200000 patterns on every run, and random bits include NaNs and
    // infinities. ASSERT stops at the first mismatch rather than flooding the log.
    for (int i = 0; i < 200000; ++i) {
        const float f = FromBits(static_cast<uint32_t>(random()));
        ASSERT_EQ(Dragonbox(f), Std(f));
    }
}

TEST(CharConvTest, ShortestTextFailsWhenTheBufferIsShort) {
    char buffer[3];
    // 1234.5 needs six characters, twice the three the buffer has.
    const auto result = formats::DragonboxShortestChars(buffer, buffer + sizeof buffer, 1234.5f);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
}

template <class Float>
void ExpectSameReading(std::string_view text) {
    // Both outputs start at 7, so when neither reader stores a value they still compare equal.
    Float ours = 7, theirs = 7;
    const char* end = text.data() + text.size();
    const auto a = formats::FastFloatFromChars(text.data(), end, ours);
    const auto b = std::from_chars(text.data(), end, theirs);
    EXPECT_EQ(a.ec, b.ec) << text;
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    // A NaN result is only checked to be NaN on both sides; every other result is compared bit for
    // bit, which tells 0 from -0.
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(ours)) << text;
    } else {
        EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << text << ": " << ours << " vs " << theirs;
    }
}

TEST(CharConvTest, ReadingMatchesTheStandardOnes) {
    // Inputs include values past the float and double ranges and underflow to zero. They also
    // include forms such as an empty string, a lone sign, a leading plus or space, hex and a
    // dangling exponent; each text is read both as float and as double.
    const char* texts[] = {"0", "-0", "1", "-1.5", "0.1", "249.05", "1e10", "1E-3", "3.4028235e38",
                           "3.5e38", "1e39", "-1e39", "1e-39", "1e-46", "1e-400", "0e-400",
                           "1.00000005960464477539062", "16777217", "inf", "-infinity", "nan",
                           "+1", "", "-", ".5", "5.", "1e", "1e+", "12abc", "0x10", " 1",
                           "123456789012345678901234567890", "2.2250738585072014e-308",
                           "4.9e-324", "1.7976931348623157e308", "1.8e308"};
    for (const char* text : texts) {
        ExpectSameReading<float>(text);
        ExpectSameReading<double>(text);
    }
}

}  // namespace
