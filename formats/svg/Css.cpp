/*
 * Reads CSS style sheets and inline style declarations, and resolves which value each requested
 * property of an SVG element gets. StyleSheet::Add strips comments, splits the text into at-rules
 * and rules, and follows @import through the supplied importer. It stores each rule's declarations
 * once in rules_ and files every selector in entries_ under the id, first class or type of its
 * last compound. Matching uses those indexes to pick candidates, tests each with Matches and
 * orders the hits by specificity; Lookup and AllValues then let later and !important declarations
 * win. Cascade layers presentation attributes, sheet values and the style attribute in that order.
 */
#include "formats/svg/Css.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace formats::svg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Folds case by setting bit 0x20, which maps 'A'-'Z' onto 'a'-'z'. Lengths are compared first, so
// "IMPORTANT" equals "important" but "importan" does not.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20);
           });
}

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
    }
    return out;
}

std::string WithoutComments(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    for (std::size_t at = 0; at < css.size();) {
        if (css.compare(at, 2, "/*") == 0) {
            const std::size_t end = css.find("*/", at + 2);
            at = end == std::string_view::npos ? css.size() : end + 2;
            out += ' ';
        } else {
            out += css[at++];
        }
    }
    return out;
}

// The end of the block that opens at text[open] ('{'), past its '}'.
std::size_t BlockEnd(std::string_view text, std::size_t open) {
    // Depth counts braces from the opening one, so a nested block such as an @media body closes
    // only at its matching '}'. With no match the block runs to the end of the text.
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        if (text[at] == '{') ++depth;
        if (text[at] == '}' && --depth == 0) return at + 1;
    }
    return text.size();
}

std::string Shorten(std::string_view text) {
    text = Trim(text);
    // Keeps skip messages short: trimmed text longer than 40 characters becomes its first 37 plus
    // "...", 40 in all.
    return text.size() > 40 ? std::string(text.substr(0, 37)) + "..." : std::string(text);
}

// The presentation attributes: properties an attribute of the same name sets.
bool IsPresentationAttribute(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "alignment-baseline", "baseline-shift", "clip", "clip-path", "clip-rule", "color",
        "color-interpolation", "color-interpolation-filters", "color-rendering", "cursor",
        "direction", "display", "dominant-baseline", "fill", "fill-opacity", "fill-rule", "filter",
        "flood-color", "flood-opacity", "font", "font-family", "font-size", "font-size-adjust",
        "font-stretch", "font-style", "font-variant", "font-weight", "image-rendering",
        "letter-spacing", "lighting-color", "marker-end", "marker-mid", "marker-start", "mask",
        "mix-blend-mode", "opacity", "overflow", "paint-order", "pointer-events", "shape-rendering",
        "stop-color", "stop-opacity", "stroke", "stroke-dasharray", "stroke-dashoffset",
        "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-opacity", "stroke-width",
        "text-anchor", "text-decoration", "text-rendering", "transform-origin", "unicode-bidi",
        "vector-effect", "visibility", "word-spacing", "writing-mode"};
    // A linear search of the fixed list, where names must match exactly, including case.
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

}  // namespace

