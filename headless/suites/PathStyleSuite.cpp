// The path style suite: a path's whole style record, read and written.
#include "headless/HostCore.h"
#include "headless/suites/SuiteList.h"

namespace headless::detail {

using document::Art;

namespace {

// Each Op pairs an operation's name with a flag; both ops here set it true, and each of them runs
// through Fallible.
constexpr Op kGetPathStyle{"PathStyle.GetPathStyle", true};
constexpr Op kSetPathStyle{"PathStyle.SetPathStyle", true};

// FindPath runs first, so an unknown handle reports FindPath's error even when style is null. Only
// after that is a null out-pointer kBadParameterErr. The whole record is copied out in one
// assignment.
HostErr HOSTAPI GetPathStyle(ArtHandle art, PathStyle* style) {
    return Fallible(kGetPathStyle, {}, [&](HostCore& host) -> HostErr {
        Art* path = nullptr;
        if (const HostErr error = host.FindPath(art, &path)) return error;
        if (style == nullptr) return kBadParameterErr;
        *style = path->style;
        return kNoErr;
    });
}

HostErr HOSTAPI SetPathStyle(ArtHandle art, const PathStyle* style) {
    return Fallible(kSetPathStyle, {}, [&](HostCore& host) -> HostErr {
        Art* path = nullptr;
        if (const HostErr error = host.FindPath(art, &path)) return error;
        if (style == nullptr) return kBadParameterErr;
        // Replaces the whole style record at once; to change one field, a caller reads the style,
        // edits it and writes it back.
        path->style = *style;
        return kNoErr;
    });
}

// Listed in the SuiteDef so that FindOp can find these operations by name.
constexpr const Op* kOps[] = {&kGetPathStyle, &kSetPathStyle};

const PathStyleSuite kTable = {&GetPathStyle, &SetPathStyle};

}  // namespace

const SuiteDef kPathStyleSuiteDef{kPathStyleSuite, kPathStyleSuiteVersion, &kTable, kOps};

}  // namespace headless::detail
