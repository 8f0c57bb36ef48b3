/*
 * Appends a point to path text as a space and h, then a space and v, each formatted through a
 * per-thread FloatTextCache.
 */
#include "formats/PathText.h"

namespace formats {

void AppendPathPoint(const RealPoint& point, std::string& out) {
    static thread_local FloatTextCache recent;
    char text[2 * kFloatTextSize + 2];
    char* end = text;
    *end++ = ' ';
    end = recent.Chars(point.h, end);
    *end++ = ' ';
    end = recent.Chars(point.v, end);
    out.append(text, end);
}

}  // namespace formats
