// The dialog manager's basic suite: entries of the plug-in's string lists,
// read from its compiled resources, and the About box, recorded as shown.
#include <cstring>
#include <exception>
#include <string>

#include "headless/HostCore.h"
#include "headless/suites/SuiteList.h"
#include "winres/StringTable.h"

namespace headless::detail {

namespace {

// Not fallible: the call returns nothing, so it cannot be made to fail on request, and anything
// that goes wrong is recorded as a problem instead.
constexpr Op kGetIndexString{"ADMBasic.GetIndexString", false};
constexpr Op kAboutBox{"ADMBasic.AboutBox", false};

// The length of text cut to at most limit bytes without splitting a character.
std::size_t CutLength(const std::string& text, std::size_t limit) {
    // Fits as it is. Otherwise the cut starts at limit and steps back over UTF-8 continuation
    // bytes (10xxxxxx), so it ends where a character starts.
    if (text.size() <= limit) return text.size();
    // text[limit] exists because size > limit. For example, "aé" is 'a', 0xC3, 0xA9; with limit 2,
    // text[2] is 0xA9, a continuation byte, so the length becomes 1.
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0u) == 0x80u) --length;
    return length;
}

void HOSTAPI GetIndexString(PluginRef self, int32_t listId, int32_t index, char* buffer,
                            int32_t bufferSize) {
    // The call log's detail and every problem message below name the list, index and buffer size.
    const std::string detail = "list " + std::to_string(listId) + ", index " +
                               std::to_string(index) + ", " + std::to_string(bufferSize) + " bytes";
    InfallibleVoid(kGetIndexString, detail, [&](HostCore& host) {
        const auto leave = [&](const std::string& why) {
            host.problems.push_back("ADMBasic.GetIndexString (" + detail + "): " + why +
                                    "; the buffer was left as it was");
        };
        // Each refusal below returns before writing, so the plug-in's buffer keeps whatever it
        // held.
        if (self != host.pluginRef) return leave("the plug-in reference is not this host's");
        if (buffer == nullptr || bufferSize <= 0) return leave("no room in the buffer");
        // Entry n of a list is the string with id listId + n.
        const long long id = static_cast<long long>(listId) + index;
        // String ids are 16-bit, so a sum outside 0..0xFFFF names no string. For example, listId
        // 100 and index 5 give id 105.
        if (id < 0 || id > 0xFFFF) return leave("no string has id " + std::to_string(id));
        std::optional<std::string> text;
        try {
            // Reading the resources can throw; the error's text becomes the problem and the buffer
            // is left alone.
            text = winres::FindString(*host.Resources(), static_cast<uint16_t>(id), std::nullopt);
        } catch (const std::exception& error) {
            return leave(error.what());
        }
        if (!text) {
            return leave(host.Resources()->Origin() + " has no string " + std::to_string(id));
        }
        // One byte is kept back for the terminator; a bufferSize of 1 gives length 0, an empty
        // string.
        const std::size_t length = CutLength(*text, static_cast<std::size_t>(bufferSize) - 1);
        std::memcpy(buffer, text->data(), length);
        buffer[length] = '\0';
    });
}

void HOSTAPI AboutBox(const char* title, const char* text) {
    // Only the title goes into the call log's detail.
    InfallibleVoid(kAboutBox, Text(title), [&](HostCore& host) {
        if (title == nullptr || text == nullptr) {
            host.problems.push_back(
                "ADMBasic.AboutBox was given a null title or text; it "
                "showed nothing");
            return;
        }
        // Nothing is displayed; the title and text are recorded for tests to inspect.
        host.aboutBoxes.push_back(AboutBoxRecord{title, text});
    });
}

constexpr const Op* kOps[] = {&kGetIndexString, &kAboutBox};

// The initializer is positional, so the order must follow the members of ADMBasicSuite.
const ADMBasicSuite kTable = {&GetIndexString, &AboutBox};

}  // namespace

const SuiteDef kADMBasicSuiteDef{kADMBasicSuite, kADMBasicSuiteVersion, &kTable, kOps};

}  // namespace headless::detail
