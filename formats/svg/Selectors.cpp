/*
 * Parses CSS selector lists and tests them against pugixml element nodes. Parser is a
 * recursive-descent reader over a string_view and an index. List splits on commas, Complex joins
 * compound selectors with combinators, and Compound reads type, id, class, attribute and
 * pseudo-class parts, adding to the enclosing complex selector's specificity as it goes. Matching
 * runs right to left: Matches checks the last compound on the element, MatchesFrom walks parents
 * or earlier siblings for each combinator, and MatchesPseudo recurses into Matches for :not, :is
 * and "of S" lists. Type selectors compare against SelectorName, the name with any prefix before
 * ':' removed.
 */
#include "formats/svg/Selectors.h"

#include <algorithm>
#include <cstring>

namespace formats::svg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Any byte at or above 0x80 counts, so UTF-8 names pass through byte by byte without being
// decoded.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }
// ASCII only, with no locale, so bytes of UTF-8 text are never changed.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Code 0 and anything past U+10FFFF become U+FFFD; otherwise, for example, 0xE9 is written as the
// two bytes 0xC3 0xA9.
void AppendUtf8(unsigned long code, std::string& out) {
    if (code == 0 || code > 0x10FFFF) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class Parser {
public:
    // The parser keeps a view of text and copies nothing, so the text must outlive it.
    explicit Parser(std::string_view text) : s_(text) {}

    // When nested, the list sits inside a pseudo-class's parentheses: a ')' ends it and is left
    // for Pseudo to consume, and depth_ counts how deep the call is. At top level only the end of
    // text ends it.
    std::optional<std::vector<ComplexSelector>> List(bool nested) {
        // Selectors nested past any real use (:not(:not(...))) are refused
        // before they run deep on the stack.
        if (nested && ++depth_ > kMaxNesting) return std::nullopt;
        std::vector<ComplexSelector> list;
        while (true) {
            SkipSpace();
            ComplexSelector selector;
            // An empty entry, as in "a,,b" or a trailing "a,", fails here because Complex needs at
            // least one compound.
            if (!Complex(selector)) return std::nullopt;
            list.push_back(std::move(selector));
            SkipSpace();
            if (AtEnd() || (nested && Peek() == ')')) {
                if (nested) --depth_;
                return list;
            }
            if (Peek() != ',') return std::nullopt;
            ++i_;
        }
    }
    bool AtEnd() const { return i_ >= s_.size(); }

private:
    // Past the end Peek gives '\0', so lookahead such as Peek(1) needs no bounds check.
    char Peek(std::size_t ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(s_[i_])) ++i_;
    }
    // A leading '-' starts an identifier only when a name character, a second '-' or an escape
    // follows, so "-x" and "--x" qualify and "-1" does not.
    bool AtIdent() const {
        const char c = Peek();
        if (IsNameStart(c) || c == '\\') return true;
        return c == '-' && (IsNameStart(Peek(1)) || Peek(1) == '-' || Peek(1) == '\\');
    }
    // An identifier with its escapes resolved.
    bool Ident(std::string& out) {
        out.clear();
        if (!AtIdent()) return false;
        while (!AtEnd()) {
            const char c = s_[i_];
            if (c == '\\') {
                ++i_;
                // A backslash as the last character fails the identifier.
                if (AtEnd()) return false;
                std::size_t hex = 0;
                unsigned long code = 0;
                // Up to six hex digits form one code point, and one following space belongs to the
                // escape: "\31 a" yields "1a".
                while (hex < 6 && std::isxdigit(static_cast<unsigned char>(Peek()))) {
                    const char h = Lower(s_[i_++]);
                    code = code * 16 + static_cast<unsigned long>(h <= '9' ? h - '0' : h - 'a' + 10);
                    ++hex;
                }
                if (hex > 0) {
                    AppendUtf8(code, out);
                    if (!AtEnd() && IsSpace(Peek())) ++i_;
                } else {
                    // Any other escaped character is taken literally, so "\." puts a dot into a
                    // class name.
                    out += s_[i_++];
                }
            } else if (IsNameChar(c)) {
                out += c;
                ++i_;
            } else {
                break;
            }
        }
        return true;
    }
    // Precondition: Peek is the opening quote. A backslash keeps the next character literally,
    // without hex decoding, and a string with no closing quote fails.
    bool String(std::string& out) {
        const char quote = Peek();
        ++i_;
        out.clear();
        while (!AtEnd() && s_[i_] != quote) {
            if (s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;
            out += s_[i_++];
        }
        if (AtEnd()) return false;
        ++i_;
        return true;
    }

    // Whitespace becomes a descendant combinator only if a compound follows. Before the end, a ','
    // or a ')', the cursor is put back to before the space. With no space skipped and no '>', '+'
    // or '~', the selector ends where the compound stopped.
    bool Complex(ComplexSelector& selector) {
        CompoundSelector compound;
        if (!Compound(compound, selector.specificity)) return false;
        selector.compounds.push_back(std::move(compound));
        while (true) {
            const std::size_t before = i_;
            SkipSpace();
            char combinator = ' ';
            if (Peek() == '>' || Peek() == '+' || Peek() == '~') {
                combinator = s_[i_++];
                SkipSpace();
            } else if (i_ == before || AtEnd() || Peek() == ',' || Peek() == ')') {
                i_ = before;
                return true;
            }
            CompoundSelector next;
            if (!Compound(next, selector.specificity)) return false;
            selector.combinators.push_back(combinator);
            selector.compounds.push_back(std::move(next));
        }
    }

    // Returns false when nothing was read, so a selector starting with a combinator fails. A type
    // adds to c, an id to a, and each class or attribute test to b; '*' adds nothing.
    bool Compound(CompoundSelector& compound, Specificity& specificity) {
        bool any = false;
        std::string name;
        // A type or *, with an optional namespace prefix (ns|type, *|type, |type).
        if (Peek() == '*' || AtIdent() || Peek() == '|') {
            std::string first;
            bool star = false;
            if (Peek() == '*') {
                ++i_;
                star = true;
            } else if (Peek() != '|') {
                Ident(first);
            }
            // The namespace prefix is dropped and only the part after '|' is kept: "svg|rect"
            // tests type rect, while "ns|*" and "*|*" test no type. A '|' followed by '=' is no
            // prefix separator.
            if (Peek() == '|' && Peek(1) != '=') {
                ++i_;
                star = false;
                first.clear();
                if (Peek() == '*') {
                    ++i_;
                    star = true;
                } else if (!Ident(first)) {
                    return false;
                }
            }
            if (!star) {
                compound.type = first;
                ++specificity.c;
            }
            any = true;
        }
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '#') {
                ++i_;
                if (!Ident(name) && !Digits(name)) return false;
                compound.id = name;
                ++specificity.a;
            } else if (c == '.') {
                ++i_;
                if (!Ident(name)) return false;
                compound.classes.push_back(name);
                ++specificity.b;
            } else if (c == '[') {
                ++i_;
                AttributeTest test;
                if (!Attribute(test)) return false;
                compound.attributes.push_back(std::move(test));
                ++specificity.b;
            } else if (c == ':') {
                ++i_;
                PseudoClass pseudo;
                if (Peek() == ':') {  // a pseudo-element: no element is one
                    ++i_;
                    if (!Ident(name)) return false;
                    // The pseudo-element's name and any parenthesised arguments are consumed and
                    // counted in c.
                    SkipArguments();
                    ++specificity.c;
                } else if (!Pseudo(pseudo, specificity)) {
                    return false;
                }
                compound.pseudos.push_back(std::move(pseudo));
            } else {
                break;
            }
            any = true;
        }
        return any;
    }

    bool Digits(std::string& out) {
        // An id selector such as #1a is no identifier, yet documents use them.
        out.clear();
        while (!AtEnd() && IsNameChar(Peek())) out += s_[i_++];
        return !out.empty();
    }

    // Skips balanced parentheses, nested ones included; if they never close, it stops at the end
    // of text.
    void SkipArguments() {
        if (Peek() != '(') return;
        int depth = 0;
        do {
            if (Peek() == '(') ++depth;
            if (Peek() == ')') --depth;
            ++i_;
        } while (!AtEnd() && depth > 0);
    }

    bool Attribute(AttributeTest& test) {
        SkipSpace();
        std::string name;
        // Here too a "*|" or "|" prefix is dropped, while "ns|name" is kept as "ns:name" to match
        // prefixed XML attribute names: "[xlink|href]" tests "xlink:href".
        if (Peek() == '*' && Peek(1) == '|') {
            i_ += 2;
        } else if (Peek() == '|') {
            ++i_;
        }
        if (!Ident(name)) return false;
        if (Peek() == '|' && Peek(1) != '=') {
            ++i_;
            std::string local;
            if (!Ident(local)) return false;
            name += ':' + local;
        }
        test.name = name;
        SkipSpace();
        if (Peek() == ']') {
            ++i_;
            return true;
        }
        if (Peek() == '=') {
            test.op = '=';
            ++i_;
        } else if (std::strchr("~|^$*", Peek()) != nullptr && Peek() != '\0' && Peek(1) == '=') {
            test.op = Peek();
            i_ += 2;
        } else {
            return false;
        }
        SkipSpace();
        if (Peek() == '"' || Peek() == '\'') {
            if (!String(test.value)) return false;
        } else if (!Ident(test.value) && !Digits(test.value)) {
            return false;
        }
        SkipSpace();
        // A trailing i makes the comparison ignore ASCII case; s keeps it exact.
        if (Peek() == 'i' || Peek() == 'I' || Peek() == 's' || Peek() == 'S') {
            test.ignoreCase = Lower(s_[i_++]) == 'i';
            SkipSpace();
        }
        if (Peek() != ']') return false;
        ++i_;
        return true;
    }

    // An+B, with "odd", "even" and the spaces the grammar allows.
    bool Nth(int& a, int& b) {
        SkipSpace();
        std::string word;
        const std::size_t start = i_;
        // "odd" and "even" are matched in any case; any other word, such as "n" or "-n", is
        // rewound and read below as An+B.
        if (AtIdent() && Ident(word)) {
            for (char& c : word) c = Lower(c);
            if (word == "odd") return a = 2, b = 1, true;
            if (word == "even") return a = 2, b = 0, true;
            i_ = start;
        }
        int sign = 1;
        if (Peek() == '+' || Peek() == '-') sign = s_[i_++] == '-' ? -1 : 1;
        // number stays -1 when no digits were read, meaning a coefficient of 1: "-n+3" gives a =
        // -1, b = 3, and "2n" gives a = 2, b = 0. The cap keeps the later cast to int in range.
        long number = -1;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            number = (number < 0 ? 0 : number) * 10 + (s_[i_++] - '0');
            if (number > 1000000000) return false;
        }
        if (Lower(Peek()) == 'n') {
            ++i_;
            a = sign * static_cast<int>(number < 0 ? 1 : number);
            SkipSpace();
            b = 0;
            if (Peek() == '+' || Peek() == '-') {
                const int bSign = s_[i_++] == '-' ? -1 : 1;
                SkipSpace();
                long value = -1;
                while (std::isdigit(static_cast<unsigned char>(Peek()))) {
                    value = (value < 0 ? 0 : value) * 10 + (s_[i_++] - '0');
                    if (value > 1000000000) return false;
                }
                // A sign after n needs digits, so "2n+" fails.
                if (value < 0) return false;
                b = bSign * static_cast<int>(value);
            }
            return true;
        }
        // With no n the argument is a plain integer: "3" gives a = 0, b = 3.
        if (number < 0) return false;
        a = 0;
        b = sign * static_cast<int>(number);
        return true;
    }

    bool Pseudo(PseudoClass& pseudo, Specificity& specificity) {
        std::string name;
        if (!Ident(name)) return false;
        for (char& c : name) c = Lower(c);
        using Kind = PseudoClass::Kind;
        if (Peek() != '(') {
            ++specificity.b;
            // These structural names become nth kinds with a = 0, b = 1: first-child is position 1
            // from the start, and last-child is position 1 from the end. only-child and
            // only-of-type also set only.
            static const std::pair<const char*, Kind> kPlain[] = {
                {"root", Kind::kRoot},           {"empty", Kind::kEmpty},
                {"link", Kind::kLink},           {"any-link", Kind::kLink},
                {"first-child", Kind::kNthChild}, {"last-child", Kind::kNthLastChild},
                {"only-child", Kind::kNthChild},  {"first-of-type", Kind::kNthOfType},
                {"last-of-type", Kind::kNthLastOfType}, {"only-of-type", Kind::kNthOfType}};
            for (const auto& [plain, kind] : kPlain) {
                if (name != plain) continue;
                pseudo.kind = kind;
                pseudo.a = 0;
                pseudo.b = 1;
                pseudo.only = name == "only-child" || name == "only-of-type";
                return true;
            }
            // These names parse but match no element; any name in neither table fails the
            // selector.
            static const char* const kDynamic[] = {
                "hover", "active", "focus", "focus-within", "focus-visible", "visited", "target",
                "checked", "disabled", "enabled", "indeterminate", "default", "required", "optional",
                "valid", "invalid", "in-range", "out-of-range", "read-only", "read-write",
                "placeholder-shown", "current", "past", "future", "playing", "paused", "scope",
                "defined", "target-within", "user-invalid", "before", "after", "first-line",
                "first-letter"};
            for (const char* dynamic : kDynamic) {
                if (name == dynamic) {
                    pseudo.kind = Kind::kNever;
                    return true;
                }
            }
            return false;
        }
        ++i_;  // '('
        bool ok = true;
        if (name == "not" || name == "is" || name == "where" || name == "matches" ||
            name == "any" || name == "-webkit-any") {
            // :is, :where, :matches, :any and -webkit-any all become kIs. All but :where add the
            // specificity of their most specific argument, the greatest under Specificity's own
            // ordering, so ":is(#a, .b)" adds that of #a.
            pseudo.kind = name == "not" ? Kind::kNot : Kind::kIs;
            auto list = List(true);
            if (!list) return false;
            pseudo.list = std::move(*list);
            if (name != "where") {
                Specificity most;
                for (const ComplexSelector& s : pseudo.list) most = std::max(most, s.specificity);
                specificity.a += most.a;
                specificity.b += most.b;
                specificity.c += most.c;
            }
        } else if (name == "nth-child" || name == "nth-last-child" || name == "nth-of-type" ||
                   name == "nth-last-of-type") {
            pseudo.kind = name == "nth-child"        ? Kind::kNthChild
                          : name == "nth-last-child" ? Kind::kNthLastChild
                          : name == "nth-of-type"    ? Kind::kNthOfType
                                                     : Kind::kNthLastOfType;
            ok = Nth(pseudo.a, pseudo.b);
            ++specificity.b;
            SkipSpace();
            std::string of;
            const std::size_t start = i_;
            // Only kinds ordered no later than kNthLastChild in PseudoClass::Kind may take an "of
            // S" list; the word "of" is matched in any case.
            if (ok && pseudo.kind <= Kind::kNthLastChild && AtIdent() && Ident(of) &&
                EqualsIgnoringCase(of, "of")) {
                auto list = List(true);
                if (!list) return false;
                pseudo.list = std::move(*list);
                Specificity most;
                for (const ComplexSelector& s : pseudo.list) most = std::max(most, s.specificity);
                specificity.a += most.a;
                specificity.b += most.b;
                specificity.c += most.c;
            } else {
                // Without "of" the cursor returns to where the argument ended, so the ')' check
                // below sees it.
                i_ = start;
            }
        } else if (name == "lang") {
            pseudo.kind = Kind::kLang;
            SkipSpace();
            if (Peek() == '"' || Peek() == '\'') {
                // :lang takes its range either quoted or as a bare identifier.
                ok = String(pseudo.lang);
            } else {
                ok = Ident(pseudo.lang);
            }
            ++specificity.b;
        } else {
            return false;
        }
        SkipSpace();
        // Every functional pseudo-class must close with ')' after optional space; an unknown
        // function name has already failed above.
        if (!ok || Peek() != ')') return false;
        ++i_;
        return true;
    }

    static constexpr int kMaxNesting = 32;
    std::string_view s_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

