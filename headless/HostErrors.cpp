/*
 * Turns host error codes into readable text. A code whose bits read as four characters is shown
 * quoted; otherwise FourCCText writes it. DescribeHostErr also adds the meaning from kKnown, which
 * it searches in order.
 */
#include "headless/HostErrors.h"

#include <cstdint>
#include <optional>

#include "winres/FourCC.h"

namespace headless {

namespace {

struct Known {
    HostErr code;
    const char* meaning;
};

// Pairs each known code with the words shown after it; a code that is not listed gets no meaning.
constexpr Known kKnown[] = {
    {kStopErr, "cancelled"},
    {kOutOfMemoryErr, "out of memory"},
    {kBadParameterErr, "bad parameter"},
    {kUnknownSuiteErr, "unknown suite"},
    {kSuiteVersionErr, "suite version not available"},
    {kSuiteNotHeldErr, "suite not held"},
    {kBadBlockErr, "not a live memory block"},
    {kBadHandleErr, "not a live memory handle"},
    {kBadArtErr, "not an art object"},
    {kBadDictionaryErr, "not a live dictionary"},
    {kBadArrayErr, "not a live array"},
    {kBadKeyErr, "not a dictionary key"},
    {kNotOwnerErr, "object not owned by the caller"},
    {kRangeErr, "index or count out of range"},
    {kWrongKindErr, "entry of another kind"},
    {kNoEntryErr, "no entry under that key"},
    {kNotPathErr, "art is not a path"},
    {kBadStringErr, "not a live Unicode string"},
    {kBadEncodingErr, "unknown encoding code"},
    {kBadTextErr, "bytes that do not decode in the encoding"},
    {kUnencodableErr, "a character the encoding lacks"},
    {kBadPluginErr, "not this host's plug-in reference"},
    {kBadMenuItemErr, "not a menu item"},
    {kBadMenuGroupErr, "not a menu group"},
    {kNoMenuGroupErr, "no menu group of that name"},
    {kDuplicateGroupErr, "a menu group of that name exists"},
    {kHasSubMenuErr, "the menu item already has a submenu"},
    {kBadFilterErr, "not a registered filter"},
    {kNoCurrentHostErr, "host called outside a message"},
    {kHostInternalErr, "internal host failure"},
};

}  // namespace

std::string DescribeHostErr(HostErr code) {
    // Zero is answered before any four-character conversion.
    if (code == kNoErr) return "0 (no error)";
    const auto bits = static_cast<uint32_t>(code);
    const std::optional<std::string> chars = winres::FourCCChars(bits);
    // A code found in the table gets its meaning in parentheses, as in the code's text followed by
    // " (out of memory)" for kOutOfMemoryErr; the loop returns on the first match.
    const std::string result = chars ? "'" + *chars + "'" : winres::FourCCText(bits);
    for (const Known& known : kKnown) {
        if (known.code == code) return result + " (" + known.meaning + ")";
    }
    return result;
}

// The short form: no meaning is added, and a code that does not read as characters is written as
// its decimal number.
std::string HostErrText(HostErr code) {
    const std::optional<std::string> chars = winres::FourCCChars(static_cast<uint32_t>(code));
    return chars ? "'" + *chars + "'" : std::to_string(code);
}

}  // namespace headless
