// DOCTYPE entities expanded as an XML parser expands them.
#include <gtest/gtest.h>

#include <string>

#include "formats/svg/Entities.h"

namespace {

TEST(SvgEntities, ExpandMarkupInContentAndTextInAttributes) {
    struct Case {
        const char* doctype;
        const char* body;
        const char* expanded;  // the body after expansion
    };
    // In the 'the first binds' case a second declaration of a is ignored and a keeps 'x'; in the
    // last case the parameter entity p is declared but never referenced, and the general entity a
    // still expands to 'y'.
    const Case cases[] = {
        {"<!ENTITY R \"<rect/>\">", "<svg>&R;</svg>", "<svg><rect/></svg>"},
        {"<!ENTITY R '<rect x=\"1\"/>'>", "<svg>&R;&R;</svg>", "<svg><rect x=\"1\"/><rect x=\"1\"/></svg>"},
        {"<!ENTITY s 'a<\"b'>", "<svg id=\"&s;\"/>", "<svg id=\"a&lt;&quot;b\"/>"},  // text in attributes
        {"<!ENTITY a 'x'><!ENTITY b '&a;&a;'>", "<svg>&b;</svg>", "<svg>xx</svg>"},   // nested
        {"<!ENTITY a 'x'><!ENTITY a 'y'>", "<svg>&a;</svg>", "<svg>x</svg>"},         // the first binds
        {"<!ENTITY a 'x'>", "<svg>&amp;&unknown;<!-- &a; --><![CDATA[&a;]]></svg>",
         "<svg>&amp;&unknown;<!-- &a; --><![CDATA[&a;]]></svg>"},
        {"<!ENTITY % p 'x'><!ENTITY a 'y'>", "<svg>&a;</svg>", "<svg>y</svg>"},
    };
    for (const Case& c : cases) {
        // The body follows this head, and substr(head.size()) strips it again later, which relies
        // on Text() keeping the DOCTYPE at its exact length ahead of the body.
        const std::string head = std::string("<!DOCTYPE svg [") + c.doctype + "]>\n";
        const std::string text = head + c.body;
        const formats::svg::ExpandedText expanded(text, 1 << 20);
        // When Expanded() is false the body is compared as written, so the case with &amp;, an
        // unknown reference, a comment and CDATA passes only if nothing in it changes, whether or
        // not expansion is reported.
        const std::string body = expanded.Expanded() ? expanded.Text().substr(head.size()) : c.body;
        EXPECT_EQ(body, c.expanded) << c.doctype << c.body;
    }
}

TEST(SvgEntities, OffsetsMapBackToTheTextAsRead) {
    const std::string text = "<!DOCTYPE svg [<!ENTITY e '<g>\n\n</g>'>]><svg>&e;<bad/></svg>";
    const formats::svg::ExpandedText expanded(text, 1 << 20);
    ASSERT_TRUE(expanded.Expanded());
    // The replacement '<g>\n\n</g>' is 9 characters against the 3 of &e;, so <bad/> sits 6
    // characters later in Text() than in text, and SourceOffset has to take those 6 back off.
    const std::size_t bad = expanded.Text().find("<bad/>");
    EXPECT_EQ(expanded.SourceOffset(bad), text.find("<bad/>"));
    // A character an entity gave maps to its reference.
    EXPECT_EQ(expanded.SourceOffset(expanded.Text().rfind("</g>")), text.find("&e;"));
}

TEST(SvgEntities, NestedEntitiesStopAtTheCap) {
    // Each l_i holds ten references to l_(i-1), so &l9; would expand to 10^9 copies of 'lol',
    // 3,000,000,000 characters, against the 1 << 20 (1,048,576) passed below; the constructor must
    // throw instead of building it.
    std::string doctype = "<!ENTITY l0 'lol'>";
    for (int i = 1; i <= 9; ++i) {
        std::string refs;
        for (int k = 0; k < 10; ++k) refs += "&l" + std::to_string(i - 1) + ";";
        doctype += "<!ENTITY l" + std::to_string(i) + " '" + refs + "'>";
    }
    const std::string text = "<!DOCTYPE svg [" + doctype + "]><svg>&l9;</svg>";
    EXPECT_THROW(formats::svg::ExpandedText(text, 1 << 20), formats::svg::EntityError);
    // Two entities that name each other never reach plain text; this must also end in EntityError
    // rather than endless recursion.
    const std::string loop = "<!DOCTYPE svg [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><svg>&a;</svg>";
    EXPECT_THROW(formats::svg::ExpandedText(loop, 1 << 20), formats::svg::EntityError);
}

}  // namespace