pugi::xml_node ParentElement(const pugi::xml_node& node) {
    const pugi::xml_node parent = node.parent();
    // The document node is not an element, so walks through parents stop at the root element.
    return parent.type() == pugi::node_element ? parent : pugi::xml_node();
}

pugi::xml_node PreviousElement(pugi::xml_node node) {
    // Text, comment and other non-element siblings are skipped.
    do node = node.previous_sibling(); while (node && node.type() != pugi::node_element);
    return node;
}

pugi::xml_node NextElement(pugi::xml_node node) {
    do node = node.next_sibling(); while (node && node.type() != pugi::node_element);
    return node;
}

bool MatchesAny(const std::vector<ComplexSelector>& list, const pugi::xml_node& node) {
    return std::any_of(list.begin(), list.end(), [&](const ComplexSelector& s) { return Matches(s, node); });
}

// The element's place among its siblings (1 is the first), counting those that
// fit: the same name for the of-type kinds, the selector list of "of S".
int Position(const pugi::xml_node& node, const PseudoClass& pseudo, bool fromEnd) {
    using Kind = PseudoClass::Kind;
    const bool ofType = pseudo.kind == Kind::kNthOfType || pseudo.kind == Kind::kNthLastOfType;
    // Position starts at 1 and counts each fitting sibling before the node, or after it when
    // fromEnd is set: the third p among siblings p, div, p, p is 3 for an of-type kind.
    int position = 1;
    for (pugi::xml_node sibling = fromEnd ? NextElement(node) : PreviousElement(node); sibling;
         sibling = fromEnd ? NextElement(sibling) : PreviousElement(sibling)) {
        if (ofType && std::strcmp(sibling.name(), node.name()) != 0) continue;
        if (!pseudo.list.empty() && !MatchesAny(pseudo.list, sibling)) continue;
        ++position;
    }
    return position;
}

