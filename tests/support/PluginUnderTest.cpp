/*
 * Reaches the plug-in the same way whether it is a loadable module or linked into the test binary:
 * compile-time switches pick the entry point, module path and resource source. Resources are read
 * once per process and shared.
 */
#include "support/PluginUnderTest.h"

#include "headless/PluginResources.h"

#if defined(PELVARO_IN_PROCESS)
#include "plugin/PluginMain.h"
#endif

namespace testing_support {

const char* PluginModulePath() {
#if defined(PELVARO_IN_PROCESS)
    return "";
#else
    return PELVARO_MODULE_PATH;
#endif
}

const char* PluginResourceFile() { return PELVARO_RES_FILE; }

std::shared_ptr<const winres::ResourceSource> PluginResources() {
#if defined(PELVARO_IN_PROCESS)
    static const auto resources = headless::ResourcesFromFile(PluginResourceFile());
#else
    static const auto resources = headless::ResourcesForModule(PluginModulePath());
#endif
    return resources;
}

PluginUnderTest::PluginUnderTest() { Reload(); }

PluginUnderTest::~PluginUnderTest() = default;

PluginMainProc PluginUnderTest::entry() const {
#if defined(PELVARO_IN_PROCESS)
    return &PluginMain;
#else
    return module_->entry();
#endif
}

void PluginUnderTest::Reload() {
#if !defined(PELVARO_IN_PROCESS)
    // The old module is released before the new one loads, so it is unloaded in between rather
    // than held twice.
    module_.reset();
    module_ = std::make_unique<headless::PluginModule>(PluginModulePath());
#endif
}

}  // namespace testing_support
