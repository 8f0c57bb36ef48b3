/*
 * The command-line front end. Main sends the first argument to run, demo, about or info, and each
 * command parses its own options, loads the plug-in and answers with an exit status. RunCommand
 * reads one document from a file or standard input and hands it to an engine::Job that runs the
 * plug-in with progress and an optional trace. It then writes the result to standard output or
 * replaces the output file at once. DemoCommand runs the filter on a built-in mosaic, and on a
 * demo drawing with and without the weld, then writes the files into a directory and prints a
 * summary that Summarize draws from the anchors before and after. Both commands run their body
 * inside Guarded with their name.
 */
#include "cli/Commands.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <utility>

#include "cli/DemoDrawing.h"
#include "cli/FileIO.h"
#include "cli/Guarded.h"
#include "cli/MappedFile.h"
#include "cli/Options.h"
#include "cli/PluginCommands.h"
#include "cli/PluginFailure.h"
#include "cli/Progress.h"
#include "document/InputError.h"
#include "document/Mosaic.h"
#include "engine/FilterRun.h"
#include "engine/Job.h"
#include "engine/JobError.h"
#include "formats/DocumentJson.h"
#include "formats/Documents.h"
#include "formats/FloatText.h"
#include "formats/SvgPicture.h"

namespace cli {

using document::BuiltInMosaic;
using document::InputError;
using engine::HostSetup;
using engine::JobError;
using engine::LoadedPlugin;
using engine::RunFilter;
using formats::DocumentFormat;
using formats::FloatText;
using formats::FormatOf;
using formats::SniffFormat;
using formats::SvgDocumentsAvailable;
using formats::WriteDocumentJson;
using formats::WriteSvg;

// Goes to out with exit status kExitOk when help is asked for, and to err with kExitBadInput when
// no command is given at all.
const char* const kUsage =
    "usage: pelvaro <command> [options]\n"
    "\n"
    "Moves every anchor point of the selected paths of a document by a random offset,\n"
    "the same for every anchor at the same position, so that adjoining tiles stay joined,\n"
    "and optionally gives each filled path a random gray. The filter runs as the plug-in\n"
    "module Pelvaro.aip, driven by a headless host.\n"
    "\n"
    "commands:\n"
    "  run IN -o OUT   run the filter on the document IN (SVG or JSON), write OUT\n"
    "  demo [-o DIR]   run the filter on a built-in mosaic, write pictures and documents\n"
    "  about           show the plug-in's About box\n"
    "  info            show what the plug-in declares and registers\n"
    "\n"
    "'pelvaro <command> --help' tells more about each.\n"
    "exit status: 0 done, 1 the plug-in or the output failed, 2 bad input or options\n";

namespace {

// Used only when run gets no --seed. The seed is then printed on stderr, so that the same run can
// be repeated with --seed.
uint32_t PickSeed() {
    std::random_device device;
    return static_cast<uint32_t>(device());
}

// Formats value with digits decimals: Fixed(2.34567, 3) gives "2.346".
std::string Fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// Copies all of standard input. Only a stream failure (badbit) is an error here, so empty input
// comes back as an empty string.
std::string ReadStandardInput() {
    std::ostringstream content;
    content << std::cin.rdbuf();
    if (std::cin.bad()) throw InputError("cannot read the document from standard input");
    return std::move(content).str();
}

// held is the text the filter run returns (report.held in a Job). When it is empty, nothing is
// printed.
void WarnIfHeld(const char* command, const std::string& held, std::ostream& err) {
    if (!held.empty()) {
        err << "pelvaro " << command << ": warning: the plug-in left held: " << held << "\n";
    }
}

}  // namespace

// Pairs art by index and segments by index, up to the shorter list of each, so its numbers only
// mean something when after holds the same paths in the same order as before. largestOffset looks
// at every path's anchors, selected or not; the other counts look only at selected paths. Example:
// four selected squares meeting at one corner put four points under one key. That gives one shared
// position, and it counts as kept only if all four moved to exactly the same point.
RunSummary Summarize(const document::Document& before, const document::Document& after) {
    RunSummary summary;
    // Anchors of the selected paths by position before the run, and where each went.
    std::map<std::pair<float, float>, std::vector<RealPoint>> moved;
    const std::size_t count = std::min(before.art.size(), after.art.size());
    for (std::size_t a = 0; a < count; ++a) {
        const document::Art& was = before.art[a];
        const document::Art& is = after.art[a];
        // Only path art counts; art of any other type is skipped in both documents.
        if (was.type != kPathArt) continue;
        ++summary.paths;
        if (was.selected) ++summary.selectedPaths;
        const std::size_t segments = std::min(was.segments.size(), is.segments.size());
        for (std::size_t s = 0; s < segments; ++s) {
            const RealPoint p = was.segments[s].p;
            const RealPoint q = is.segments[s].p;
            // Computed in double. A move from (0, 0) to (3, 4) gives 5.
            const double offset =
                std::hypot(static_cast<double>(q.h) - p.h, static_cast<double>(q.v) - p.v);
            summary.largestOffset = std::max(summary.largestOffset, offset);
            if (!was.selected) continue;
            ++summary.anchors;
            // Keyed by the exact float pair, so two corners that differ by float noise count as
            // two positions.
            moved[{p.h, p.v}].push_back(q);
        }
    }
    summary.distinctPositions = static_cast<int>(moved.size());
    for (const auto& [position, places] : moved) {
        // A position held by a single anchor is not shared, so it cannot come apart.
        if (places.size() < 2) continue;
        ++summary.sharedPositions;
        bool together = true;
        for (const RealPoint& place : places) {
            // Exact float comparison. Every place must equal the first, otherwise the position
            // counts as split.
            together = together && place.h == places[0].h && place.v == places[0].v;
        }
        if (together) ++summary.sharedKept;
    }
    return summary;
}

// The order matters: parse, read the input, build the Job (which reads the text), free the input,
// load the plug-in, run, then write. Help returns before anything is read.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const HostSetup& setup) {
    return Guarded("run", err, [&] {
        const RunOptions options = ParseRunOptions(args);
        if (options.help) {
            out << UsageOf("run");
            return kExitOk;
        }
        // A lone "-" is standard input. The parser lets it through as the positional argument.
        const bool fromStdin = options.input == "-";
        // Wiped before anything else goes to err, and by unwinding before an error.
        Progress progress("run", ProgressStream(err));
        progress.Phase("reading " + (fromStdin ? std::string("standard input") : options.input));
        // A file is mapped, not copied, and only while it is read (neither
        // reader keeps anything of it), so the run does not hold it.
        std::optional<MappedFile> mapped;
        std::string piped;
        if (fromStdin) {
            piped = ReadStandardInput();
        } else {
            mapped.emplace(options.input);
        }
        // The view points into piped or into the mapping, so it is valid only until mapped is
        // reset below, after the Job has been built from it.
        const std::string_view text = fromStdin ? std::string_view(piped) : mapped->text();
        const std::string inputName = fromStdin ? "<stdin>" : options.input;
        // Standard input passes no name, so only --format or the sniffed content can settle its
        // format. Output to "-" likewise has no name, and falls back to the input's format instead
        // of sniffing.
        const DocumentFormat inFormat =
            FormatOf(fromStdin ? "" : options.input, options.format, SniffFormat(text));
        const DocumentFormat outFormat =
            FormatOf(options.output == "-" ? "" : options.output, options.format, inFormat);
        engine::Job job(text, inputName, inFormat, options.ids);
        formats::LoadedDocument& loaded = job.loaded();
        // An SVG's markup is freed while the filter runs and read again to be
        // written, from a regular file or the text piped in (a FIFO cannot be
        // read twice).
        if (fromStdin || std::filesystem::is_regular_file(options.input)) loaded.SetMarkupAside();
        // Frees the mapping now that the Job has read the text; from here on the run holds no view
        // of the input file.
        mapped.reset();
        // Wipes the progress line so that the warnings below are not written over it.
        progress.Clear();
        for (const std::string& warning : job.warnings()) err << "pelvaro run: " << warning << "\n";

        EndOnPluginFailure("run");
        const LoadedPlugin plugin(options.filter);
        engine::FilterOptions filter = options.filter;
        // An explicit --seed, including 0, is used as given. Only a missing one is picked at
        // random.
        if (!filter.seed) {
            filter.seed = PickSeed();
            err << "seed: " << *filter.seed << "\n";
        }
        // The trace is a log, not a document: written as it comes, kept when
        // the run fails, which is when it helps most.
        std::ofstream trace;
        if (options.trace) {
            // Opened before the run, so that a trace file that cannot be written fails before the
            // plug-in works, and the trace is truncated even if the run then fails.
            trace.open(*options.trace, std::ios::binary | std::ios::trunc);
            if (!trace) throw JobError("cannot write the trace '" + *options.trace + "'");
        }
        engine::JobHooks hooks;
        hooks.setup = setup;
        hooks.trace = options.trace ? &trace : nullptr;
        // A nonzero total reports a fraction; a zero total reports a named phase, with "joints"
        // shown as "finding joints".
        hooks.progress = [&progress](std::string_view phase, std::size_t done, std::size_t total) {
            if (total != 0) {
                progress.Fraction(done, total);
            } else {
                progress.Phase(phase == "joints" ? "finding joints" : std::string(phase));
            }
        };
        const engine::JobReport& report = job.Run(plugin, filter, hooks);
        // Checked only after the run, because stream errors stick: any failed write into the trace
        // during the run shows up here as a failed flush.
        if (options.trace && !trace.flush()) {
            throw JobError("cannot write the trace '" + *options.trace + "'");
        }
        progress.Clear();
        err << report.Lines("run");
        progress.Phase("writing " +
                       (options.output == "-" ? std::string("standard output") : options.output));
        // Only SVG output needs the original markup back; JSON output is written from the loaded
        // document alone. The piped text can be moved here, since nothing reads it afterwards.
        if (loaded.markupSetAside() && outFormat == DocumentFormat::kSvg) {
            loaded.RestoreMarkup(fromStdin ? std::move(piped) : ReadTextFile(options.input));
        }
        if (options.output == "-") {
            loaded.Write(outFormat, out);
            out.flush();
            // out.flush() sets the stream's error state if the bytes could not be delivered, so a
            // closed pipe shows up here and not as a silent success.
            if (!out) throw JobError("cannot write the document to standard output");
        } else {
            // The writer streams straight into the temporary file, so the whole output is never
            // held as one string.
            WriteFileAtomically(options.output,
                                [&](std::ostream& stream) { loaded.Write(outFormat, stream); });
        }
        progress.Finish();
        return kExitOk;
    });
}

