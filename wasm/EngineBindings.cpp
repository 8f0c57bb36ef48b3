// The engine's JavaScript face (embind): JSON text in, JSON text out. Each
// call runs what the CLI runs (engine::RunJob, the plug-in's own dialog and
// About box); this file only reads the options and words the results.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "document/InputError.h"
#include "engine/DialogDescription.h"
#include "engine/Failure.h"
#include "engine/FilterRun.h"
#include "engine/Job.h"
#include "engine/JobError.h"
#include "engine/JobOptions.h"
#include "engine/PluginInfo.h"

namespace {

using document::InputError;
using nlohmann::json;

// Exposes two JavaScript calls, describe and runJob, each returning a JSON string: "ok" true with
// results, or, when anything throws, "ok" false with a message and an exit status. describe
// gathers the plug-in's About box, its first registered filter and its dialog fields. runJob
// parses the options text, checks every member through Level, Flag and Format into
// engine::FilterOptions, runs the job with progress relayed to Module.onProgress, and words the
// output and the joint counts. Both calls share one LoadedPlugin, built on first use with its
// timeout set to 0. Exit status 2 marks bad input and 1 any other failure.
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

// The plug-in linked into the engine, started fresh for every call.
const engine::LoadedPlugin& Plugin() {
    // A function-local static: built once, on the first call, and the same object is returned to
    // every later call.
    static const engine::LoadedPlugin plugin = [] {
        engine::PluginOptions options;
        options.timeoutSeconds = 0;  // no alarms in a browser
        return engine::LoadedPlugin(options);
    }();
    return plugin;
}

// Checkbox fields carry only a boolean value; number fields add min and max, so the JSON keys
// differ by kind.
json FieldJson(const engine::DialogField& field) {
    json out = {{"param", field.param},
                {"label", field.label},
                {"kind", field.checkbox ? "checkbox" : "number"},
                {"enabled", field.enabled}};
    if (field.checkbox) {
        out["value"] = field.checked;
    } else {
        out["min"] = field.minimum;
        out["max"] = field.maximum;
        out["value"] = field.value;
    }
    return out;
}

// Called only from catch (...) handlers in this file; the message and the badInput choice come
// from engine::CurrentFailure, not from the caught object. badInput gives 2, anything else 1.
json FailureJson() {
    const engine::Failure failure = engine::CurrentFailure();
    return {{"ok", false},
            {"error", failure.message},
            {"exitStatus", failure.badInput ? kExitBadInput : kExitFailed}};
}

std::string Describe() {
    try {
        const engine::LoadedPlugin& plugin = Plugin();
        // The About boxes, the plug-in info and the dialog are fetched in this order, each from
        // the shared plug-in.
        const auto boxes = engine::ShowAbout(plugin);
        const engine::PluginInfo info = engine::ReadPluginInfo(plugin);
        // Guards info.filters.front() below; the JobError thrown here ends up as an ok:false reply
        // through the catch.
        if (info.filters.empty()) throw engine::JobError("the plug-in registered no filter");
        const engine::DialogDescription dialog = engine::DescribeDialog(plugin);
        json fields = json::array();
        for (const engine::DialogField& field : dialog.fields) fields.push_back(FieldJson(field));
        // Only the first About box and the first registered filter are reported.
        return json{{"ok", true},
                    {"about", {{"title", boxes.front().title}, {"text", boxes.front().text}}},
                    {"filter",
                     {{"category", info.filters.front().category},
                      {"title", info.filters.front().title}}},
                    {"dialog", {{"title", dialog.title}, {"fields", fields}}}}
            .dump();
    } catch (...) {
        // Exceptions of every type become a JSON failure reply here instead of crossing into
        // JavaScript.
        return FailureJson().dump();
    }
}

// --- options -------------------------------------------------------------------

[[noreturn]] void BadOption(const std::string& name, const std::string& rule) {
    // Example: BadOption("weld", "must be true or false") throws the text options: "weld" must be
    // true or false.
    throw InputError("options: \"" + name + "\" " + rule);
}

// An absent member and one set to null both yield nullptr, so null means the same as leaving the
// option out.
const json* Member(const json& options, const char* name) {
    const auto found = options.find(name);
    return found == options.end() || found->is_null() ? nullptr : &*found;
}

// A number as the CLI reads its option text: a float within [0, max].
std::optional<float> Level(const json& options, const char* name, float max, const char* rule) {
    const json* value = Member(options, name);
    if (value == nullptr) return std::nullopt;
    // Integers and floats both pass is_number; JSON booleans and strings do not.
    if (!value->is_number()) BadOption(name, std::string("must be a number: ") + rule);
    // The range checks below test the value after it is narrowed to float.
    const auto level = static_cast<float>(value->get<double>());
    // When max is INFINITY the upper test never rejects, so the isfinite test is what refuses an
    // infinite value there.
    if (!std::isfinite(level) || level < 0.0f || level > max) BadOption(name, std::string("is out of range: ") + rule);
    return level;
}

// Only JSON true or false is accepted; 0 or 1 is rejected.
std::optional<bool> Flag(const json& options, const char* name) {
    const json* value = Member(options, name);
    if (value == nullptr) return std::nullopt;
    if (!value->is_boolean()) BadOption(name, "must be true or false");
    return value->get<bool>();
}

// Absent or null yields nullopt and leaves the choice to the engine; any other value, including
// other strings, throws, so no return is needed after BadOption.
std::optional<formats::DocumentFormat> Format(const json& options, const char* name) {
    const json* value = Member(options, name);
    if (value == nullptr) return std::nullopt;
    if (value->is_string() && *value == "svg") return formats::DocumentFormat::kSvg;
    if (value->is_string() && *value == "json") return formats::DocumentFormat::kJson;
    BadOption(name, "must be \"svg\", \"json\" or null");
}

engine::FilterOptions FilterOptionsOf(const json& options) {
    engine::FilterOptions filter;
    // Timeouts are turned off for the filter as well as for the plug-in.
    filter.timeoutSeconds = 0;
    const json* seed = Member(options, "seed");
    // is_number_unsigned refuses negatives and floats such as 1.0 or 1.5; 4294967296 passes it but
    // fails the UINT32_MAX bound, so seed is the only required option.
    if (seed == nullptr || !seed->is_number_unsigned() || seed->get<uint64_t>() > UINT32_MAX) {
        BadOption("seed", "is required: an unsigned 32-bit integer (0 to 4294967295)");
    }
    // The check above guarantees the value fits in 32 bits.
    filter.seed = static_cast<uint32_t>(seed->get<uint64_t>());
    JitterParams& params = filter.params;
    // Each parameter keeps its default from JitterParams when the option is absent or null.
    params.moveRange = Level(options, "moveRange", INFINITY, "the move range must be finite and at least 0")
                           .value_or(params.moveRange);
    const char* grayRule = "a gray percentage lies between 0 and 100";
    params.grayMin = Level(options, "grayMin", 100.0f, grayRule).value_or(params.grayMin);
    params.grayMax = Level(options, "grayMax", 100.0f, grayRule).value_or(params.grayMax);
    // randomFill is stored as an int: true gives 1, false gives 0, absent leaves the default.
    if (const auto fill = Flag(options, "randomFill")) params.randomFill = *fill ? 1 : 0;
    // weld is off unless given as true.
    filter.weld = Flag(options, "weld").value_or(false);
    // The CLI reads --weld TOL as a float and keeps it as a double.
    if (const auto tolerance = Level(options, "tolerance", 1000.0f, "the weld tolerance lies between 0 and 1000"))
        filter.jointTolerance = static_cast<double>(*tolerance);
    // The weld joins T-junctions too: the CLI has no switch for them alone.
    if (const auto join = Flag(options, "joinTJunctions"); join && *join != filter.weld) {
        // Example: weld true with joinTJunctions false throws; an absent or null joinTJunctions is
        // accepted with either weld setting.
        BadOption("joinTJunctions", "must equal \"weld\": the weld joins T-junctions too");
    }
    if (const auto length = Level(options, "subdivide", INFINITY, "the length must be finite and above 0")) {
        // Level already refuses negatives; zero passes it and is refused here, so the length must
        // be strictly positive, e.g. 0.5 is kept as 0.5.
        if (*length <= 0.0f) BadOption("subdivide", "is out of range: the length must be finite and above 0");
        filter.subdivide = static_cast<double>(*length);
    }
    return filter;
}

// --- runJob --------------------------------------------------------------------

// Hands the engine's progress to Module.onProgress(phase, fraction), when set.
engine::ProgressSink ProgressToModule() {
    // The callback is looked up on each progress report, so setting Module.onProgress after the
    // job starts still takes effect.
    return [](std::string_view phase, std::size_t done, std::size_t total) {
        const emscripten::val callback = emscripten::val::module_property("onProgress");
        // A missing or non-function onProgress is ignored without error.
        if (callback.typeOf().as<std::string>() != "function") return;
        // Example: done 3 of total 4 gives 0.75; total 0 gives -1 instead of dividing by zero.
        const double fraction =
            total != 0 ? static_cast<double>(done) / static_cast<double>(total) : -1.0;
        callback(std::string(phase), fraction);
    };
}

std::string RunJob(const std::string& input, const std::string& fileName,
                   const std::string& optionsJson) {
    try {
        json options;
        // The inner try rewords a parse error as an InputError, the same exception type the option
        // checks throw.
        try {
            options = json::parse(optionsJson);
        } catch (const json::parse_error& error) {
            throw InputError(std::string("options: not JSON: ") + error.what());
        }
        // A valid JSON value that is not an object, such as an array or a number, is refused
        // before any member is read.
        if (!options.is_object()) throw InputError("options: must be a JSON object");
        // Filter options are checked first, so a bad seed is reported before a bad format; format
        // and outFormat are read in the call below.
        const engine::FilterOptions filter = FilterOptionsOf(options);
        engine::JobHooks hooks;
        hooks.progress = ProgressToModule();
        const engine::JobResult result =
            engine::RunJob(input, fileName, Format(options, "format"), Format(options, "outFormat"),
                           {}, Plugin(), filter, hooks);
        const engine::JobReport& report = result.report;
        const engine::JointReport& joints = report.joints;
        return json{{"ok", true},
                    {"output", result.output},
                    {"outFormat", result.outFormat == formats::DocumentFormat::kSvg ? "svg" : "json"},
                    {"seed", report.seed},
                    {"report",
                     {{"text", report.Lines("run")},
                      {"tolerance", joints.tolerance},
                      {"welded", joints.welded},
                      {"joints", joints.joints},
                      {"weldedAnchors", joints.moved},
                      {"split", joints.split},
                      {"tJunctions", joints.tJunctions},
                      {"tJunctionsJoined", joints.tJunctionsJoined},
                      {"tJunctionsOpened", joints.tJunctionsOpened},
                      {"sharedSegments", joints.sharedSegments},
                      {"sharedOpened", joints.sharedOpened},
                      {"drawnTwice", joints.drawnTwice},
                      {"slivers", joints.slivers},
                      {"shifted", joints.shifted},
                      {"curvesMadeOne", joints.curves},
                      {"subdivided", joints.subdivided},
                      {"nearMisses", joints.nearMisses},
                      {"nearMissesWidened", joints.nearMissesWidened},
                      {"held", report.held}}},
                    {"warnings", report.warnings}}
            .dump();
    } catch (...) {
        return FailureJson().dump();
    }
}

}  // namespace

// Registers the two calls under the names JavaScript sees; embind maps their std::string arguments
// and results to JavaScript strings.
EMSCRIPTEN_BINDINGS(pelvaro_engine) {
    emscripten::function("describe", &Describe);
    emscripten::function("runJob", &RunJob);
}
