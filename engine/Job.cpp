#include "engine/Job.h"

#include <utility>

#include "formats/FloatText.h"

namespace engine {

std::string JointReport::Text() const {
    const std::string within = formats::FloatText(static_cast<float>(tolerance));
    std::string text = "joints: " + std::to_string(joints) +
                       " between selected paths (anchors within " + within + ")";
    if (welded) text += ", " + std::to_string(moved) + " anchors welded";
    if (split == 0) return text + "; the run kept every one";
    text += "; the run split " + std::to_string(split);
    if (!welded) text += " (--weld " + within + " keeps them joined)";
    return text;
}

std::string JobReport::Lines(std::string_view command) const {
    const std::string prefix = "pelvaro " + std::string(command) + ": ";
    std::string lines;
    if (!held.empty()) lines += prefix + "warning: the plug-in left held: " + held + "\n";
    return lines + prefix + joints.Text() + "\n";
}

Job::Job(std::string_view text, const std::string& fileName, formats::DocumentFormat format,
         const std::vector<std::string>& ids)
    : loaded_(formats::LoadedDocument::Read(text, fileName, format, ids)) {}

const JobReport& Job::Run(const LoadedPlugin& plugin, const FilterOptions& options,
                          const JobHooks& hooks) {
    const auto phase = [&](std::string_view name) {
        if (hooks.progress) hooks.progress(name, 0, 0);
    };
    document::Document& document = loaded_.document();
    report_ = {};
    report_.seed = options.seed.value();
    report_.warnings = loaded_.warnings();

    phase("joints");
    JointReport& joints = report_.joints;
    joints.tolerance = options.jointTolerance;
    joints.welded = options.weld;
    std::vector<document::Joint> found = document::FindJoints(document, options.jointTolerance);
    joints.joints = found.size();
    if (options.weld) joints.moved = document::Weld(document, found);

    phase("filtering");
    const HostSetup setup = [&](headless::Host& host) {
        if (hooks.setup) hooks.setup(host);
        if (hooks.progress) {
            host.OnArtReached([&hooks](std::size_t done, std::size_t total) {
                hooks.progress("filtering", done, total);
            });
        }
    };
    report_.held = RunFilter(document, plugin.entry(), options.params, report_.seed, setup,
                             plugin.resources(), hooks.trace);
    joints.split = document::CountSplit(document, found, options.jointTolerance);
    return report_;
}

JobResult RunJob(std::string_view text, const std::string& fileName,
                 std::optional<formats::DocumentFormat> format,
                 std::optional<formats::DocumentFormat> outFormat,
                 const std::vector<std::string>& ids, const LoadedPlugin& plugin,
                 const FilterOptions& options, const JobHooks& hooks) {
    if (hooks.progress) hooks.progress("reading", 0, 0);
    const formats::DocumentFormat in =
        format ? *format : formats::FormatOf(fileName, std::nullopt, formats::SniffFormat(text));
    Job job(text, fileName, in, ids);
    JobResult result;
    result.report = job.Run(plugin, options, hooks);
    result.outFormat = outFormat.value_or(in);
    if (hooks.progress) hooks.progress("writing", 0, 0);
    result.output = job.loaded().Write(result.outFormat);
    return result;
}

}  // namespace engine
