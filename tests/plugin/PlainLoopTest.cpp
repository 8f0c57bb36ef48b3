// The benchmarks weigh the plug-in against a plain loop; the comparison is
// fair only if the loop does the same work, so its result must be the
// plug-in's bit for bit.
#include <gtest/gtest.h>

#include <cstring>

#include "bench/GridMosaic.h"
#include "bench/PlainLoop.h"
#include "headless/Host.h"
#include "jitter/PositionText.h"
#include "support/Parameters.h"
#include "support/PluginUnderTest.h"

namespace {

// Compares raw bytes rather than values, so 0 and -0, or NaNs with different bits, count as
// different; the segments and the whole style struct are compared with memcmp.
bool SameBits(const document::Document& a, const document::Document& b) {
    if (a.art.size() != b.art.size()) return false;
    for (std::size_t i = 0; i < a.art.size(); ++i) {
        const document::Art& x = a.art[i];
        const document::Art& y = b.art[i];
        if (x.segments.size() != y.segments.size()) return false;
        // data() on an empty vector may be null, so memcmp is skipped when there are no segments.
        if (!x.segments.empty() && std::memcmp(x.segments.data(), y.segments.data(),
                                               x.segments.size() * sizeof(PathSegment)) != 0)
            return false;
        if (std::memcmp(&x.style, &y.style, sizeof x.style) != 0) return false;
    }
    return true;
}

TEST(PlainLoop, MovesAndRecoloursAsThePluginDoesBitForBit) {
    struct Case {
        JitterParams params;
        bench::PositionFormatter format;
    };
    // The first two cases give the same parameters with both position formatters, so the snprintf
    // formatter must produce the plug-in's own text; the third uses range 40 with fill off.
    const Case cases[] = {
        {kDefaultJitterParams, &FormatPositionText},
        {kDefaultJitterParams, &bench::SnprintfPositionText},
        {JitterParams{40.0f, 20.0f, 30.0f, 0}, &FormatPositionText},
    };
    testing_support::PluginUnderTest plugin;
    const document::Document mosaic = bench::GridMosaic(2000);
    for (const Case& c : cases) {
        document::Document byPlugin = mosaic;
        {
            // Run in its own scope, so the host shuts down and is destroyed before the documents
            // are compared.
            testing_support::PluginHost host(byPlugin, 9);
            ASSERT_EQ(host.Startup(plugin.entry()), kNoErr);
            testing_support::SetParameters(host, c.params);
            ASSERT_EQ(host.FilterGo(plugin.entry()), kNoErr);
            host.Shutdown(plugin.entry());
        }
        document::Document byLoop = mosaic;
        // The loop receives the same 9 as the host and the same parameters; matching bits depend
        // on both.
        bench::PlainJitter(byLoop, c.params, 9, c.format);
        // Without this check, two runs that changed nothing would also compare equal.
        EXPECT_FALSE(SameBits(byLoop, mosaic)) << "nothing moved";
        EXPECT_TRUE(SameBits(byLoop, byPlugin)) << "range " << c.params.moveRange;
    }
}

}  // namespace
