// CSS selectors (Selectors level 4, the part that matches a static document)
// read from text and matched against the elements of an XML tree: type,
// universal, class, id and attribute selectors, the four combinators, and the
// structural pseudo-classes, :not(), :is(), :where() and :lang().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace formats::svg {

// (ids, classes and the like, types), compared in that order.
struct Specificity {
    int a = 0, b = 0, c = 0;
    friend bool operator<(const Specificity& x, const Specificity& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        return x.c < y.c;
    }
    friend bool operator==(const Specificity& x, const Specificity& y) {
        return x.a == y.a && x.b == y.b && x.c == y.c;
    }
};

struct ComplexSelector;

struct AttributeTest {
    std::string name;      // as the XML writes it: "xlink:href" for [xlink|href]
    char op = 0;           // 0: present; '=', '~', '|', '^', '$', '*'
    std::string value;
    bool ignoreCase = false;
};

struct PseudoClass {
    enum class Kind {
        kNever,  // dynamic (:hover), or a pseudo-element: no element of a file has it
        kRoot, kEmpty, kLink,
        kNthChild, kNthLastChild, kNthOfType, kNthLastOfType,
        kNot, kIs, kLang,
    };
    Kind kind = Kind::kNever;
    int a = 0, b = 0;                     // An+B of the nth kinds
    bool only = false;                    // :only-child, :only-of-type: first and last
    std::vector<ComplexSelector> list;    // :not, :is, :where, and nth-child(... of S)
    std::string lang;
};

struct CompoundSelector {
    std::string type;  // empty: any element
    std::string id;
    std::vector<std::string> classes;
    std::vector<AttributeTest> attributes;
    std::vector<PseudoClass> pseudos;
};

struct ComplexSelector {
    std::vector<CompoundSelector> compounds;  // left to right
    std::vector<char> combinators;            // between compounds: ' ', '>', '+', '~'
    Specificity specificity;
};

// Reads a comma-separated selector list; nullopt when any part of it is not
// a valid selector (the whole rule is then dropped, as a browser drops it).
std::optional<std::vector<ComplexSelector>> ParseSelectorList(std::string_view text);

// True when element matches selector.
bool Matches(const ComplexSelector& selector, const pugi::xml_node& element);

// An element's name as selectors see it: without the svg: prefix.
std::string_view SelectorName(const pugi::xml_node& element);

}  // namespace formats::svg
