// Points as sortable integers: equal positions give equal keys, and the
// keys sort as the coordinates do (x, then y); and equality of positions.
#pragma once

#include <cstdint>
#include <cstring>

#include "hostinterface/HostInterface.h"

namespace document {

// A float's bits as an unsigned number in the float's order (-0 as 0).
inline uint32_t OrderedBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    if (f == 0.0f) bits = 0;
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Whether p and q are one position, bit for bit but for -0.
inline bool SamePlace(const RealPoint& p, const RealPoint& q) { return p.h == q.h && p.v == q.v; }

inline uint64_t PointKey(const RealPoint& p) {
    return uint64_t{OrderedBits(p.h)} << 32 | OrderedBits(p.v);
}

}  // namespace document
