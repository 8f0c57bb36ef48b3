/*
 * Runs one job end to end and words its report. Job::Run prepares the topology with the weld
 * tolerance, subdivision and move range, and copies its counts into JointReport. It then runs the
 * filter with progress hooks and moves followers after their leaders. Finally it checks the
 * topology against the result. JointReport renders joints, opened places and near misses as text.
 * JobReport::Lines prefixes each non-empty line with the command. RunJob reads text in the given
 * or detected format, runs the job, and writes in the output format, which defaults to the input
 * format.
 */
#include "engine/Job.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "formats/FloatText.h"

namespace engine {

namespace {

// Uses the singular word only for exactly one, so zero reads "0 T-junctions".
std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One decimal per coordinate: (12.34, 5.06) prints as "12.3,5.1".
std::string Place(const RealPoint& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f,%.1f", static_cast<double>(p.h),
                  static_cast<double>(p.v));
    return text;
}

// A width in six digits: ten tolerances of 0.02 are 0.2, not the float
// just below it.
std::string Width(double width) {
    char text[32];
    // %g also drops trailing zeros, so fifty tolerances of 0.02 print as "1".
    std::snprintf(text, sizeof text, "%g", width);
    return text;
}

std::string Tenfold(double tolerance) { return Width(tolerance * 10.0); }

// The smallest tolerance of two significant digits at least distance.
double RoundedUp(double distance) {
    // Trace for 0.0347: log10 is about -1.46, floor -2, scale 0.001, 34.7 rounds up to 35, giving
    // 0.035. The factor just under one keeps an exact two-digit value such as 0.035 from becoming
    // 0.036 through float error in the division.
    const double scale = std::pow(10.0, std::floor(std::log10(distance)) - 1.0);
    return std::ceil(distance / scale * (1.0 - 1e-9)) * scale;
}

}  // namespace

std::string JointReport::Text() const {
    const std::string within = formats::FloatText(static_cast<float>(tolerance));
    std::string text = "joints: " + std::to_string(joints) +
                       " between selected paths (anchors within " + within + "), " +
                       Plural(tJunctions, "T-junction", "T-junctions") + ", " +
                       Plural(sharedSegments, "shared border segment", "shared border segments");
    // The counts of what the weld changed appear only when the weld ran.
    if (welded) {
        text += "; " + std::to_string(moved) + " anchors welded, " +
                std::to_string(tJunctionsJoined) + " T-junctions joined";
        if (drawnTwice > 0) {
            text += ", " + Plural(drawnTwice, "anchor", "anchors") +
                    " of borders drawn twice joined (up to " + Tenfold(tolerance) + " apart)";
        }
        if (shifted > 0) {
            text += ", " + Plural(shifted, "anchor", "anchors") +
                    " of borders drawn twice side by side moved onto the other copy (up to " +
                    formats::FloatText(static_cast<float>(RoundedUp(widestShift))) + " apart)";
        }
        if (slivers > 0)
            text +=
                ", " + Plural(slivers, "anchor", "anchors") + " of overlapping slivers made one";
        if (curves > 0) {
            text += ", " + Plural(curves, "curved segment", "curved segments") +
                    " given the handles of the other path's copy";
        }
        if (facing > 0) {
            text += ", " + Plural(facing, "anchor", "anchors") +
                    " paired with the side they face under " + Width(facingWidth) +
                    " away, to move as one";
        }
        if (specks > 0) {
            text += ", " + Plural(specks, "anchor", "anchors") + " of specks under " +
                    Width(facingWidth) + " wide moved whole";
        }
    }
    // Without the weld, shifted copies are still reported, with the --weld that would join them.
    if (!welded && shifted > 0) {
        text += ", " + Plural(shifted, "anchor", "anchors") +
                " of borders drawn twice side by side (up to " +
                formats::FloatText(static_cast<float>(RoundedUp(widestShift))) + " apart; --weld " +
                within + " joins them)";
    }
    if (subdivided > 0) text += ", " + std::to_string(subdivided) + " anchors added by --subdivide";
    // The four counts of what the run broke; only when all are zero is every joint reported kept.
    if (split + tJunctionsOpened + sharedOpened + facingApart == 0)
        return text + "; the run kept every one";
    text += "; the run split " + std::to_string(split);
    if (tJunctionsOpened > 0)
        text += ", opened " + Plural(tJunctionsOpened, "T-junction", "T-junctions");
    if (sharedOpened > 0) {
        text +=
            ", opened " + Plural(sharedOpened, "shared border segment", "shared border segments");
    }
    if (facingApart > 0)
        text += ", moved " + Plural(facingApart, "facing anchor", "facing anchors") + " apart";
    // Unwelded, the line suggests the weld at the same tolerance.
    if (!welded) text += " (--weld " + within + " keeps them joined)";
    return text;
}

// For example "opened at joint 1.0,2.0; T-junction 3.5,4.0": each place ends in ';', and the last
// one is dropped.
std::string JointReport::OpenedText() const {
    if (opened.empty()) return {};
    std::string text = "opened at";
    for (const document::OpenedPlace& place : opened) {
        text += place.kind == document::OpenedPlace::Kind::kJoint     ? " joint "
                : place.kind == document::OpenedPlace::Kind::kContact ? " T-junction "
                                                                      : " shared border ";
        text += Place(place.at) + ";";
    }
    // Safe since opened is not empty, so at least one ';' was appended.
    text.pop_back();
    return text;
}

