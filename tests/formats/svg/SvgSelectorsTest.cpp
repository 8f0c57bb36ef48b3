// CSS selectors matched against a small tree: every kind of simple selector,
// the combinators, the pseudo-classes a static document can match, the
// specificity each gives, and the selectors that are no valid CSS.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "formats/svg/Selectors.h"

namespace {

// ids in document order: a b c d e f g h
constexpr const char* kTree =
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' id='s'>"
    "<g id='a' class='layer top' xml:lang='en-GB'>"
    "<rect id='b' x='1' width='30' class='tile'/>"
    "<circle id='c' r='5' data-k='Alpha-beta'/>"
    "<rect id='d' class='tile odd'/>"
    "<path id='e' d='M0 0'/>"
    "</g>"
    "<g id='f'/>"
    "<a id='g' xlink:href='#b'><text id='h'>t</text></a>"
    "</svg>";

// The ids of the elements selector matches, in document order.
std::string MatchedIds(const pugi::xml_document& xml, const std::string& selector) {
    const auto list = formats::svg::ParseSelectorList(selector);
    if (!list) return "invalid";
    std::string ids;
    for (const pugi::xpath_node& found : xml.select_nodes("//*")) {
        for (const auto& complex : *list) {
            if (formats::svg::Matches(complex, found.node())) {
                ids += found.node().attribute("id").value();
                break;
            }
        }
    }
    return ids;
}

TEST(SvgSelectors, MatchAsTheSelectorsGrammarSays) {
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(kTree));
    struct Case {
        std::string selector;
        const char* ids;
    };
    const Case cases[] = {
        {"rect", "bd"},
        {"*", "sabcdefgh"},
        {".tile", "bd"},
        {".tile.odd", "d"},
        {"#c", "c"},
        {"rect#b.tile", "b"},
        {"rect, circle", "bcd"},
        // attributes
        {"[x]", "b"},
        {"[width='30']", "b"},
        {"[class~=top]", "a"},
        {"[data-k|=Alpha]", "c"},
        {"[data-k^=Alp]", "c"},
        {"[data-k$=beta]", "c"},
        {"[data-k*=a-b]", "c"},
        {"[data-k=alpha-BETA i]", "c"},
        {"[data-k=alpha-beta]", ""},
        {"[xlink|href]", "g"},
        {"[id^='']", ""},
        // combinators
        {"g rect", "bd"},
        {"svg > rect", ""},
        {"g > rect", "bd"},
        {"rect + circle", "c"},
        {"rect + rect", ""},
        {"circle ~ *", "de"},
        {"g circle ~ path", "e"},
        {"svg > g ~ a > text", "h"},
        // structural pseudo-classes
        {":root", "s"},
        {"rect:first-child", "b"},
        {"g > :last-child", "e"},
        {":only-child", "sh"},  // the root has no siblings either
        {"g > :nth-child(2n+1)", "bd"},
        {"g > :nth-child(odd)", "bd"},
        {"g > :nth-child(even)", "ce"},
        {"g > :nth-child(-n+2)", "bc"},
        {"g > :nth-child( 3 )", "d"},
        {"g > :nth-last-child(1)", "e"},
        {"rect:nth-of-type(2)", "d"},
        {"rect:last-of-type", "d"},
        {"g > :only-of-type", "ce"},
        {":nth-child(2 of .tile)", "d"},
        {"g:empty", "f"},
        // logical and other pseudo-classes
        {"rect:not(.odd)", "b"},
        {":not(g, svg, a, text) ", "bcde"},
        {":is(circle, path)", "ce"},
        {":where(#b, #c)", "bc"},
        {"rect:lang(en)", "bd"},
        {":link", "g"},
        {"rect:hover", ""},
        {"rect::before", ""},
        // not valid: the whole list is dropped
        {"", "invalid"},
        {"rect,", "invalid"},
        {"rect >", "invalid"},
        {"[x", "invalid"},
        {"rect:frobnicate", "invalid"},
        {":nth-child(x)", "invalid"},
        {"rect, {", "invalid"},
        {[] {
             std::string deep;
             for (int i = 0; i < 40; ++i) deep += ":not(";
             return deep + "rect" + std::string(40, ')');
         }(),
         "invalid"},  // nested past any use
    };
    for (const Case& c : cases) EXPECT_EQ(MatchedIds(xml, c.selector), c.ids) << c.selector;
}

TEST(SvgSelectors, SpecificityCountsIdsThenClassesThenTypes) {
    struct Case {
        const char* selector;
        int a, b, c;
    };
    const Case cases[] = {
        {"*", 0, 0, 0},
        {"rect", 0, 0, 1},
        {"g > rect + circle", 0, 0, 3},
        {".a.b", 0, 2, 0},
        {"#x", 1, 0, 0},
        {"rect[x]:first-child", 0, 2, 1},
        {":not(#x, .y)", 1, 0, 0},   // the most specific argument
        {":is(rect, .y)", 0, 1, 0},
        {":where(#x, .y)", 0, 0, 0},  // none at all
        {":nth-child(2 of #x)", 1, 1, 0},
        {"rect::before", 0, 0, 2},
    };
    for (const Case& c : cases) {
        const auto list = formats::svg::ParseSelectorList(c.selector);
        ASSERT_TRUE(list && list->size() == 1) << c.selector;
        const formats::svg::Specificity s = (*list)[0].specificity;
        EXPECT_EQ(s.a, c.a) << c.selector;
        EXPECT_EQ(s.b, c.b) << c.selector;
        EXPECT_EQ(s.c, c.c) << c.selector;
    }
}

}  // namespace
