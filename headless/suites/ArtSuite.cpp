// The art suite: what kind of art an object is.
#include "headless/HostCore.h"
#include "headless/suites/SuiteList.h"

namespace headless::detail {

using document::Art;

namespace {

constexpr Op kGetArtType{"Art.GetArtType", true};

HostErr HOSTAPI GetArtType(ArtHandle art, int16_t* type) {
    // The call log gets no detail for this operation.
    return Fallible(kGetArtType, {}, [&](HostCore& host) -> HostErr {
        const Art* object = host.FindArt(art);
        // The art is checked before the output pointer, so a bad handle together with a null type
        // gives kBadArtErr.
        if (object == nullptr) return kBadArtErr;
        if (type == nullptr) return kBadParameterErr;
        *type = object->type;
        return kNoErr;
    });
}

constexpr const Op* kOps[] = {&kGetArtType};

const ArtSuite kTable = {&GetArtType};

}  // namespace

const SuiteDef kArtSuiteDef{kArtSuite, kArtSuiteVersion, &kTable, kOps};

}  // namespace headless::detail