std::string JointReport::NearMissText() const {
    if (nearMisses == 0) return {};
    std::string text = "near misses: " + Plural(nearMisses, "anchor lies", "anchors lie") +
                       " between " + formats::FloatText(static_cast<float>(tolerance)) + " and " +
                       Tenfold(tolerance) + " of another selected path (";
    // Without the weld, those along borders drawn twice are near misses too.
    const bool along = !welded && drawnTwice > 0;
    if (along) {
        text += std::to_string(drawnTwice) + " on borders drawn twice, which --weld " +
                formats::FloatText(static_cast<float>(tolerance)) + " joins; ";
    }
    // nearMissWeld is the largest near-miss distance rounded up, so that weld joins every near
    // miss.
    text += "--weld " + formats::FloatText(static_cast<float>(nearMissWeld)) + " joins " +
            (along ? "them all)" : "them)");
    if (nearMissesWidened == 0) return text + "; the run kept them as near";
    text += "; the run widened " + std::to_string(nearMissesWidened) + ", at";
    for (const RealPoint& at : nearMissesAt) text += " " + Place(at) + ";";
    text.pop_back();
    // nearMissesAt holds only the first few places; ", ..." marks that more were widened.
    if (nearMissesWidened > nearMissesAt.size()) text += ", ...";
    return text;
}

// Held resources come first, then the three joint lines with empty ones skipped, then one line per
// warning, each prefixed "pelvaro <command>: ".
std::string JobReport::Lines(std::string_view command) const {
    const std::string prefix = "pelvaro " + std::string(command) + ": ";
    std::string lines;
    if (!held.empty()) lines += prefix + "warning: the plug-in left held: " + held + "\n";
    for (const std::string& line : {joints.Text(), joints.OpenedText(), joints.NearMissText()}) {
        if (!line.empty()) lines += prefix + line + "\n";
    }
    for (const std::string& warning : joints.warnings)
        lines += prefix + "warning: " + warning + "\n";
    return lines;
}

// The document is read at construction, so a read error leaves no Job.
Job::Job(std::string_view text, const std::string& fileName, formats::DocumentFormat format,
         const std::vector<std::string>& ids)
    : loaded_(formats::LoadedDocument::Read(text, fileName, format, ids)) {}

const JobReport& Job::Run(const LoadedPlugin& plugin, const FilterOptions& options,
                          const JobHooks& hooks) {
    // Progress with counts 0 and 0 names a phase without a count.
    const auto phase = [&](std::string_view name) {
        if (hooks.progress) hooks.progress(name, 0, 0);
    };
    document::Document& document = loaded_.document();
    // The report is cleared so that each Run reports only itself.
    report_ = {};
    // A seed must be set by now; value() throws std::bad_optional_access otherwise, which Failure
    // words as an internal error.
    report_.seed = options.seed.value();
    report_.warnings = loaded_.warnings();

    phase("joints");
    JointReport& joints = report_.joints;
    joints.tolerance = options.jointTolerance;
    joints.welded = options.weld;
    document::TopologyOptions pass;
    pass.tolerance = options.jointTolerance;
    pass.join = options.weld;
    pass.subdivide = options.subdivide;
    // The plug-in's move range bounds how wide slivers and facing pairs may be.
    pass.runMoves = options.params.moveRange;
    document::Topology topology = document::PrepareTopology(document, pass);
    joints.joints = topology.joints.size();
    joints.moved = topology.welded;
    // Contacts on borders drawn twice are counted in drawnTwice; only the rest are T-junctions.
    for (const document::SegmentContact& contact : topology.contacts) {
        if (contact.drawnTwice) continue;
        ++joints.tJunctions;
        joints.tJunctionsJoined += contact.joined ? 1 : 0;
    }
    joints.drawnTwice = topology.drawnTwice;
    joints.slivers = topology.sliverAnchors;
    joints.shifted = topology.shifted;
    joints.widestShift = topology.widestShift;
    joints.curves = topology.curvesMadeOne;
    joints.sharedSegments = topology.shared.size();
    joints.subdivided = topology.subdivided;
    joints.facing = topology.facingAnchors;
    joints.facingWidth = document::FacingWidth(pass);
    joints.specks = topology.speckAnchors;
    joints.nearMisses = topology.nearMisses.size();
    // For distances 0.031 and 0.0347, rounding gives 0.031 and 0.035, so nearMissWeld is 0.035.
    for (const document::NearMiss& miss : topology.nearMisses)
        joints.nearMissWeld = std::max(joints.nearMissWeld, RoundedUp(miss.distance));
    joints.warnings = std::move(topology.warnings);

    phase("filtering");
    // Wraps the caller's setup and adds per-art progress. The callback captures hooks by
    // reference, which is valid because the host it registers with lives only inside RunFilter.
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
    // Followers are moved before the check, so facing anchors are measured as they end up.
    document::FollowLeaders(document, topology.followers);
    // Checked with the tolerance the preparation used.
    const document::TopologyCheck check =
        document::CheckTopology(document, topology, options.jointTolerance);
    joints.split = check.jointsSplit;
    joints.tJunctionsOpened = check.contactsOpened;
    joints.sharedOpened = check.sharedOpened;
    joints.facingApart = check.facingApart;
    joints.opened = check.firstOpened;
    joints.nearMissesWidened = check.nearMissesWidened;
    joints.nearMissesAt = check.firstWidened;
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
    // Output defaults to the format the input was read in.
    result.outFormat = outFormat.value_or(in);
    if (hooks.progress) hooks.progress("writing", 0, 0);
    result.output = job.loaded().Write(result.outFormat);
    return result;
}

}  // namespace engine