// True when n = a*k + b for some k >= 0. With a = 2, b = 1 and n = 5, diff 4 gives k = 2. With a =
// -1, b = 3 only positions 1 to 3 fit, since n = 4 gives k = -1. a == 0 is handled first to avoid
// dividing by zero.
bool NthFits(int a, int b, int n) {
    if (a == 0) return n == b;
    const long diff = static_cast<long>(n) - b;
    return diff % a == 0 && diff / a >= 0;
}

bool MatchesPseudo(const PseudoClass& pseudo, const pugi::xml_node& node) {
    using Kind = PseudoClass::Kind;
    switch (pseudo.kind) {
        case Kind::kNever:
            return false;
        case Kind::kRoot:
            // Root means the parent is the document node itself.
            return node.parent().type() == pugi::node_document;
        case Kind::kEmpty:
            // Comments, processing instructions and empty text nodes do not stop an element from
            // counting as empty.
            for (const pugi::xml_node child : node.children()) {
                if (child.type() == pugi::node_element) return false;
                if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
                    *child.value() != '\0') {
                    return false;
                }
            }
            return true;
        case Kind::kLink:
            return SelectorName(node) == "a" && (node.attribute("href") || node.attribute("xlink:href"));
        case Kind::kNthChild:
        case Kind::kNthOfType:
            // With an "of S" list the element itself must match S before its position counts.
            if (!pseudo.list.empty() && !MatchesAny(pseudo.list, node)) return false;
            if (pseudo.only) {
                // only holds when the node is first from both ends among fitting siblings.
                return Position(node, pseudo, false) == 1 && Position(node, pseudo, true) == 1;
            }
            return NthFits(pseudo.a, pseudo.b, Position(node, pseudo, false));
        case Kind::kNthLastChild:
        case Kind::kNthLastOfType:
            if (!pseudo.list.empty() && !MatchesAny(pseudo.list, node)) return false;
            return NthFits(pseudo.a, pseudo.b, Position(node, pseudo, true));
        case Kind::kNot:
            return !MatchesAny(pseudo.list, node);
        case Kind::kIs:
            return MatchesAny(pseudo.list, node);
        case Kind::kLang:
            // The nearest element, self included, that carries xml:lang or else lang decides, and
            // the walk stops there. The match is by prefix up to a '-': ":lang(en)" fits "en-GB"
            // and "EN" but not "eng".
            for (pugi::xml_node at = node; at; at = ParentElement(at)) {
                pugi::xml_attribute lang = at.attribute("xml:lang");
                if (!lang) lang = at.attribute("lang");
                if (!lang) continue;
                const std::string_view value = lang.value();
                const std::string_view want = pseudo.lang;
                return EqualsIgnoringCase(value.substr(0, want.size()), want) &&
                       (value.size() == want.size() || value[want.size()] == '-');
            }
            return false;
    }
    return false;
}

