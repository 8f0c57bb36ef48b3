// The plug-in the engine tests run: the module under test, or the linked
// entry point in builds that call the plug-in in-process.
#pragma once

#include "engine/FilterRun.h"

namespace testing_support {

inline const engine::LoadedPlugin& EnginePlugin() {
    engine::PluginOptions options;
#if !defined(PELVARO_IN_PROCESS)
    options.plugin = PELVARO_MODULE_PATH;
#endif
    static const engine::LoadedPlugin plugin(options);
    return plugin;
}

}  // namespace testing_support
