/*
 * Loads the plug-in and drives one filter run through the headless host. LoadedPlugin holds either
 * the linked-in entry with its built-in resources, or a module loaded from a file. In both cases
 * the entry is wrapped by WatchedEntry with the timeout. RunFilter starts the plug-in, scripts and
 * requests parameters, and runs the filter only if that succeeded. It shuts the plug-in down in
 * every case. CheckAnswer then turns an error code or a problem the host recorded into a JobError.
 */
#include "engine/FilterRun.h"

#include <filesystem>
#include <stdexcept>

#include "engine/ExecutablePath.h"
#include "document/InputError.h"
#include "engine/JobError.h"
#include "engine/ParametersScript.h"
#include "engine/PluginWatch.h"
#include "headless/HostErrors.h"
#include "headless/PluginResources.h"

#if defined(PELVARO_IN_PROCESS)
#include "plugin/PluginMain.h"
#endif
#if defined(PELVARO_EMBEDDED_RESOURCES)
#include "resources/EmbeddedResources.h"
#endif

namespace engine {

using document::InputError;

namespace {

constexpr const char* kModuleFileName = "Pelvaro.aip";

}  // namespace

// The plug-in is expected beside the executable. When that directory is unknown, an InputError
// asks for --plugin.
std::string DefaultPluginPath() {
    const auto directory = ExecutableDirectory();
    if (directory.empty()) {
        throw InputError(
            "cannot find the directory of the running tool, so not the plug-in "
            "beside it; name it with --plugin PATH");
    }
    return (directory / kModuleFileName).string();
}

LoadedPlugin::LoadedPlugin(const PluginOptions& options) {
#if defined(PELVARO_IN_PROCESS)
    // An in-process build uses the linked-in PluginMain only when no --plugin path was given.
    if (!options.plugin) {
        entry_ = WatchedEntry(&PluginMain, options.timeoutSeconds);
        // Linked in: the resources of the plug-in this build compiled.
        try {
#if defined(PELVARO_EMBEDDED_RESOURCES)
            resources_ = headless::ResourcesFromBytes(
                {resources::kPelvaroRes, resources::kPelvaroRes_size}, "Pelvaro.res (built in)");
#else
            resources_ = headless::ResourcesFromFile(PELVARO_IN_PROCESS_RES_FILE);
#endif
        } catch (const headless::PluginRefused& refused) {
            // Rethrown as an InputError so that Failure marks a refused resource file as the
            // user's input.
            throw InputError(refused.what());
        }
        return;
    }
#endif
    // Absolute, so that the loader never searches its own path for a bare name.
    const std::string file =
        options.plugin ? std::filesystem::absolute(*options.plugin).string() : DefaultPluginPath();
    try {
        resources_ = headless::ResourcesForModule(file);
        // Resources are read and the declaration checked before the module is loaded, so a refused
        // plug-in's code is never loaded.
        headless::CheckPluginDeclaration(*resources_);
    } catch (const headless::PluginRefused& refused) {
        throw InputError(std::string(refused.what()) + "; not loading '" + file + "'");
    }
    try {
        module_ = std::make_unique<headless::PluginModule>(file);
    } catch (const std::exception& error) {
        throw InputError(error.what());  // names the module and the loader's reason
    }
    // module_ stays a member so that the module remains loaded for as long as entry_ points into
    // it.
    entry_ = WatchedEntry(module_->entry(), options.timeoutSeconds);
}

// Returns only when the answer is kNoErr and the host recorded no problems. A kNoErr answer with
// problems means the host failed a request the plug-in made. Otherwise the message names the error
// code. Recorded problems are joined with "; also ".
void CheckAnswer(const headless::Host& host, HostErr code, const char* message) {
    const std::vector<std::string>& problems = host.Problems();
    if (code == kNoErr && problems.empty()) return;
    std::string reasons;
    for (const std::string& problem : problems)
        reasons += (reasons.empty() ? "" : "; also ") + problem;
    if (code == kNoErr) {
        throw JobError(
            std::string("the host could not do what the plug-in asked while it handled ") +
            message + ": " + reasons);
    }
    std::string text =
        std::string("the plug-in answered ") + message + " with " + headless::HostErrText(code);
    if (!reasons.empty()) text += " after the host failed it: " + reasons;
    throw JobError(text);
}

// The script is set before the parameters request, so the dialog the plug-in opens is filled and
// confirmed from params.
HostErr PrepareParameters(headless::Host& host, PluginMainProc entry, const JitterParams& params) {
    host.ScriptDialog(ParametersDialogScript(params));
    return host.FilterGetParameters(entry);
}

std::string RunFilter(document::Document& document, PluginMainProc entry,
                      const JitterParams& params, uint32_t seed, const HostSetup& setup,
                      std::shared_ptr<const winres::ResourceSource> resources,
                      std::ostream* trace) {
    headless::Host host(document, seed);
    if (trace != nullptr) host.LogCalls(true);
    host.LoadPlugin(std::move(resources));
    if (setup) setup(host);
    CheckAnswer(host, host.Startup(entry), "\"SP Interface\"/\"Startup\"");
    HostErr code = PrepareParameters(host, entry, params);
    const char* failed = "\"AI Filter\"/\"AI Get Parameters\"";
    // The filter runs only if parameters were accepted; failed names whichever message gave code.
    if (code == kNoErr) {
        code = host.FilterGo(entry);
        failed = "\"AI Filter\"/\"AI Go\"";
    }
    // Shut down after a failed run too, so the plug-in frees what it holds.
    const HostErr shutdown = host.Shutdown(entry);
    if (trace != nullptr) host.WriteCallLog(*trace);
    // The run's answer is checked before the shutdown's, so the run's failure is the one reported.
    CheckAnswer(host, code, failed);
    CheckAnswer(host, shutdown, "\"SP Interface\"/\"Shutdown\"");
    const headless::Holdings held = host.Held();
    // Empty when the plug-in left nothing held; otherwise the host's description of what it holds.
    return held.Empty() ? std::string() : held.Describe();
}

}  // namespace engine