// Splits on every ';' and keeps each item that has a ':' and whose name and value are both
// non-empty after trimming. A trailing "!important" (any case, spaces allowed after the '!') sets
// important and is cut from the value. For "fill: red ! IMPORTANT; ;x" this gives one declaration:
// fill = red, important.
std::vector<Declaration> ParseDeclarations(std::string_view text) {
    std::vector<Declaration> out;
    std::size_t at = 0;
    // The <= bound lets the last item be read, whether it follows the final ';' or there is no ';'
    // at all; at then steps past text.size() and the loop ends.
    while (at <= text.size()) {
        std::size_t end = text.find(';', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = text.substr(at, end - at);
        const std::size_t colon = item.find(':');
        if (colon != std::string_view::npos) {
            Declaration declaration;
            declaration.name = Trim(item.substr(0, colon));
            std::string_view value = Trim(item.substr(colon + 1));
            const std::size_t bang = value.rfind('!');
            if (bang != std::string_view::npos &&
                EqualsIgnoringCase(Trim(value.substr(bang + 1)), "important")) {
                declaration.important = true;
                value = Trim(value.substr(0, bang));
            }
            declaration.value = value;
            if (!declaration.name.empty() && !value.empty()) out.push_back(declaration);
        }
        at = end + 1;
    }
    return out;
}

namespace {

// The URL of an @import rule's prelude (@import "a.css" or url(a.css)), or
// empty when it has none or names media (which this reader does not match).
std::string ImportUrl(std::string_view prelude) {
    // The caller passes only a prelude that begins with "@import", so substr(7) is in range.
    std::string_view rest = Trim(prelude.substr(7));  // past "@import"
    if (rest.substr(0, 4) == "url(") {
        const std::size_t close = rest.find(')');
        if (close == std::string_view::npos) return {};
        std::string_view url = Trim(rest.substr(4, close - 4));
        rest = Trim(rest.substr(close + 1));
        // A quoted url("a.css") loses its quotes. Any text after the ')', such as a media list,
        // makes the result empty.
        if (url.size() >= 2 && (url[0] == '"' || url[0] == '\'')) url = url.substr(1, url.size() - 2);
        return rest.empty() ? std::string(url) : std::string();
    }
    if (rest.empty() || (rest[0] != '"' && rest[0] != '\'')) return {};
    // The closing quote is the next match of the opening one. Text after it also makes the result
    // empty.
    const std::size_t close = rest.find(rest[0], 1);
    if (close == std::string_view::npos || !Trim(rest.substr(close + 1)).empty()) return {};
    return std::string(rest.substr(1, close - 1));
}

}  // namespace

// depth counts nested imports. At 8 levels an @import is no longer followed and is reported as
// skipped, which also stops sheets that import each other from recursing without end. Every part
// that is not used is appended to skipped as a readable description.
void StyleSheet::Add(std::string_view cssText, std::vector<std::string>& skipped,
                     const Importer& import, int depth) {
    const std::string css = WithoutComments(cssText);
    const std::string_view text(css);
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsSpace(text[at])) ++at;
        if (at >= text.size()) break;
        // The markers "<!--" and "-->" are passed over at the top level of the sheet, as CSS
        // syntax allows.
        if (text.compare(at, 4, "<!--") == 0 || text.compare(at, 3, "-->") == 0) {
            at += text[at] == '<' ? 4 : 3;
            continue;
        }
        const std::size_t open = text.find('{', at);
        if (text[at] == '@') {
            const std::size_t semicolon = text.find(';', at);
            // An at-rule ends at its ';' when that comes before any '{', and otherwise at the end
            // of its block. With neither, both are npos, BlockEnd returns the text size, and the
            // rule runs to the end.
            const std::size_t end = semicolon < open ? semicolon + 1 : BlockEnd(text, open);
            // An @import is followed only when it has a ';' before any block, an importer is set
            // and depth is below 8. If the URL is empty or the importer yields nothing, the rule
            // falls through and is reported as skipped.
            if (semicolon < open && text.compare(at, 7, "@import") == 0 && import && depth < 8) {
                const std::string url = ImportUrl(text.substr(at, semicolon - at));
                const std::optional<std::string> sheet = url.empty() ? std::nullopt : import(url);
                if (sheet) {
                    Add(*sheet, skipped, import, depth + 1);
                    at = end;
                    continue;
                }
            }
            // std::min(open, semicolon) cuts the reported text at whichever of '{' or ';' comes
            // first.
            skipped.push_back("the at-rule '" +
                              Shorten(text.substr(at, std::min(open, semicolon) - at)) + "'");
            at = end;
            continue;
        }
        if (open == std::string_view::npos) {
            skipped.push_back("the text '" + Shorten(text.substr(at)) +
                              "' with no declaration block");
            break;
        }
        const std::size_t end = BlockEnd(text, open);
        const std::string_view prelude = text.substr(at, open - at);
        const std::size_t close = text[end - 1] == '}' ? end - 1 : end;  // unclosed: to the end
        const std::string_view block = text.substr(open + 1, close - open - 1);
        at = end;

        // A list with a selector that is not valid is dropped whole, as a browser drops it.
        auto selectors = ParseSelectorList(prelude);
        if (!selectors) {
            skipped.push_back("the rule '" + Shorten(prelude) + "', whose selector is not valid CSS");
            continue;
        }
        std::vector<RuleDeclaration> declarations;
        for (const Declaration& declaration : ParseDeclarations(block)) {
            // Property names are lowered so that later lookups can compare them exactly; values
            // keep their case.
            std::string name = Lowered(declaration.name);
            // The marker shorthand as its three properties, so that each
            // compares and cascades with what sets them one by one.
            if (name == "marker") {
                for (const char* longhand : {"marker-start", "marker-mid", "marker-end"})
                    declarations.push_back({longhand, std::string(declaration.value), declaration.important});
                continue;
            }
            declarations.push_back({std::move(name), std::string(declaration.value), declaration.important});
        }
        // A rule with no usable declarations is dropped and adds no entries.
        if (declarations.empty()) continue;
        const std::size_t rule = rules_.size();
        rules_.push_back(std::move(declarations));
        // Every selector of the list points at the same rules_ index, so the declarations are
        // stored once for the whole list.
        for (ComplexSelector& selector : *selectors) {
            const std::size_t index = entries_.size();
            const CompoundSelector& last = selector.compounds.back();
            // Each entry is filed under one key of its last compound, tried in the order id, first
            // class, type; an entry with none of these goes to universal_. Matching looks up only
            // the element's own id, classes and type, plus universal_, so an entry is found only
            // through the key it was filed under.
            if (!last.id.empty()) {
                byId_[last.id].push_back(index);
            } else if (!last.classes.empty()) {
                byClass_[last.classes.front()].push_back(index);
            } else if (!last.type.empty()) {
                byType_[last.type].push_back(index);
            } else {
                universal_.push_back(index);
            }
            entries_.push_back({std::move(selector), rule});
        }
    }
}