// before stays unchanged as the reference for the pictures and the summary; after is the copy the
// filter moves.
int DemoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Guarded("demo", err, [&] {
        const DemoOptions options = ParseDemoOptions(args);
        if (options.help) {
            out << UsageOf("demo");
            return kExitOk;
        }
        const document::Document before = BuiltInMosaic();
        document::Document after = before;
        EndOnPluginFailure("demo");
        const LoadedPlugin plugin(options.filter);
        // Without --seed the demo uses kDemoSeed, so that repeated demos give the same files.
        const uint32_t seed = options.filter.seed.value_or(kDemoSeed);
        const JitterParams& params = options.filter.params;
        WarnIfHeld("demo", RunFilter(after, plugin.entry(), params, seed, {}, plugin.resources()),
                   err);

        namespace fs = std::filesystem;
        const fs::path directory(options.directory);
        std::error_code error;
        // An existing directory is not an error; any other failure ends the demo before a file is
        // written.
        fs::create_directories(directory, error);
        if (error) {
            throw JobError("cannot make the directory '" + options.directory +
                           "': " + error.message());
        }
        // Collected first and written in one loop below, so the list of written paths is reported
        // in this order.
        std::vector<std::pair<std::string, std::string>> files = {
            {"before.svg", WriteSvg(before)},
            {"after.svg", WriteSvg(after)},
            {"before.json", WriteDocumentJson(before)},
            {"after.json", WriteDocumentJson(after)}};
        // The drawing: an SVG as a drawing program saves it, run as it is and
        // with the weld, to show the joints that float noise splits.
        std::string drawingReport;
        // The drawing runs only when SVG documents can be loaded; otherwise just the four mosaic
        // files are written.
        if (SvgDocumentsAvailable()) {
            const std::string drawing = DemoDrawing();
            files.emplace_back("drawing.svg", drawing);
            // Each pass builds a fresh Job from the same drawing text with the same seed, so the
            // plain and the welded result differ only by the weld.
            for (const bool weld : {false, true}) {
                engine::FilterOptions filter = options.filter;
                filter.weld = weld;
                filter.seed = seed;
                engine::Job job(drawing, "drawing.svg", DocumentFormat::kSvg, {});
                const engine::JobReport& report = job.Run(plugin, filter);
                WarnIfHeld("demo", report.held, err);
                // The labels are padded so that the joint texts of both passes line up under each
                // other.
                drawingReport += std::string("  drawing.svg") +
                                 (weld ? " welded:  " : ":         ") + report.joints.Text() +
                                 "\n";
                files.emplace_back(weld ? "drawing-welded.svg" : "drawing-after.svg",
                                   job.loaded().Write(DocumentFormat::kSvg));
            }
        }
        std::string written;
        for (const auto& [name, content] : files) {
            const std::string path = (directory / name).string();
            WriteFileAtomically(path, content);
            written += (written.empty() ? "" : ", ") + path;
        }

        // Covers the built-in mosaic only; the drawing's joints are already in drawingReport.
        const RunSummary summary = Summarize(before, after);
        out << "pelvaro demo: the filter on the built-in mosaic, seed " << seed << "\n"
            << "  range " << FloatText(params.moveRange) << ", gray " << FloatText(params.grayMin)
            << " to " << FloatText(params.grayMax) << " %, fill "
            << (params.randomFill ? "on" : "off") << "\n"
            << "  paths:              " << summary.paths << " (" << summary.selectedPaths
            << " selected)\n"
            << "  anchors:            " << summary.anchors << " (of the selected paths)\n"
            << "  distinct positions: " << summary.distinctPositions << "\n"
            << "  shared positions:   " << summary.sharedPositions
            << ", still shared after: " << summary.sharedKept << "\n"
            << "  largest offset:     " << Fixed(summary.largestOffset, 3)
            << " (at most half the range, " << FloatText(params.moveRange / 2.0f) << ")\n"
            << drawingReport << "  wrote " << written << "\n";
        return kExitOk;
    });
}

// args[0] is the command itself, with no program name before it. Help goes to out with exit status
// 0; a missing or unknown command goes to err with kExitBadInput. Anything starting with '-' is
// reported as an unknown option, not as an unknown command.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kExitBadInput;
    }
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return kExitOk;
    }
    if (command == "run") return RunCommand(rest, out, err);
    if (command == "demo") return DemoCommand(rest, out, err);
    if (command == "about") return AboutCommand(rest, out, err);
    if (command == "info") return InfoCommand(rest, out, err);
    if (!command.empty() && command.front() == '-') {
        err << "pelvaro: unknown option '" << command << "'; see 'pelvaro --help'\n";
    } else {
        err << "pelvaro: unknown command '" << command << "'; see 'pelvaro --help'\n";
    }
    return kExitBadInput;
}

}  // namespace cli
