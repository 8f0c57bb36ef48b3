// The path suite: a path's segments, read and written in ranges.
#include <algorithm>
#include <cstddef>

#include "headless/HostCore.h"
#include "headless/suites/SuiteList.h"

namespace headless::detail {

using document::Art;
using document::kMaxSegments;

namespace {

constexpr Op kGetPathSegmentCount{"Path.GetPathSegmentCount", true};
constexpr Op kGetPathSegments{"Path.GetPathSegments", true};
constexpr Op kSetPathSegments{"Path.SetPathSegments", true};

// Whether first..first+count lies within the path.
bool InRange(const Art& path, int16_t first, int16_t count) {
    // A negative first or count is refused outright. Both values are widened to size_t, so the
    // comparison with segments.size() is unsigned on both sides. With 10 segments, first 8 and
    // count 2 pass (10 <= 10), and first 8 and count 3 fail. An empty range at the end, first 10
    // and count 0, also passes.
    if (first < 0 || count < 0) return false;
    return static_cast<std::size_t>(first) + static_cast<std::size_t>(count) <=
           path.segments.size();
}

HostErr HOSTAPI GetPathSegmentCount(ArtHandle art, int16_t* count) {
    return Fallible(kGetPathSegmentCount, {}, [&](HostCore& host) -> HostErr {
        Art* path = nullptr;
        if (const HostErr error = host.FindPath(art, &path)) return error;
        if (count == nullptr) return kBadParameterErr;
        // Returns kRangeErr rather than cast a size above kMaxSegments into the int16_t result.
        if (path->segments.size() > static_cast<std::size_t>(kMaxSegments)) return kRangeErr;
        *count = static_cast<int16_t>(path->segments.size());
        return kNoErr;
    });
}

HostErr HOSTAPI GetPathSegments(ArtHandle art, int16_t first, int16_t count,
                                PathSegment* segments) {
    return Fallible(kGetPathSegments, {}, [&](HostCore& host) -> HostErr {
        Art* path = nullptr;
        if (const HostErr error = host.FindPath(art, &path)) return error;
        // The range is checked before the buffer. A bad range gives kRangeErr even when segments
        // is null, and a valid empty range succeeds with a null buffer and copies nothing.
        if (!InRange(*path, first, count)) return kRangeErr;
        if (count > 0 && segments == nullptr) return kBadParameterErr;
        // The begin iterator is safe to form because InRange has already passed.
        const auto begin = path->segments.begin() + first;
        std::copy(begin, begin + count, segments);
        return kNoErr;
    });
}

HostErr HOSTAPI SetPathSegments(ArtHandle art, int16_t first, int16_t count,
                                const PathSegment* segments) {
    return Fallible(kSetPathSegments, {}, [&](HostCore& host) -> HostErr {
        Art* path = nullptr;
        if (const HostErr error = host.FindPath(art, &path)) return error;
        if (!InRange(*path, first, count)) return kRangeErr;
        if (count > 0 && segments == nullptr) return kBadParameterErr;
        // Overwrites existing segments in place and never adds or removes any, so the path's
        // segment count stays the same. Writes past the end were already refused by InRange.
        std::copy(segments, segments + count, path->segments.begin() + first);
        return kNoErr;
    });
}

constexpr const Op* kOps[] = {&kGetPathSegmentCount, &kGetPathSegments, &kSetPathSegments};

// The function pointers go into the PathSuite table in its field order: count, get, set.
const PathSuite kTable = {&GetPathSegmentCount, &GetPathSegments, &SetPathSegments};

}  // namespace

const SuiteDef kPathSuiteDef{kPathSuite, kPathSuiteVersion, &kTable, kOps};

}  // namespace headless::detail
