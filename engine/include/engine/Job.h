// The run entry point every front end calls: a document's text and the
// options in; the result document and a report out, as data. Stages, in
// order: read the document, find (and weld) joints, run the filter through
// the headless host, check the joints, write the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "document/Joints.h"
#include "document/Topology.h"
#include "engine/FilterRun.h"
#include "engine/JobOptions.h"
#include "formats/Documents.h"

namespace engine {

// What happened where the selected paths meet, as data; Text() and the
// other two word it.
struct JointReport {
    double tolerance = 0.0;  // anchors of different paths this close count as joined
    bool welded = false;     // the weld ran before the filter
    std::size_t joints = 0;  // pairs of joined anchors before the run
    std::size_t moved = 0;   // anchors the weld snapped onto their joint
    std::size_t split = 0;   // joints further apart than the tolerance after the run
    // Anchors on another path's segment, those an anchor was inserted for,
    // and those further from that segment than the tolerance after the run.
    std::size_t tJunctions = 0, tJunctionsJoined = 0, tJunctionsOpened = 0;
    // Segments two paths both draw, and those that parted in the run.
    std::size_t sharedSegments = 0, sharedOpened = 0;
    // Anchors of borders drawn twice joined to the other copy although
    // further apart than the tolerance (up to ten times it), and anchors of
    // slivers where two paths overlapped, made one course.
    std::size_t drawnTwice = 0, slivers = 0;
    std::size_t shifted = 0;   // anchors of copies side by side moved onto the other
    double widestShift = 0.0;  // how far the farthest of them lay off
    std::size_t curves = 0;  // curved segments given the handles of another path's copy
    std::size_t subdivided = 0;  // anchors --subdivide added
    std::size_t facing = 0;      // anchors paired with the side they face, moved as one by the run
    std::size_t facingApart = 0;  // of those, anchors the run moved apart from their group
    double facingWidth = 0.0;     // how far apart facing sides are paired, how small specks are
    std::size_t specks = 0;      // anchors of paths as small, moved whole
    std::vector<document::OpenedPlace> opened;  // the first few, after the run
    // Anchors between the tolerance and ten times it from another path; the
    // tolerance that would join them all; how many the run moved further off.
    std::size_t nearMisses = 0, nearMissesWidened = 0;
    double nearMissWeld = 0.0;
    std::vector<RealPoint> nearMissesAt;  // the first few widened, after the run
    std::vector<std::string> warnings;    // paths the pass left as they were, and why

    // "joints: 12 between selected paths (anchors within 0.02), 2 T-junctions,
    // 30 shared border segments; 3 anchors welded, 2 T-junctions joined, 4
    // anchors of borders drawn twice joined (up to 0.2 apart); the run kept
    // every one", or what it split and opened.
    std::string Text() const;
    // "opened at joint 1.0,2.0; T-junction 3.0,4.0", or empty.
    std::string OpenedText() const;
    // "near misses: 4 anchors lie between 0.02 and 0.2 of another selected
    // path (--weld 0.05 joins them); the run widened 3, at ...", or empty.
    std::string NearMissText() const;
};

struct JobReport {
    uint32_t seed = 0;
    JointReport joints;
    std::string held;                   // what the plug-in left held; empty when nothing
    std::vector<std::string> warnings;  // what the reader left alone, each naming its place

    // The lines `pelvaro COMMAND` prints on stderr after the run, each ending
    // in a newline: what the plug-in left held (if anything), the joints, what
    // opened, the near misses and the joint pass's warnings.
    std::string Lines(std::string_view command) const;
};

// What a stage is doing, for a progress display: phase "reading", "joints",
// "filtering" or "writing"; done and total count the art the plug-in has
// reached while filtering, else both 0.
using ProgressSink = std::function<void(std::string_view phase, std::size_t done,
                                        std::size_t total)>;

struct JobHooks {
    ProgressSink progress;
    HostSetup setup;                 // handed the host before the first message
    std::ostream* trace = nullptr;  // the host's call log, one call a line
};

// One document through the filter.
class Job {
public:
    // Reads text (named fileName in messages) in format; ids select SVG
    // elements. Throws document::InputError for bad input.
    Job(std::string_view text, const std::string& fileName, formats::DocumentFormat format,
        const std::vector<std::string>& ids);

    // Lines about what the reader left alone, each naming the file and place.
    const std::vector<std::string>& warnings() const { return loaded_.warnings(); }

    // Runs the filter with options.seed (which must be set): joints found
    // and, with options.weld, welded; the plug-in driven through the
    // headless host; the joints checked afterwards. Throws JobError when a
    // message fails (the document must then not be written).
    const JobReport& Run(const LoadedPlugin& plugin, const FilterOptions& options,
                         const JobHooks& hooks = {});
    const JobReport& report() const { return report_; }

    formats::LoadedDocument& loaded() { return loaded_; }
    const formats::LoadedDocument& loaded() const { return loaded_; }

private:
    formats::LoadedDocument loaded_;
    JobReport report_;
};

// The whole job in one call, for front ends that hold the text in memory.
struct JobResult {
    std::string output;  // the document in outFormat
    formats::DocumentFormat outFormat = formats::DocumentFormat::kJson;
    JobReport report;
};

// format and outFormat default as the command line's do: by the file's
// name, else by the content; the output in the input's format.
JobResult RunJob(std::string_view text, const std::string& fileName,
                 std::optional<formats::DocumentFormat> format,
                 std::optional<formats::DocumentFormat> outFormat,
                 const std::vector<std::string>& ids, const LoadedPlugin& plugin,
                 const FilterOptions& options, const JobHooks& hooks = {});

}  // namespace engine