bool MatchesAttribute(const AttributeTest& test, const pugi::xml_node& node) {
    const pugi::xml_attribute attribute = node.attribute(test.name.c_str());
    if (!attribute) return false;
    const std::string_view value = attribute.value();
    const std::string_view want = test.value;
    const auto same = [&](std::string_view x, std::string_view y) {
        return test.ignoreCase ? EqualsIgnoringCase(x, y) : x == y;
    };
    switch (test.op) {
        case 0:
            return true;
        case '=':
            return same(value, want);
        // Splits the value on whitespace and compares each word whole.
        case '~': {
            for (std::size_t at = 0; at < value.size();) {
                while (at < value.size() && IsSpace(value[at])) ++at;
                std::size_t end = at;
                while (end < value.size() && !IsSpace(value[end])) ++end;
                if (end > at && same(value.substr(at, end - at), want)) return true;
                at = end;
            }
            return false;
        }
        case '|':
            // Either the whole value, or a prefix followed by '-': "en" matches "en" and "en-US".
            return same(value, want) ||
                   (value.size() > want.size() && value[want.size()] == '-' &&
                    same(value.substr(0, want.size()), want));
        case '^':
            // An empty wanted value never matches for ^, $ or *.
            return !want.empty() && value.size() >= want.size() && same(value.substr(0, want.size()), want);
        case '$':
            return !want.empty() && value.size() >= want.size() &&
                   same(value.substr(value.size() - want.size()), want);
        case '*':
            if (want.empty()) return false;
            // A case-sensitive search uses find; otherwise every window of want's length is
            // compared in turn.
            if (!test.ignoreCase) return value.find(want) != std::string_view::npos;
            for (std::size_t at = 0; at + want.size() <= value.size(); ++at) {
                if (same(value.substr(at, want.size()), want)) return true;
            }
            return false;
    }
    return false;
}

