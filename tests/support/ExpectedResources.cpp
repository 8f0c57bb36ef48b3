/*
 * Loads the expected-resources JSON once and turns it into the values and bytes the plug-in's
 * compiled resources must match. Every function reads the one cached tree. Number lets the
 * description write IDs and styles as plain integers or "0x" strings. The byte builders emit the
 * PiPL, classic dialog template and string block layouts field by field through Bytes.
 */
#include "support/ExpectedResources.h"

#include <fstream>
#include <stdexcept>

#include "winres/DialogTemplate.h"
#include "support/ResourceBytes.h"

namespace testing_support {

const nlohmann::json& ExpectedResources() {
    // The lambda runs on the first call only; if it throws, the static stays uninitialised and the
    // next call tries again.
    static const nlohmann::json values = [] {
        std::ifstream in(PELVARO_EXPECTED_RESOURCES);
        if (!in) throw std::runtime_error(std::string("cannot read ") + PELVARO_EXPECTED_RESOURCES);
        return nlohmann::json::parse(in);
    }();
    return values;
}

uint32_t Number(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<uint32_t>();
    const std::string text = value.get<std::string>();
    // rfind at position 0 tests for the prefix; "0x50000000" parses its tail in base 16 to
    // 1342177280. A string without the prefix is refused, not read as decimal.
    if (text.rfind("0x", 0) != 0) throw std::invalid_argument("not a hexadecimal number: " + text);
    return static_cast<uint32_t>(std::stoul(text.substr(2), nullptr, 16));
}

namespace {

// Any word other than the three known classes throws, so a typo in the description fails the test.
uint16_t ClassAtom(const std::string& name) {
    if (name == "button") return winres::kButtonClass;
    if (name == "edit") return winres::kEditClass;
    if (name == "static") return winres::kStaticClass;
    throw std::invalid_argument("unknown dialog item class: " + name);
}

}  // namespace

std::vector<ExpectedDialogItem> ExpectedDialogItems() {
    std::vector<ExpectedDialogItem> items;
    for (const auto& item : ExpectedResources().at("dialog").at("items")) {
        const auto& rect = item.at("rect");
        items.push_back({static_cast<uint16_t>(Number(item.at("id"))), ClassAtom(item.at("class")),
                         item.at("kind"), item.at("text"), rect.at(0).get<int16_t>(),
                         rect.at(1).get<int16_t>(), rect.at(2).get<int16_t>(),
                         rect.at(3).get<int16_t>(), Number(item.at("style"))});
    }
    return items;
}

std::vector<uint8_t> ExpectedPiplBytes() {
    const auto& pipl = ExpectedResources().at("pipl");
    const auto& properties = pipl.at("properties");
    Bytes bytes;
    // The property count comes from the list itself, so it always matches the properties that
    // follow.
    bytes.U16(Number(pipl.at("version"))).U32(0).U32(static_cast<uint32_t>(properties.size()));
    for (const auto& property : properties) {
        Bytes data;
        // A property with neither code nor int32 is read as text, and at() throws if text is
        // missing as well.
        if (property.contains("code")) {
            data.Code(property.at("code"));
        } else if (property.contains("int32")) {
            data.U32(static_cast<uint32_t>(property.at("int32").get<int32_t>()));
        } else {
            const std::string text = property.at("text");
            data.Padded(text, PiplTextLength(text));
        }
        AddProperty(bytes, property.at("vendor"), property.at("key"), data);
    }
    return bytes.b;
}

std::vector<uint8_t> ExpectedDialogBytes() {
    const auto& dialog = ExpectedResources().at("dialog");
    const auto items = ExpectedDialogItems();
    const auto& rect = dialog.at("rect");
    Bytes bytes;
    bytes.U32(Number(dialog.at("style"))).U32(0).U16(static_cast<uint32_t>(items.size()));
    for (const auto& value : rect) bytes.U16(static_cast<uint16_t>(value.get<int16_t>()));
    bytes.U16(0).U16(0).Str16(dialog.at("caption"));  // no menu, no class
    bytes.U16(Number(dialog.at("pointSize"))).Str16(dialog.at("font"));
    for (const ExpectedDialogItem& item : items) {
        // Each item starts on a four-byte boundary; 0xFFFF marks an ordinal class, and the last
        // zero word is an empty creation-data size.
        bytes.Align4().U32(item.style).U32(0);
        for (int16_t value : {item.x, item.y, item.cx, item.cy})
            bytes.U16(static_cast<uint16_t>(value));
        bytes.U16(item.id).U16(0xFFFF).U16(item.atom).Str16(item.text).U16(0);
    }
    return bytes.b;
}

std::vector<uint8_t> ExpectedStringBlockBytes() {
    // A block holds sixteen counted strings; the list fills the first ones.
    const auto& texts = ExpectedResources().at("strings").at("texts");
    Bytes bytes;
    for (size_t i = 0; i < 16; ++i) {
        // Entries past the list are zero-length, so the block always holds sixteen counts; each
        // byte becomes one 16-bit unit of the same value.
        const std::string text = i < texts.size() ? texts[i].get<std::string>() : std::string();
        bytes.U16(static_cast<uint32_t>(text.size()));
        for (char c : text) bytes.U16(static_cast<uint8_t>(c));
    }
    return bytes.b;
}

}  // namespace testing_support
