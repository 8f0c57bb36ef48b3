// SVG documents read into the host's document: fill cascade, selection,
// transforms, faults, and a document written back as it was read.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "document/InputError.h"
#include "formats/svg/SvgDocument.h"

namespace {

// Svg wraps a body in a root with the SVG namespace and the sodipodi namespace, so
// sodipodi:insensitive in the selection test is a namespaced attribute.
std::string Svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\">" +
           body + "</svg>";
}

// Each element that became paths, by id, with its first path.
std::map<std::string, const document::Art*> ById(const formats::SvgDocumentFile& file) {
    // Keyed by id: a later element with the same id replaces an earlier one, and elements without
    // an id share one key.
    std::map<std::string, const document::Art*> out;
    for (const formats::SvgPathElement& element : file.elements) {
        // firstArt indexes file.document.art, so each pointer stays valid only while file lives
        // and its art is not resized.
        out[element.node.attribute("id").value()] = &file.document.art[element.firstArt];
    }
    return out;
}

// filled is judged by fillPaint being nonzero, so any paint counts, even url(#g) with no such
// server and currentColor. Only cases whose fill cascades to none expect 0. 'class="x c"' checks
// that a class list is split into tokens, and the XML-comment case expects the sheet to read
// 'path{fill: none}' with the comment node left out.
TEST(SvgDocument, FillFollowsTheCascadeAsABrowserComputesIt) {
    struct Case {
        const char* name;
        std::string body;
        bool filled;
    };
    const std::string square = " d=\"M0 0H1V1Z\"";
    const Case cases[] = {
        {"initial black", "<path id=\"p\"" + square + "/>", true},
        {"attribute none", "<path id=\"p\" fill=\"none\"" + square + "/>", false},
        {"style beats attribute", "<path id=\"p\" fill=\"none\" style=\"fill:red\"" + square + "/>",
         true},
        {"class rule beats attribute",
         "<style>.c{fill:none}</style><path id=\"p\" class=\"x c\" fill=\"red\"" + square + "/>",
         false},
        {"style beats rule",
         "<style>#p{fill:none}</style><path id=\"p\" style=\"fill:#000\"" + square + "/>", true},
        {"important rule beats style",
         "<style>path{fill:none !important}</style><path id=\"p\" style=\"fill:red\"" + square +
             "/>",
         false},
        {"id beats class",
         "<style>#p{fill:red} .c{fill:none}</style><path id=\"p\" class=\"c\"" + square + "/>",
         true},
        {"later rule of equal weight wins",
         "<style>.c{fill:red} .c{fill:none}</style><path id=\"p\" class=\"c\"" + square + "/>",
         false},
        {"comma list",
         "<style>rect, path.c{fill:none}</style><path id=\"p\" class=\"c\"" + square + "/>", false},
        {"compound needs every part",
         "<style>path.c.d{fill:none}</style><path id=\"p\" class=\"c\"" + square + "/>", true},
        {"inherited from the group", "<g fill=\"none\"><path id=\"p\"" + square + "/></g>", false},
        {"inherit keyword",
         "<g style=\"fill:none\"><path id=\"p\" fill=\"inherit\"" + square + "/></g>", false},
        {"own value beats the group's",
         "<g fill=\"none\"><path id=\"p\" fill=\"#123\"" + square + "/></g>", true},
        {"paint server is a fill", "<path id=\"p\" fill=\"url(#g)\"" + square + "/>", true},
        {"currentColor is a fill",
         "<g fill=\"none\"><path id=\"p\" fill=\"currentColor\"" + square + "/></g>", true},
        {"commented rule is not read",
         "<style>/* .c{fill:none} */</style><path id=\"p\" class=\"c\"" + square + "/>", true},
        {"an XML comment is no part of the sheet",
         "<style>path{fill:<!-- red --> none}</style><path id=\"p\"" + square + "/>", false},
        {"attribute selector and combinator",
         "<style>g > [d]{fill:none}</style><g><path id=\"p\"" + square + "/></g>", false},
        {"pseudo-class", "<style>path:last-child{fill:none}</style><path id=\"p\"" + square + "/>",
         false},
    };
    // A fresh document is read for each case; if path p is missing, the ASSERT ends the test at
    // that case.
    for (const Case& c : cases) {
        const formats::SvgDocumentFile file = formats::ReadDocumentSvg(Svg(c.body), "t.svg");
        const auto paths = ById(file);
        ASSERT_EQ(paths.count("p"), 1u) << c.name;
        // fillPaint of 0 is taken to mean no fill.
        EXPECT_EQ(paths.at("p")->style.fillPaint != 0, c.filled) << c.name;
    }
}