// Classes are whitespace-separated tokens compared exactly, with case.
bool HasClass(std::string_view classes, std::string_view name) {
    for (std::size_t at = 0; at < classes.size();) {
        while (at < classes.size() && IsSpace(classes[at])) ++at;
        std::size_t end = at;
        while (end < classes.size() && !IsSpace(classes[end])) ++end;
        if (classes.substr(at, end - at) == name) return true;
        at = end;
    }
    return false;
}

bool MatchesCompound(const CompoundSelector& compound, const pugi::xml_node& node) {
    // An empty type or id means no test. The type compares against the local name, so "rect"
    // matches an element named "svg:rect"; every part must hold.
    if (!compound.type.empty() && compound.type != SelectorName(node)) return false;
    if (!compound.id.empty() && compound.id != node.attribute("id").value()) return false;
    if (!compound.classes.empty()) {
        const std::string_view classes = node.attribute("class").value();
        for (const std::string& name : compound.classes) {
            if (!HasClass(classes, name)) return false;
        }
    }
    for (const AttributeTest& test : compound.attributes) {
        if (!MatchesAttribute(test, node)) return false;
    }
    for (const PseudoClass& pseudo : compound.pseudos) {
        if (!MatchesPseudo(pseudo, node)) return false;
    }
    return true;
}

