// Small SVG files, one per way a run could change how a file renders, run
// with a move range too small to see: each must render as it did (rsvg-convert
// before and after, compared with ImageMagick), keep the vertices of its paths
// and say what it left alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "formats/svg/PathData.h"
#include "support/TempDir.h"

namespace {

const std::string kFolder = std::string(PELVARO_FIXTURES) + "/svg/fidelity/";

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a command prints on standard output, or nullopt-like "" with ok false.
bool Capture(const std::string& command, std::string& out) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[256];
    out.clear();
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    return pclose(pipe) == 0;
}

bool HaveRenderer() {
#if defined(_WIN32)
    return false;  // the renderer and compare are the build machine's, not Windows programs
#else
    std::string ignored;
    return Capture("command -v rsvg-convert", ignored) && Capture("command -v compare", ignored);
#endif
}

// The pixels of the two renders that differ by more than 10%, or -1 when
// either cannot be rendered or they differ in size.
long DifferingPixels(const std::string& a, const std::string& b, const testing_support::TempDir& dir) {
    const std::string pa = dir / "a.png", pb = dir / "b.png";
    std::string out;
    if (!Capture("rsvg-convert -o '" + pa + "' '" + a + "'", out)) return -1;
    if (!Capture("rsvg-convert -o '" + pb + "' '" + b + "'", out)) return -1;
    Capture("compare -metric AE -fuzz 10% '" + pa + "' '" + pb + "' null:", out);
    try {
        return std::stol(out);
    } catch (const std::exception&) {
        return -1;
    }
}

// The node count of each subpath of every d in text, in order.
std::vector<std::size_t> Vertices(const std::string& text) {
    std::vector<std::size_t> counts;
    for (std::size_t at = 0; (at = text.find(" d=\"", at)) != std::string::npos;) {
        const std::size_t end = text.find('"', at + 4);
        try {
            for (const auto& subpath : formats::svg::ParsePathData(text.substr(at + 4, end - at - 4)).subpaths)
                counts.push_back(subpath.nodes.size() * 2 + (subpath.closed ? 1 : 0));
        } catch (const formats::svg::PathDataError&) {
            counts.push_back(0);
        }
        at = end;
    }
    return counts;
}

TEST(SvgFidelity, EachFixtureRendersAsBeforeAndSaysWhatItLeftAlone) {
    struct Case {
        const char* file;
        std::vector<const char*> inOutput;  // texts the written file holds
        std::vector<const char*> inErrors;  // texts the warnings hold
    };
    const Case cases[] = {
        {"style-type-selectors.svg", {"fill:green !important", "fill:blue !important"}, {}},
        {"style-attribute-selectors.svg", {"fill:green !important"}, {}},
        {"style-combinators.svg", {"stroke:green !important"}, {}},
        {"markers.svg", {"marker-mid:none !important"}, {}},
        {"vertices.svg", {" Z Z M"}, {}},
        {"entities.svg", {"style=\"fill:green\""}, {}},
        {"linked-sheet.svg", {"fill:fuchsia !important", "fill:blue !important", "stroke-width:3 !important"}, {}},
        {"transforms.svg", {}, {}},
        {"local-faults.svg",
         {"d=\"M 10 10 L 60 10 L 60 60 L 10 60 Z L 30 x 50\"", "points=\"130,40 190,40 160,90 170\"",
          "width=\"44mmx\"", "x=\"inherit\""},
         {"local-faults.svg:2:", "bad path data: ", "(2 in all)",
          "is not a length", "an odd count",
          "a transform that cannot be read"}},
        {"units.svg", {}, {}},
        {"animation.svg", {"<circle cx=\"30\"", "<rect id=\"box\"", "d=\"M 110 10 h 40 v 40 z\""},
         {"an animation changes the r of a <circle>", "(3 in all)"}},
    };
    const bool render = HaveRenderer();
    for (const Case& c : cases) {
        // A copy of the folder, so that the output's links resolve as the input's do.
        const testing_support::TempDir dir;
        // Named without its trailing slash, which Windows refuses for a folder.
        std::filesystem::copy(std::filesystem::path(kFolder).parent_path(), dir.path());
        const std::string in = dir / c.file, out = dir / (std::string("out-") + c.file);
        std::vector<std::string> args = {in, "-o", out, "--range", "0.0002", "--no-fill", "--seed", "3"};
#if !defined(PELVARO_IN_PROCESS)
        args.insert(args.end(), {"--plugin", PELVARO_MODULE_PATH});
#endif
        std::ostringstream stdoutText, stderrText;
        ASSERT_EQ(cli::RunCommand(args, stdoutText, stderrText), 0) << c.file << "\n" << stderrText.str();
        const std::string written = Slurp(out), errors = stderrText.str();
        for (const char* text : c.inOutput) EXPECT_NE(written.find(text), std::string::npos) << c.file << ": " << text << "\n" << written;
        for (const char* text : c.inErrors) EXPECT_NE(errors.find(text), std::string::npos) << c.file << ": " << text << "\n" << errors;
        if (!render) continue;
        EXPECT_EQ(DifferingPixels(in, out, dir), 0) << c.file << "\n" << written;
    }
#if !defined(_WIN32)  // Windows builds check what is written; the native builds render it
    if (!render) GTEST_SKIP() << "rsvg-convert or ImageMagick's compare is missing: renders not compared";
#endif
}

TEST(SvgFidelity, PathsKeepTheirVerticesAndEveryZ) {
    const testing_support::TempDir dir;
    const std::string in = kFolder + "vertices.svg", out = dir / "out.svg";
    std::vector<std::string> args = {in, "-o", out, "--range", "0.0002", "--no-fill", "--seed", "3"};
#if !defined(PELVARO_IN_PROCESS)
    args.insert(args.end(), {"--plugin", PELVARO_MODULE_PATH});
#endif
    std::ostringstream ignored, errors;
    ASSERT_EQ(cli::RunCommand(args, ignored, errors), 0) << errors.str();
    const std::vector<std::size_t> before = Vertices(Slurp(in)), after = Vertices(Slurp(out));
    EXPECT_EQ(after, before);
}

TEST(SvgFidelity, ArcsSubdividedStayOnTheirEllipse) {
    // The host sees an arc as cubics along it, so subdivision cuts the curve,
    // not its chord, and the nodes it adds are written as cubics.
    const testing_support::TempDir dir;
    const std::string in = dir / "in.svg", out = dir / "out.svg";
    std::ofstream(in) << "<svg xmlns='http://www.w3.org/2000/svg'>"
                         "<path d='M 120 100 A 20 20 0 0 1 80 100 A 20 20 0 0 1 120 100 Z'/></svg>";
    std::vector<std::string> args = {in, "-o", out, "--range", "0", "--no-fill", "--subdivide", "5"};
#if !defined(PELVARO_IN_PROCESS)
    args.insert(args.end(), {"--plugin", PELVARO_MODULE_PATH});
#endif
    std::ostringstream ignored, errors;
    ASSERT_EQ(cli::RunCommand(args, ignored, errors), 0) << errors.str();
    const std::string written = Slurp(out);
    const std::size_t d = written.find(" d=\"") + 4;
    const auto geometry = formats::svg::ParsePathData(written.substr(d, written.find('"', d) - d));
    ASSERT_EQ(geometry.subpaths.size(), 1u) << written;
    const auto& nodes = geometry.subpaths[0].nodes;
    EXPECT_GT(nodes.size(), 10u) << written;
    for (const auto& node : nodes) {
        EXPECT_NEAR(formats::svg::Distance(node.p, {100, 100}), 20.0, 0.01) << written;
    }
}

}  // namespace