// Gathers candidate entry indexes from the element's id, each of its classes and its SelectorName,
// plus every universal entry. It then tests each candidate with Matches and keeps those that
// match.
std::vector<const StyleSheet::Entry*> StyleSheet::Matching(const pugi::xml_node& element) const {
    std::vector<const Entry*> found;
    if (entries_.empty()) return found;
    std::vector<std::size_t> candidates;
    const auto lookIn = [&](const auto& map, std::string_view key) {
        if (map.empty()) return;
        const auto it = map.find(std::string(key));
        if (it != map.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    };
    const std::string_view id = element.attribute("id").value();
    if (!id.empty()) lookIn(byId_, id);
    ForEachClass(element.attribute("class").value(), [&](std::string_view c) { lookIn(byClass_, c); });
    lookIn(byType_, SelectorName(element));
    candidates.insert(candidates.end(), universal_.begin(), universal_.end());
    // Sorting and deduplicating means an entry reached through two keys, such as an id and a
    // class, is tested once. Sorting by index also restores the order in which rules were added,
    // which the stable sort below keeps among equal specificities.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (const std::size_t index : candidates) {
        if (Matches(entries_[index].selector, element)) found.push_back(&entries_[index]);
    }
    // Cascade order: specificity, then the order of the rules.
    std::stable_sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) {
        return a->selector.specificity < b->selector.specificity;
    });
    return found;
}

// Walks the matched entries from lowest to highest cascade order and overwrites each requested
// name as it goes, so the last match wins. Once a value is important, only another important
// declaration replaces it. values must hold one item per name and is not reset here; Cascade
// passes a fresh vector.
void StyleSheet::Lookup(const pugi::xml_node& element, std::span<const std::string_view> names,
                        std::span<CascadedValue> values) const {
    for (const Entry* entry : Matching(element)) {
        for (const RuleDeclaration& declaration : rules_[entry->rule]) {
            for (std::size_t n = 0; n < names.size(); ++n) {
                // Names are compared exactly against the lowered names that Add stored.
                if (declaration.name != names[n]) continue;
                if (values[n].important && !declaration.important) continue;
                values[n] = {declaration.value, declaration.important};
            }
        }
    }
}

// Works like Lookup, but for every property the matched rules declare. The std::map keys the
// result by name, so it comes back sorted with one pair per property.
std::vector<std::pair<std::string_view, CascadedValue>> StyleSheet::AllValues(
    const pugi::xml_node& element) const {
    std::map<std::string_view, CascadedValue> values;
    for (const Entry* entry : Matching(element)) {
        for (const RuleDeclaration& declaration : rules_[entry->rule]) {
            CascadedValue& value = values[declaration.name];
            if (value.important && !declaration.important) continue;
            value = {declaration.value, declaration.important};
        }
    }
    return {values.begin(), values.end()};
}

