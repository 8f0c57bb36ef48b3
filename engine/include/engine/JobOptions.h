// What a job runs with: the plug-in to drive, the filter's parameters, the
// seed and the treatment of joints. Unset values take the filter's defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "jitter/JitterParams.h"

namespace engine {

// A plug-in message that runs longer than this many seconds is ended.
constexpr unsigned kDefaultTimeoutSeconds = 60;

// The plug-in module to load and how long each of its messages may run.
struct PluginOptions {
    std::optional<std::string> plugin;  // the module to load instead of the one beside the tool
    unsigned timeoutSeconds = kDefaultTimeoutSeconds;
};

// What the filter runs with. Unset values take the filter's defaults.
struct FilterOptions : PluginOptions {
    JitterParams params = kDefaultJitterParams;
    std::optional<uint32_t> seed;
    // Anchors of different selected paths this close count as joined (to
    // each other, or to another path's segment); --weld joins them before
    // the run.
    double jointTolerance = 0.02;
    bool weld = false;
    // Segments longer than this are cut into equal pieces before the run; 0: none.
    double subdivide = 0.0;
};

}  // namespace engine
