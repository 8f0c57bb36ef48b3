// The cascade over any property: style attribute, rules by importance,
// specificity and order, presentation attributes.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "formats/svg/Css.h"

namespace {

// Each case cascades only stroke on the element with id t, so one case pits the style attribute,
// rules and the presentation attribute against each other. An empty expected value means no source
// set stroke: 'RECT' does not match the lowercase rect, and 'rect:bogus' sinks the whole list that
// also holds a valid 'rect'.
TEST(SvgCss, TheCascadeRanksImportanceThenSpecificityThenOrder) {
    struct Case {
        const char* css;
        const char* element;  // an element with id t
        const char* stroke;   // its cascaded stroke ("" for none)
    };
    const Case cases[] = {
        {"", "<rect id='t' stroke='red'/>", "red"},                              // attribute
        {"rect { stroke: blue }", "<rect id='t' stroke='red'/>", "blue"},        // rule over attribute
        {"rect { stroke: blue }", "<rect id='t' style='stroke:green'/>", "green"},
        {"rect { stroke: blue !important }", "<rect id='t' style='stroke:green'/>", "blue"},
        {"rect { stroke: blue !important }", "<rect id='t' style='stroke:green !important'/>", "green"},
        {"#t { stroke: blue } rect { stroke: gray }", "<rect id='t'/>", "blue"},   // specificity
        {"rect { stroke: gray } rect { stroke: blue }", "<rect id='t'/>", "blue"},  // order
        {"rect { stroke: gray !important } #t { stroke: blue }", "<rect id='t'/>", "gray"},
        {"RECT { stroke: blue }", "<rect id='t'/>", ""},                            // types keep their case
        {"rect { STROKE: blue }", "<rect id='t'/>", "blue"},                        // properties do not
        {"g rect { stroke: blue } @media print { rect { stroke: red } }", "<g><rect id='t'/></g>", "blue"},
        {"rect:bogus, rect { stroke: blue }", "<rect id='t'/>", ""},  // an invalid list is dropped whole
        {"/* c */ rect { fill: none; stroke: blue; }", "<rect id='t'/>", "blue"},
    };
    // A fresh sheet for each case keeps the rules of one case out of the next.
    for (const Case& c : cases) {
        formats::svg::StyleSheet sheet;
        // skipped is handed to Add but never checked, so the @media rule and the bad selector list
        // are judged only by the stroke they leave.
        std::vector<std::string> skipped;
        sheet.Add(c.css, skipped);
        pugi::xml_document xml;
        // The fragment is wrapped in <svg> to give it one root; a failed parse ends the whole
        // test, not just this case.
        ASSERT_TRUE(xml.load_string((std::string("<svg>") + c.element + "</svg>").c_str()));
        // find_node searches the whole tree, so the element is found inside a <g> as well as at
        // the top.
        const pugi::xml_node element = xml.find_node([](const pugi::xml_node& n) {
            return std::string(n.attribute("id").value()) == "t";
        });
        // names and values are paired by index: values[0] is read as the cascaded result for
        // names[0].
        const std::string_view names[] = {"stroke"};
        formats::svg::CascadedValue values[1];
        formats::svg::Cascade(element, sheet, names, values);
        // Streaming the css and the element names the failing case, since the loop gives no other
        // label.
        EXPECT_EQ(values[0].text, c.stroke) << c.css << " | " << c.element;
    }
}

// Only the rect and .k rules match the rect, so stroke from the path rule is absent. fill is blue
// although the rect rule came first, because the !important .k declaration outranks it, and the
// entries come out as fill then opacity.
TEST(SvgCss, AllValuesGivesEveryPropertyTheRulesSetWithItsWinner) {
    formats::svg::StyleSheet sheet;
    std::vector<std::string> skipped;
    sheet.Add("rect { fill: red; opacity: .5 } .k { fill: blue !important } path { stroke: red }",
              skipped);
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string("<svg><rect class='k'/></svg>"));
    const auto values = sheet.AllValues(xml.child("svg").child("rect"));
    // A size of 2 also shows that fill, set by two matching rules, appears once, carrying only its
    // winner.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].first, "fill");
    EXPECT_EQ(values[0].second.text, "blue");
    EXPECT_TRUE(values[0].second.important);
    EXPECT_EQ(values[1].first, "opacity");
    EXPECT_EQ(values[1].second.text, ".5");
}

}  // namespace
