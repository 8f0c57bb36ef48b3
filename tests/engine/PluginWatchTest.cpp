// The watch hands a crash to the front end's handler and, without one, leaves
// the process to end as it would unwatched: the library itself ends nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "engine/PluginWatch.h"

#if !defined(_WIN32)
#include <unistd.h>

namespace {

HostErr HOSTAPI Aborts(const char*, const char*, void*) { std::abort(); }

void ExitWithThree(const char* line) {
    const std::size_t length = std::char_traits<char>::length(line);
    if (write(STDERR_FILENO, line, length) < 0) _exit(4);
    _exit(3);
}

void CallWatched(engine::PluginFailureHandler handler) {
    engine::SetPluginFailureHandler(handler);
    engine::WatchedEntry(&Aborts, 0)("SP Interface", "Startup", nullptr);
}

TEST(PluginWatchDeathTest, ACrashGoesToTheHandlerWithTheMessageItStruckIn) {
    EXPECT_EXIT(CallWatched(&ExitWithThree), testing::ExitedWithCode(3),
                "^the plug-in crashed \\(SIGABRT\\) while handling \"SP Interface\"/\"Startup\"$");
}

TEST(PluginWatchDeathTest, WithoutAHandlerTheCrashEndsTheProcessAsUnwatched) {
    EXPECT_EXIT(CallWatched(nullptr), testing::KilledBySignal(SIGABRT), "");
}

}  // namespace

#endif
