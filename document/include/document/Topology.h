// The topology of a map before and after a run: where selected paths meet
// (anchor on anchor, an anchor on another path's segment, a border both paths
// draw), joining what lies within the weld tolerance before the run, cutting
// long segments, and checking afterwards that what met still meets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/Facing.h"
#include "document/Joints.h"
#include "document/Document.h"

namespace document {

struct TopologyOptions {
    double tolerance = 0.02;  // how near counts as meeting
    // Weld anchors and join anchors that lie on another path's segment;
    // without it the document is left as it is (but for subdivide).
    bool join = false;
    double subdivide = 0.0;  // cut segments longer than this into equal pieces; 0: none
    // How far apart the run can move two anchors (its move range): where
    // two paths overlap along courses up to that far apart, the run could
    // turn the overlap into a gap, so such slivers are made one course
    // (at least fifty tolerances wide in any case); facing sides further
    // apart than that (or fifty tolerances) are not paired. 0: not known.
    double runMoves = 0.0;
};

// An anchor within the tolerance of another selected path's segment, away
// from its ends: a T-junction, or an anchor of a border drawn twice.
struct SegmentContact {
    AnchorRef anchor;        // in the document as prepared
    uint32_t art = 0;        // the other path
    uint32_t first = 0;      // its segments the anchor lies on: first, first + 1, ...
    uint32_t count = 0;
    bool joined = false;     // an anchor was inserted there and welded to it
    bool drawnTwice = false;  // further than the tolerance: a border drawn twice that drifted
};

// A segment that two selected paths both draw: the same ends, the same
// course within the tolerance.
struct SharedSegment {
    AnchorRef a, b;  // segment a.segment of path a.art, b.segment of path b.art
    bool reversed = false;  // b runs from a's end to its start
};

// An anchor further than the tolerance from another selected path but
// within ten times it: a larger --weld would join it.
struct NearMiss {
    SegmentContact place;   // the anchor and the other path's segment nearest it
    double distance = 0.0;  // between them, before the run
};

struct Topology {
    std::vector<Joint> joints;             // anchor pairs, in the prepared document
    std::vector<SegmentContact> contacts;
    std::vector<SharedSegment> shared;
    std::size_t welded = 0;       // anchors the weld moved
    std::size_t inserted = 0;     // anchors inserted to join contacts
    // Anchors of borders drawn twice further than the tolerance from the
    // other copy (within ten times it): joined with join, else near misses.
    std::size_t drawnTwice = 0;
    // Anchors of borders drawn twice, one copy shifted against the other
    // (up to fifty tolerances), moved onto the other copy (without join,
    // the pairs that would be); and how far apart the farthest lay.
    std::size_t shifted = 0;
    double widestShift = 0.0;
    // Anchors of slivers, where two paths overlap between two joints, joined
    // to the other path's course.
    std::size_t sliverAnchors = 0;
    // Segments that took the handles of another path's curve between the
    // same two anchors, up to ten tolerances off it.
    std::size_t curvesMadeOne = 0;
    double tolerance = 0.0;  // what the pass took for meeting
    std::size_t subdivided = 0;   // anchors subdivision added
    // Anchors paired with the side they face within fifty tolerances
    // (another filled path, or their own across an inlet or a neck); and
    // the anchors that move by another's offset after the run
    // (FollowLeaders) so that the space between keeps its shape.
    std::size_t facingAnchors = 0;
    std::size_t speckAnchors = 0;  // of filled paths no wider than that, moved whole
    std::vector<Follower> followers;
    std::vector<NearMiss> nearMisses;  // in document order of the anchors
    std::vector<std::string> warnings;      // paths the pass had to leave alone, and why
};

// How many near misses and opened places a report names.
constexpr std::size_t kNamedPlaces = 5;

// How far apart facing sides are paired, and how small a speck is: fifty
// tolerances, or the run's move range where that is less.
double FacingWidth(const TopologyOptions& options);

// Finds where the selected paths of document meet and, as options ask,
// joins and subdivides them in place.
Topology PrepareTopology(document::Document& document, const TopologyOptions& options);

struct OpenedPlace {
    enum class Kind { kJoint, kContact, kSharedSegment } kind;
    RealPoint at{};  // after the run
};

struct TopologyCheck {
    std::size_t jointsSplit = 0;
    std::size_t contactsOpened = 0;
    std::size_t sharedOpened = 0;
    std::vector<OpenedPlace> firstOpened;  // the first few of each kind
    // Anchors paired with a side they face that the run did not move as
    // one with their group (FollowLeaders not applied, or undone).
    std::size_t facingApart = 0;
    // Near misses the run moved further apart by more than the tolerance.
    std::size_t nearMissesWidened = 0;
    std::vector<RealPoint> firstWidened;  // the first few places, each once, after the run
};

// Measures after (the prepared document after the run) against what
// PrepareTopology found: which joints, contacts and shared segments lie
// further apart than tolerance now.
TopologyCheck CheckTopology(const document::Document& after, const Topology& topology,
                            double tolerance);

}  // namespace document