// Builds each requested value from lowest to highest precedence: a presentation attribute (or
// transform), then a non-empty sheet value, then the style attribute, where a non-important
// declaration cannot replace an important one. For fill="red", a sheet rule "fill: blue" and
// style="fill:green", the result is green.
void Cascade(const pugi::xml_node& element, const StyleSheet& sheet,
             std::span<const std::string_view> names, std::span<CascadedValue> values) {
    for (std::size_t n = 0; n < names.size(); ++n) values[n] = {};
    // One pass over the element's few attributes.
    for (const pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        for (std::size_t n = 0; n < names.size(); ++n) {
            // An attribute counts only if it names a requested property and is a presentation
            // attribute or transform; any other attribute, such as x, is ignored.
            if (name != names[n] || (!IsPresentationAttribute(name) && name != "transform")) continue;
            values[n].text = Trim(attribute.value());
        }
    }
    if (!sheet.Empty()) {
        std::vector<CascadedValue> fromSheet(names.size());
        sheet.Lookup(element, names, fromSheet);
        for (std::size_t n = 0; n < names.size(); ++n) {
            // A sheet value replaces the attribute even when it is not important, since rules
            // outrank presentation attributes.
            if (!fromSheet[n].text.empty()) values[n] = fromSheet[n];
        }
    }
    const char* style = element.attribute("style").value();
    if (*style == '\0') return;
    for (const Declaration& declaration : ParseDeclarations(style)) {
        for (std::size_t n = 0; n < names.size(); ++n) {
            // Inline names are compared ignoring case, unlike the lowered names the sheet holds.
            if (!EqualsIgnoringCase(declaration.name, names[n])) continue;
            if (values[n].important && !declaration.important) continue;
            values[n] = {declaration.value, declaration.important};
        }
    }
}

// The single-property form of Cascade, for a caller that already has the sheet's value (for
// example from AllValues), so the sheet is not matched again. The attribute, sheet and style
// layers are applied in the same order as in Cascade.
CascadedValue CascadeWithSheetValue(const pugi::xml_node& element, std::string_view name,
                                    const CascadedValue& fromSheet) {
    CascadedValue value;
    if (IsPresentationAttribute(name) || name == "transform") {
        const pugi::xml_attribute attribute = element.attribute(std::string(name).c_str());
        if (attribute) value.text = Trim(attribute.value());
    }
    if (!fromSheet.text.empty()) value = fromSheet;
    for (const Declaration& declaration : ParseDeclarations(element.attribute("style").value())) {
        if (!EqualsIgnoringCase(declaration.name, name)) continue;
        if (value.important && !declaration.important) continue;
        value = {declaration.value, declaration.important};
    }
    return value;
}

// Gives the fallback for an undeclared property: "inherit" for an inherited property, the listed
// initial value for the non-inherited ones in kInitial, and the word "initial" for any other name,
// including unknown ones.
std::string_view UndeclaredValue(std::string_view name) {
    static constexpr std::string_view kInherited[] = {
        "clip-rule", "color", "color-interpolation", "color-interpolation-filters",
        "color-rendering", "cursor", "direction", "dominant-baseline", "fill", "fill-opacity",
        "fill-rule", "font", "font-family", "font-feature-settings", "font-kerning", "font-size",
        "font-size-adjust", "font-stretch", "font-style", "font-variant", "font-weight",
        "glyph-orientation-horizontal", "glyph-orientation-vertical", "image-rendering",
        "letter-spacing", "line-height", "marker", "marker-end", "marker-mid", "marker-start",
        "paint-order", "pointer-events", "shape-rendering", "stroke", "stroke-dasharray",
        "stroke-dashoffset", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit",
        "stroke-opacity", "stroke-width", "text-anchor", "text-rendering", "visibility",
        "white-space", "word-spacing", "writing-mode"};
    if (std::find(std::begin(kInherited), std::end(kInherited), name) != std::end(kInherited)) {
        return "inherit";
    }
    static constexpr std::pair<std::string_view, std::string_view> kInitial[] = {
        {"display", "inline"},       {"opacity", "1"},           {"transform", "none"},
        {"clip-path", "none"},       {"mask", "none"},           {"filter", "none"},
        {"stop-color", "black"},     {"stop-opacity", "1"},      {"flood-color", "black"},
        {"flood-opacity", "1"},      {"lighting-color", "white"}, {"overflow", "visible"},
        {"mix-blend-mode", "normal"}, {"isolation", "auto"},     {"vector-effect", "none"},
        {"baseline-shift", "baseline"}, {"text-decoration", "none"}, {"unicode-bidi", "normal"},
        {"transform-origin", "0 0"}};
    for (const auto& [property, initial] : kInitial) {
        if (property == name) return initial;
    }
    return "initial";
}

}  // namespace formats::svg