// With no ids, only a, b and f are expected. d sits in <defs>, cr in <clipPath>, c under
// display:none, and e is hidden. f is visible inside a hidden group, and g is inside a
// sodipodi:insensitive group. Given ids select those elements, or every path under a given group,
// even a hidden or locked one.
TEST(SvgDocument, SelectsWhatAnEditorLetsAPersonSelectOrTheGivenIds) {
    const std::string body =
        "<defs><path id=\"d\" d=\"M0 0H1V1Z\"/></defs>"
        "<clipPath id=\"clip\"><rect id=\"cr\" width=\"5\" height=\"5\"/></clipPath>"
        "<g id=\"layer\"><path id=\"a\" d=\"M0 0H1V1Z\"/><rect id=\"b\" width=\"2\" "
        "height=\"2\"/></g>"
        "<g id=\"gone\" style=\"display:none\"><path id=\"c\" d=\"M0 0H1V1Z\"/></g>"
        "<path id=\"e\" visibility=\"hidden\" d=\"M0 0H1V1Z\"/>"
        "<g id=\"shown\" visibility=\"hidden\"><path id=\"f\" visibility=\"visible\" d=\"M0 "
        "0H1V1Z\"/></g>"
        "<g id=\"lock\" sodipodi:insensitive=\"true\"><path id=\"g\" d=\"M0 0H1V1Z\"/></g>";
    struct Case {
        std::vector<std::string> ids;
        std::string selected;  // ids of the selected elements, in order
    };
    // {"layer"} selects both children of the group; {"lock", "e"} selects g and e in document
    // order, not in the order the ids were given.
    const Case cases[] = {
        {{}, "a b f "},          {{"a"}, "a "}, {{"layer"}, "a b "},
        {{"lock", "e"}, "e g "}, {{"d"}, ""},  // inside <defs>: never a path of the canvas
    };
    for (const Case& c : cases) {
        formats::SvgReadOptions options;
        options.ids = c.ids;
        const formats::SvgDocumentFile file = formats::ReadDocumentSvg(Svg(body), "t.svg", options);
        std::string selected;
        // Elements are walked in file order, and each id adds a trailing space, which is why every
        // expected string ends in a space.
        for (const formats::SvgPathElement& element : file.elements) {
            if (file.document.art[element.firstArt].selected) {
                selected += std::string(element.node.attribute("id").value()) + " ";
            }
        }
        EXPECT_EQ(selected, c.selected) << (c.ids.empty() ? "(no ids)" : c.ids[0]);
        // An id that selects nothing is said, never silent.
        const bool selectsNothing = !c.ids.empty() && c.selected.empty();
        EXPECT_EQ(file.warnings.size(), selectsNothing ? 1u : 0u) << c.ids.size();
    }
}