// Whether the compounds 0..index match, compounds[index] against node.
bool MatchesFrom(const ComplexSelector& selector, std::size_t index, const pugi::xml_node& node) {
    if (!MatchesCompound(selector.compounds[index], node)) return false;
    if (index == 0) return true;
    // combinators[index - 1] joins compounds[index - 1] to compounds[index]. For '~' and a
    // descendant space every candidate is tried in turn, so a failure deeper in the chain
    // backtracks to the next sibling or ancestor.
    switch (selector.combinators[index - 1]) {
        case '>': {
            const pugi::xml_node parent = ParentElement(node);
            return parent && MatchesFrom(selector, index - 1, parent);
        }
        case '+': {
            const pugi::xml_node previous = PreviousElement(node);
            return previous && MatchesFrom(selector, index - 1, previous);
        }
        case '~':
            for (pugi::xml_node previous = PreviousElement(node); previous;
                 previous = PreviousElement(previous)) {
                if (MatchesFrom(selector, index - 1, previous)) return true;
            }
            return false;
        default:
            for (pugi::xml_node parent = ParentElement(node); parent; parent = ParentElement(parent)) {
                if (MatchesFrom(selector, index - 1, parent)) return true;
            }
            return false;
    }
}

}  // namespace

std::optional<std::vector<ComplexSelector>> ParseSelectorList(std::string_view text) {
    Parser parser(text);
    auto list = parser.List(false);
    // The result is nullopt unless the whole text forms the list; space before and after it is
    // allowed.
    if (!list || !parser.AtEnd()) return std::nullopt;
    return list;
}

bool Matches(const ComplexSelector& selector, const pugi::xml_node& element) {
    // A selector with no compounds never matches.
    return !selector.compounds.empty() && MatchesFrom(selector, selector.compounds.size() - 1, element);
}

std::string_view SelectorName(const pugi::xml_node& element) {
    const std::string_view name = element.name();
    // Everything through the first ':' is dropped: "svg:rect" gives "rect", and a name without ':'
    // is returned whole.
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace formats::svg
