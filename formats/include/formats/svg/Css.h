// CSS as SVG documents use it: declarations ("fill: red; display: none") and
// the rules of <style> elements, with any selector, matched against the tree.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/svg/Selectors.h"

namespace formats::svg {

struct Declaration {
    std::string_view name;   // trimmed
    std::string_view value;  // trimmed, without "!important"
    bool important = false;
};

// "name: value; ..." as written in a style attribute or a rule's block.
// Declarations without a colon are skipped, as a browser skips them.
std::vector<Declaration> ParseDeclarations(std::string_view text);

// A property's value as the cascade gives it.
struct CascadedValue {
    std::string_view text;  // empty: nothing sets the property
    bool important = false;
};

class StyleSheet {
public:
    // The text of the style sheet a relative URL names, or nullopt when it
    // cannot be read; a sheet's @import rules are read with it.
    using Importer = std::function<std::optional<std::string>(std::string_view url)>;

    // Reads the rules of one style sheet. What it cannot read (other
    // at-rules, invalid selectors) is skipped and described in skipped, one
    // entry each.
    void Add(std::string_view css, std::vector<std::string>& skipped, const Importer& import = {},
             int depth = 0);

    // The values the matching rules give the properties names (lower case),
    // into values: the most specific rule wins, then the latest; important
    // declarations before all others.
    void Lookup(const pugi::xml_node& element, std::span<const std::string_view> names,
                std::span<CascadedValue> values) const;

    // Every property the matching rules set, with the winning value each,
    // sorted by name.
    std::vector<std::pair<std::string_view, CascadedValue>> AllValues(const pugi::xml_node& element) const;

    bool Empty() const { return entries_.empty(); }

private:
    struct RuleDeclaration {
        std::string name, value;
        bool important = false;
    };
    struct Entry {
        ComplexSelector selector;
        std::size_t rule = 0;
    };
    // The entries whose selectors match element, in cascade order.
    std::vector<const Entry*> Matching(const pugi::xml_node& element) const;

    std::vector<std::vector<RuleDeclaration>> rules_;
    std::vector<Entry> entries_;
    // Entries by the most telling part of their rightmost compound, so that
    // an element tries only the selectors that may match it.
    std::unordered_map<std::string, std::vector<std::size_t>> byId_, byClass_, byType_;
    std::vector<std::size_t> universal_;
};

// The values of the properties names (lower case) on element, into values,
// in cascade order: style attribute, style sheet (important first),
// presentation attribute.
void Cascade(const pugi::xml_node& element, const StyleSheet& sheet,
             std::span<const std::string_view> names, std::span<CascadedValue> values);

// The value of property name on element when the style sheet gives it
// fromSheet: the cascade of Cascade with the sheet's part given.
CascadedValue CascadeWithSheetValue(const pugi::xml_node& element, std::string_view name,
                                    const CascadedValue& fromSheet);

// What stands for "no declaration" of property name when written: inherit
// for the properties that inherit, else the property's initial value.
std::string_view UndeclaredValue(std::string_view name);

// Calls visit with each class name in a class attribute.
template <typename Visit>
void ForEachClass(std::string_view classes, Visit visit) {
    std::size_t at = 0;
    while (at < classes.size()) {
        while (at < classes.size() && (classes[at] == ' ' || classes[at] == '\t' ||
                                       classes[at] == '\n' || classes[at] == '\r')) {
            ++at;
        }
        std::size_t end = at;
        while (end < classes.size() && classes[end] != ' ' && classes[end] != '\t' &&
               classes[end] != '\n' && classes[end] != '\r') {
            ++end;
        }
        if (end > at) visit(classes.substr(at, end - at));
        at = end;
    }
}

}  // namespace formats::svg