// The path's transform applies first, then the group's. For "scale(2 3) | translate(1 1)", (10, 0)
// becomes (11, 1) and then (22, 3). For "rotate(90 10 10)", the offset (0, -10) from (10, 10)
// turns to (10, 0), landing at (20, 10). For "skewX(45) | translate(0 10)", (10, 10) skews to (20,
// 10).
TEST(SvgDocument, AnchorsAreInRootSpaceThroughEveryTransform) {
    struct Case {
        const char* transforms;  // of the outer group, then of the path
        float x, y;              // where the path's first anchor, (10, 0), lands
    };
    const Case cases[] = {
        {"translate(5) | ", 15, 0},
        {"translate(5,7) | scale(2)", 25, 7},
        {"scale(2 3) | translate(1 1)", 22, 3},
        {"rotate(90) | ", 0, 10},
        {"rotate(90 10 10) | ", 20, 10},
        {"matrix(1 0 0 1 -3 4) | ", 7, 4},
        {"skewY(45) | ", 10, 10},
        {"skewX(45) | translate(0 10)", 20, 10},
        {"translate(1) , scale(2) | ", 21, 0},  // a comma between list items
    };
    for (const Case& c : cases) {
        const std::string text = c.transforms;
        // Cases with nothing after " | " write transform="" on the path, which the expected points
        // require to act as no transform.
        const auto bar = text.find(" | ");
        const std::string body = "<g transform=\"" + text.substr(0, bar) + "\"><path transform=\"" +
                                 text.substr(bar + 3) + "\" d=\"M10 0H20V10Z\"/></g>";
        const formats::SvgDocumentFile file = formats::ReadDocumentSvg(Svg(body), "t.svg");
        // One path with a single subpath must give exactly one art.
        ASSERT_EQ(file.document.art.size(), 1u) << c.transforms;
        // The anchor's h is compared with x and its v with y.
        const RealPoint p = file.document.art[0].segments[0].p;
        EXPECT_NEAR(p.h, c.x, 1e-4) << c.transforms;
        EXPECT_NEAR(p.v, c.y, 1e-4) << c.transforms;
    }
}

// Each subpath becomes one art, and nodes gives the anchors each must have. A rounded rect has 8
// anchors and a circle 4. The polygon's repeated closing point 0 0 does not add an anchor. The
// compound path gives two arts of 4, and a zero-width rect gives none.
TEST(SvgDocument, ShapesAndCompoundPathsBecomeOnePathPerSubpath) {
    struct Case {
        const char* element;
        std::vector<std::size_t> nodes;  // per subpath
        bool closed;
    };
    const Case cases[] = {
        {"<rect width=\"10\" height=\"5\"/>", {4}, true},
        {"<rect width=\"10\" height=\"6\" rx=\"2\"/>", {8}, true},
        {"<circle r=\"3\"/>", {4}, true},
        {"<ellipse rx=\"3\" ry=\"1\"/>", {4}, true},
        {"<line x2=\"1in\" y2=\"2mm\"/>", {2}, false},
        {"<polyline points=\"0,0 1,1 2,0\"/>", {3}, false},
        {"<polygon points=\"0 0 1 1 2 0 0 0\"/>", {3}, true},
        {"<path d=\"M0 0H9V9H0Z M3 3V6H6V3Z\"/>", {4, 4}, true},
        {"<rect width=\"0\" height=\"5\"/>", {}, true},  // draws nothing
    };
    for (const Case& c : cases) {
        const formats::SvgDocumentFile file = formats::ReadDocumentSvg(Svg(c.element), "t.svg");
        // For the zero-width rect no art exists, so the loop body never runs and closed goes
        // unchecked.
        ASSERT_EQ(file.document.art.size(), c.nodes.size()) << c.element;
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            EXPECT_EQ(file.document.art[i].segments.size(), c.nodes[i]) << c.element;
            EXPECT_EQ(file.document.art[i].closed, c.closed) << c.element;
        }
    }
}

// Only these two faults throw InputError. The XML message must carry the name and line, 2 here,
// because the unclosed <g> is found at the </svg> on the second line.
TEST(SvgDocument, OnlyADocumentThatIsNotXmlOrNotSvgIsRefused) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // a part of the message
    };
    const Case cases[] = {
        {"malformed XML", "<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <g></svg>", "t.svg:2:"},
        {"not SVG", "<html/>", "not <svg>"},
    };
    for (const Case& c : cases) {
        // If no exception is thrown, ADD_FAILURE records it and the loop goes on. An exception of
        // another type leaves the test and fails it.
        try {
            formats::ReadDocumentSvg(c.text, "t.svg");
            ADD_FAILURE() << c.name << " was read";
        } catch (const document::InputError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

TEST(SvgDocument, ALocalFaultLeavesItsElementAloneWithAWarningAndTheRestIsRead) {
    struct Case {
        std::string element;
        const char* warning;  // a part of the one warning, with its place
    };
    const Case cases[] = {
        {"\n<path d=\"M 0 0 L 1 x\"/>", "t.svg:2:20: warning: bad path data: "},
        {"<path d=\"M 0 0 L\"/>", "a command without all its numbers"},
        // Renderers draw it up to the comma; read on, the run would draw it all.
        {"\n<path d=\"M 0 0 l 1 1,c 0 0 1 1 1 1\"/>",
         "t.svg:2:21: warning: bad path data: a comma where no number follows"},
        {"<path d=\"M 0 0 L 1 1,\"/>", "a comma where no number follows"},
        {"<g transform=\"translate(1 2\"><path d=\"M0 0H1\"/></g>", "a transform that cannot be read"},
        {"<path style=\"transform: rotate(1 2)\" d=\"M0 0H1\"/>", "a transform that cannot be read"},
        {"<rect width=\"3furlongs\" height=\"1\"/>", "width=\"3furlongs\" is not a length"},
        {"<rect x=\"inherit\" width=\"3\" height=\"1\"/>", "x=\"inherit\" is not a length"},
        {"<rect width=\"44mmx\" height=\"1\"/>", "44mmx"},
        {"<polygon points=\"0 0 1\"/>", "an odd count of numbers"},
        // The root fixes no viewport here: no viewBox, no width and height.
        {"<rect width=\"50%\" height=\"1\"/>", "width=\"50%\" is relative to a viewport or font size"},
        {"<ellipse rx=\"2\"><animate attributeName=\"rx\" to=\"4\"/></ellipse>",
         "an animation changes the rx of an <ellipse>"},
        {"<path id=\"p\" d=\"M0 0H1\"/><set href=\"#p\" attributeName=\"d\" to=\"M0 0H2\"/>",
         "an animation changes the d of a <path>"},
        {"<rect width=\"2\" height=\"2\"><set attributeName=\"fill\" to=\"red\"/></rect>",
         "an animation changes the fill of a <rect>"},
    };
    // A well-formed square follows each faulty element, so the test can show that reading goes on
    // past the fault.
    for (const Case& c : cases) {
        const formats::SvgDocumentFile file =
            formats::ReadDocumentSvg(Svg(c.element + "<path d=\"M 5 5 H 6 V 6 Z\"/>"), "t.svg");
        ASSERT_EQ(file.warnings.size(), 1u) << c.element;
        EXPECT_NE(file.warnings[0].find(c.warning), std::string::npos) << file.warnings[0];
        // The element at fault is no path of the host; the path after it is.
        ASSERT_EQ(file.document.art.size(), 1u) << c.element;
        // M 5 5 H 6 V 6 Z gives three anchors, (5,5), (6,5) and (6,6), and the Z closes the path
        // without adding one.
        EXPECT_EQ(file.document.art[0].segments.size(), 3u) << c.element;
    }
}

// Repeats of one kind give one warning with a count: the two <use> clones, and the two ellipses
// with bad cx and cy, each end with '(2 in all)'. scale(0) cannot be inverted, and the path under
// it is dropped. No art is left, since the use, text, ellipses and scaled path all become none.
TEST(SvgDocument, WhatTheReaderLeavesAloneIsWarnedAboutOnceAKind) {
    const formats::SvgDocumentFile file = formats::ReadDocumentSvg(
        Svg("<use href=\"#a\"/><use href=\"#a\"/><text>t</text><ellipse rx=\"1\" cx=\"1qq\"/>"
            "<ellipse rx=\"1\" cy=\"2qq\"/><g transform=\"scale(0)\"><path d=\"M0 0H1V1Z\"/></g>"
            "<style>g >> path { fill: none } @media print { path { fill: none } }</style>"),
        "t.svg");
    std::string all;
    // Joining the warnings lets each expected text be found whatever order the warnings come in.
    for (const std::string& warning : file.warnings) all += warning + "\n";
    for (const char* expected : {"<use> clone (it shows its original, moved or not) (2 in all)",
                                 "a <text>", "cx=\"1qq\" is not a length", "(2 in all)",
                                 "cannot be inverted", "the rule 'g >> path'",
                                 "the at-rule '@media print'"}) {
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;
    }
    EXPECT_TRUE(file.document.art.empty());
}

// A fixture read and written back with no edits must match its bytes. The one change allowed is
// that root attributes on their own lines join the line before.
TEST(SvgDocument, AnUntouchedDocumentIsWrittenBackByteForByte) {
    std::ifstream in(std::string(PELVARO_FIXTURES) + "/svg/mosaic.svg", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const formats::SvgDocumentFile file = formats::ReadDocumentSvg(text.str(), "mosaic.svg");
    // The one formatting change: attributes written on several lines join one line.
    std::string expected = text.str();
    // Each pass searches from the start and turns a newline plus five spaces (6 characters) before
    // xmlns or width into one space. The loop ends when neither pattern is left.
    for (std::string::size_type at; (at = expected.find("\n     xmlns")) != std::string::npos ||
                                    (at = expected.find("\n     width")) != std::string::npos;) {
        expected.replace(at, 6, " ");
    }
    EXPECT_EQ(formats::WriteDocumentSvg(file), expected);
}

// The source text is UTF-8, so the é in the id is two bytes. The loop pads every byte to a 16-bit
// little-endian unit, and the replace swaps é's two padded bytes for its single UTF-16 unit. The
// output must be the original UTF-8 text with the declaration renamed and one trailing newline.
TEST(SvgDocument, AnotherEncodingIsReadAndWrittenAsUtf8) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" +
                             Svg("<path id=\"\u00e9\" d=\"M0 0H1V1Z\"/>");
    // FF FE is the little-endian byte order mark.
    std::string utf16 = "\xFF\xFE";                // little-endian, with its byte order mark
    for (const char c : text) utf16 += {c, '\0'};  // the text is ASCII but for the id
    utf16.replace(utf16.find(std::string("\xC3\0\xA9\0", 4)), 4, std::string("\xE9\0", 2));
    const formats::SvgDocumentFile file = formats::ReadDocumentSvg(utf16, "t.svg");
    ASSERT_EQ(file.document.art.size(), 1u);
    std::string expected = text;
    expected.replace(expected.find("UTF-16"), 6, "UTF-8");
    EXPECT_EQ(formats::WriteDocumentSvg(file), expected + "\n");
}

// Entities from the internal DOCTYPE subset must reach the reader as their text. Written back, the
// namespace appears expanded, and no &amp; appears, as it would if an entity reference were kept
// as text and escaped.
TEST(SvgDocument, DoctypeEntitiesAreExpandedNotEscaped) {
    // As one illustration program declares its namespaces.
    const std::string text =
        "<!DOCTYPE svg [\n<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
        "<!ENTITY st0 'fill:none'>\n]>\n"
        "<svg xmlns=\"&ns_svg;\"><path style=\"&st0;\" d=\"M0 0H1V1Z\"/></svg>";
    const formats::SvgDocumentFile file = formats::ReadDocumentSvg(text, "t.svg");
    ASSERT_EQ(file.document.art.size(), 1u);
    // A fillPaint of 0 here shows fill:none took effect.
    EXPECT_EQ(file.document.art[0].style.fillPaint, 0);  // the style came through the entity
    const std::string written = formats::WriteDocumentSvg(file);
    EXPECT_NE(written.find("<svg xmlns=\"http://www.w3.org/2000/svg\">"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("&amp;"), std::string::npos) << written;
}

// Which branch runs depends on whether the build defines its gzip macro. Either way the 88 bytes
// are given to the reader as is.
TEST(SvgDocument, GzipDataIsReadAsTheDocumentItHolds) {
    // <svg xmlns="http://www.w3.org/2000/svg"><rect width="2" height="2"/></svg>, gzipped
    const std::string gzip(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xb3\x29\x2e\x4b\x57\xa8\xc8\xcd\xc9\x2b\xb6\x55"
        "\xca\x28\x29\x29\xb0\xd2\xd7\x2f\x2f\x2f\xd7\x2b\x37\xd6\xcb\x2f\x4a\xd7\x37\x32\x30\x30"
        "\xd0\x07\xaa\x50\xb2\xb3\x29\x4a\x4d\x2e\x51\x28\xcf\x4c\x29\xc9\xb0\x55\x32\x52\x52\xc8"
        "\x48\xcd\x4c\xcf\x28\x01\x31\xf5\xed\x6c\x40\x4a\xec\x00\x33\xab\xfd\xb9\x4a\x00\x00\x00",
        88);
#if defined(PELVARO_GZIP)
    const formats::SvgDocumentFile file = formats::ReadDocumentSvg(gzip, "t.svgz");
    ASSERT_EQ(file.document.art.size(), 1u);
    EXPECT_EQ(file.document.art[0].segments.size(), 4u);
    // Cutting the stream to its first 40 bytes must throw InputError rather than read part of the
    // document.
    EXPECT_THROW(formats::ReadDocumentSvg(gzip.substr(0, 40), "t.svgz"), document::InputError);
#else
    // The cross and WebAssembly builds have no zlib: they refuse it, saying how to read it.
    try {
        (void)formats::ReadDocumentSvg(gzip, "t.svgz");
        ADD_FAILURE() << "gzip data read by a build without zlib";
    } catch (const document::InputError& error) {
        // The refusal must carry the file name and say how to read the file instead.
        EXPECT_NE(std::string(error.what()).find("t.svgz: gzip-compressed SVG"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("unpack it with gunzip first"), std::string::npos);
    }
#endif
}

// Prefixed elements in the SVG namespace are read like unprefixed ones, so the group's
// translate(5) moves the rect's first anchor to h = 5.
TEST(SvgDocument, ElementsWithTheSvgPrefixAreRead) {
    const formats::SvgDocumentFile file = formats::ReadDocumentSvg(
        "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"><svg:g transform=\"translate(5)\">"
        "<svg:rect width=\"2\" height=\"2\"/></svg:g></svg:svg>",
        "t.svg");
    ASSERT_EQ(file.document.art.size(), 1u);
    EXPECT_EQ(file.document.art[0].segments[0].p.h, 5.0f);
}

// Each body sets red a different way, up to a class rule and a style, both !important. The gray
// set on the art must win once the document is written and read again. Three equal channels show
// gray; red would come back as 1, 0, 0.
TEST(SvgDocument, ANewGrayWinsOverWhateverSetTheOldFill) {
    const std::string square = " d=\"M0 0H1V1Z\"";
    const std::string bodies[] = {
        "<path id=\"p\" fill=\"red\"" + square + "/>",
        "<style>.c{fill:red}</style><path id=\"p\" class=\"c\"" + square + "/>",
        "<style>.c{fill:red !important}</style><path id=\"p\" class=\"c\"" + square + "/>",
        "<path id=\"p\" style=\"fill:red !important\"" + square + "/>",
    };
    for (const std::string& body : bodies) {
        // Not const, because the art's style is edited before writing.
        formats::SvgDocumentFile file = formats::ReadDocumentSvg(Svg(body), "t.svg");
        ASSERT_EQ(file.document.art.size(), 1u) << body;
        PathStyle& style = file.document.art[0].style;
        style.fillColorKind = kGrayColor;  // the host's gray kind, as the filter sets it
        style.fillColor[0] = 0.25f;
        // The round trip goes through text, so the written style must outrank every earlier source
        // of red.
        const formats::SvgDocumentFile again =
            formats::ReadDocumentSvg(formats::WriteDocumentSvg(file), "t.svg");
        const float* rgb = again.document.art[0].style.fillColor;
        EXPECT_NEAR(rgb[0], 0.75f, 0.01f) << body;  // luminance 1 - 0.25, not red
        EXPECT_NEAR(rgb[1], 0.75f, 0.01f) << body;
        EXPECT_NEAR(rgb[2], 0.75f, 0.01f) << body;
    }
}

// An existing fill is replaced where it stands, keeping the other declarations and their spacing.
// Later duplicates are dropped, and a missing fill is appended after a ';'. In "stroke:blue; fill
// : red ;", the space before fill stays, but the spaces around the name and the trailing ';' go,
// giving "stroke:blue; fill:#000".
TEST(SvgDocument, StylePropertySetReplacesInPlaceOrAppends) {
    struct Case {
        const char* style;
        const char* result;
    };
    const Case cases[] = {
        {"", "fill:#000"},
        {"stroke:red", "stroke:red;fill:#000"},
        {"fill:red;stroke:blue", "fill:#000;stroke:blue"},
        {"stroke:blue; fill : red ;", "stroke:blue; fill:#000"},
        {"fill:red;fill:green", "fill:#000"},
    };
    // The input style labels a failing case.
    for (const Case& c : cases)
        EXPECT_EQ(formats::SetStyleProperty(c.style, "fill", "#000"), c.result) << c.style;
}

}  // namespace
