// `pelvaro run` and `pelvaro demo` end to end through the built plug-in:
// runs repeat from their seed, bad input leaves OUT alone, and the plug-in's
// error codes reach the user.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "formats/DocumentJson.h"
#include "cli/FileIO.h"
#include "engine/FilterRun.h"
#include "headless/HostErrors.h"
#include "document/Mosaic.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

#if defined(__linux__)
#include <sys/wait.h>
#endif

namespace {

namespace fs = std::filesystem;

using testing_support::Args;
using testing_support::Outcome;
using testing_support::PluginArgs;
using testing_support::TempDir;
using testing_support::With;

// "pelvaro run" with args.
Outcome RunTool(const Args& args, const engine::HostSetup& setup = {}) {
    // Puts the "run" subcommand before args and runs the tool through the shared runner; setup,
    // when given, prepares the headless host first, which is how the cases below make a host
    // operation fail.
    return testing_support::RunCli(With({"run"}, args), setup);
}

// Binary mode writes exactly the given bytes, so the line and column expected for the malformed
// case below stay predictable; the temporary stream is closed, and so flushed, at the end of the
// statement.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

const std::string kMosaic = std::string(PELVARO_FIXTURES) + "/small-mosaic.json";

TEST(CliRun, SameSeedSameOutputOtherSeedOtherOutput) {
    TempDir dir;
    const Args plugin = PluginArgs();
    // Runs a and b share seed 11 and c uses 12: a must equal b byte for byte and differ from c, so
    // anything besides the seed that varied between runs would break the first comparison.
    ASSERT_EQ(RunTool(With({kMosaic, "-o", dir / "a.json", "--seed", "11"}, plugin)).status, 0);
    ASSERT_EQ(RunTool(With({kMosaic, "-o", dir / "b.json", "--seed", "11"}, plugin)).status, 0);
    ASSERT_EQ(RunTool(With({kMosaic, "-o", dir / "c.json", "--seed", "12"}, plugin)).status, 0);
    const std::string a = cli::ReadTextFile(dir / "a.json");
    EXPECT_EQ(a, cli::ReadTextFile(dir / "b.json"));
    EXPECT_NE(a, cli::ReadTextFile(dir / "c.json"));

    const formats::DocumentFile before = formats::ReadDocumentJson(cli::ReadTextFile(kMosaic), "in");
    const formats::DocumentFile after = formats::ReadDocumentJson(a, "a.json");
    ASSERT_EQ(after.document.art.size(), before.document.art.size());
    // The selected squares meet at (20, 0) and (20, 20) and still do.
    const auto& left = after.document.art[0].segments;
    const auto& right = after.document.art[1].segments;
    // left[1] and right[0] are the corner at (20, 0), left[2] and right[3] the one at (20, 20);
    // the comparison is exact, so both paths must get the same moved position, not two close ones.
    EXPECT_EQ(left[1].p.h, right[0].p.h);
    EXPECT_EQ(left[1].p.v, right[0].p.v);
    EXPECT_EQ(left[2].p.h, right[3].p.h);
    EXPECT_EQ(left[2].p.v, right[3].p.v);
    // The shared corner is no longer at x = 20, so the equalities above cannot hold merely because
    // nothing moved.
    EXPECT_NE(left[1].p.h, 20.0f);
    // The unselected square, the text and the document's own members stay.
    const cli::RunSummary summary = cli::Summarize(before.document, after.document);
    EXPECT_EQ(summary.sharedKept, summary.sharedPositions);
    EXPECT_LE(summary.largestOffset, 3.0);
    const auto& alone = after.document.art[4].segments;
    EXPECT_EQ(alone[0].p.h, 40.0f);
    EXPECT_EQ(alone[0].p.v, 0.0f);
    EXPECT_EQ(after.document.art[5].passthrough, before.document.art[5].passthrough);
    EXPECT_EQ(after.members, before.members);
    // Fill on: the filled paths are gray now, the unfilled one has no fill still.
    EXPECT_EQ(after.document.art[2].style.fillColorKind, kGrayColor);
    EXPECT_EQ(after.document.art[1].style.fillPaint, 0);
}

TEST(CliRun, PickedSeedIsPrintedAndRepeatsTheRun) {
    TempDir dir;
    const Outcome picked = RunTool(With({kMosaic, "-o", dir / "a.json"}, PluginArgs()));
    ASSERT_EQ(picked.status, 0) << picked.err;
    // Without --seed the run picks one and writes "seed: N" as the first line of stderr; rfind at
    // 0 checks that prefix, and N is the text from offset 6, the length of "seed: ", up to the
    // first newline.
    ASSERT_EQ(picked.err.rfind("seed: ", 0), 0u) << picked.err;
    const std::string seed = picked.err.substr(6, picked.err.find('\n') - 6);
    ASSERT_EQ(RunTool(With({kMosaic, "-o", dir / "b.json", "--seed", seed}, PluginArgs())).status,
              0);
    EXPECT_EQ(cli::ReadTextFile(dir / "a.json"), cli::ReadTextFile(dir / "b.json"));
}

// The output format follows the extension of OUT whatever its case: a.SVG is written as SVG,
// starting with an XML declaration and holding path data.
TEST(CliRun, SvgOutputWhenOutEndsInSvg) {
    TempDir dir;
    const Outcome outcome =
        RunTool(With({kMosaic, "-o", dir / "a.SVG", "--seed", "1"}, PluginArgs()));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string svg = cli::ReadTextFile(dir / "a.SVG");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<path d=\"M "), std::string::npos);
}

TEST(CliRun, BadInputLeavesOutAsItWas) {
    TempDir dir;
    const std::string tooLong = [] {
        std::string text = "{\"art\": [{\"segments\": [";
        // One path of 32768 segments, all at the origin; the expected error reports that exact
        // count for art[0].
        for (int i = 0; i < 32768; ++i) text += i == 0 ? "{\"p\": [0, 0]}" : ", {\"p\": [0, 0]}";
        return text + "]}]}";
    }();
    // The stray '}' is the error: the second line is two spaces, {"segments": [ and then '}' as
    // its 17th character, hence 2:17 in the expected message.
    Write(dir / "malformed.json", "{\"art\": [\n  {\"segments\": [}\n]}");
    Write(dir / "long.json", tooLong);
    // 1e39 is a valid JSON number but above the largest float, about 3.4e38; the error is placed
    // at art[1].segments[0], past the empty first object.
    Write(dir / "huge.json", "{\"art\": [{}, {\"segments\": [{\"p\": [1e39, 0]}]}]}");
    const HostErr stop = FourCharCode('S', 'T', 'O', 'P');
    struct Case {
        const char* name;
        Args args;
        engine::HostSetup setup;
        const char* fragment;
        int status;
    };
    // Input and flag errors end with status 2, plug-in failures with status 1; the unloadable case
    // leaves out PluginArgs so only the nonexistent module is named.
    const Case cases[] = {
        {"unreadable", With({dir / "missing.json"}, PluginArgs()), {}, "cannot read '", 2},
        {"malformed",
         With({dir / "malformed.json"}, PluginArgs()),
         {},
         "malformed.json:2:17: malformed JSON",
         2},
        {"too many segments",
         With({dir / "long.json"}, PluginArgs()),
         {},
         "art[0]: the path has 32768 segments",
         2},
        {"out of float range",
         With({dir / "huge.json"}, PluginArgs()),
         {},
         "art[1].segments[0]: \"p\" x 1e39 is out of float range",
         2},
        {"bad flag", With({kMosaic, "--range", "-2"}, PluginArgs()), {}, "--range '-2'", 2},
        {"plug-in not loadable",
         {kMosaic, "--plugin", dir / "nowhere.aip"},
         {},
         "cannot load the plug-in module '",
         2},
        {"plug-in answers STOP", With({kMosaic, "--seed", "3"}, PluginArgs()),
         [stop](headless::Host& host) { host.FailOperation("Path.SetPathSegments", stop); },
         "the plug-in answered \"AI Filter\"/\"AI Go\" with 'STOP'", 1},
        {"plug-in answers an unprintable code", With({kMosaic, "--seed", "3"}, PluginArgs()),
         [](headless::Host& host) { host.FailOperation("MatchingArt.GetMatchingArt", -108); },
         "with -108", 1},
    };
    for (const Case& c : cases) {
        // Each case runs twice, once with no OUT and once with an OUT holding "as it was", so a
        // failed run must neither create the file nor change an existing one.
        for (const bool exists : {false, true}) {
            const std::string out = dir / "out.json";
            // Removing first keeps a file from the previous pass from counting as created by this
            // one.
            fs::remove(out);
            if (exists) Write(out, "as it was");
            const Outcome outcome = RunTool(With(c.args, {"-o", out}), c.setup);
            EXPECT_EQ(outcome.status, c.status) << c.name;
            EXPECT_NE(outcome.err.find(c.fragment), std::string::npos)
                << c.name << ": " << outcome.err;
            // The error is a single line: its only newline is the last character.
            EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
            if (exists) {
                EXPECT_EQ(cli::ReadTextFile(out), "as it was") << c.name;
            } else {
                EXPECT_FALSE(fs::exists(out)) << c.name;
            }
        }
    }
    // No temporary file is left behind by any of them.
    for (const std::string& name : dir.Names())
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST(CliRun, HostErrorCodesAsText) {
    struct Case {
        HostErr code;
        const char* text;
    };
    // Codes of four printable ASCII bytes, space through '~', are shown quoted; one holding 0x7F
    // or a byte above it is shown as a signed decimal, negative in the '\xC3' case, and plain
    // numbers like -108 and 1 stay decimal.
    const Case cases[] = {
        {FourCharCode('S', 'T', 'O', 'P'), "'STOP'"},
        {FourCharCode('!', 'M', 'E', 'M'), "'!MEM'"},
        {FourCharCode(' ', 'a', '~', 'Z'), "' a~Z'"},
        {-108, "-108"},
        {1, "1"},
        {FourCharCode('A', 'B', 'C', '\x7F'), "1094861695"},
        {FourCharCode('\xC3', 'A', 'B', 'C'), "-1019133373"},
    };
    for (const Case& c : cases) EXPECT_EQ(headless::HostErrText(c.code), c.text) << c.code;
}

// --trace is how a plug-in author sees what the plug-in asked of the host;
// a failed run is when it matters most, so it is written then too.
TEST(CliRun, TraceWritesEveryHostCallAlsoWhenTheRunFails) {
    TempDir dir;
    const HostErr stop = FourCharCode('S', 'T', 'O', 'P');
    struct Case {
        const char* name;
        engine::HostSetup setup;
        int status;
        std::vector<std::string> lines;  // each must be in the trace
    };
    // Entries are found as substrings anywhere in the trace, so their order is not checked; those
    // ending in "\n" must end a line, and the refused run must show the injected 'STOP' marked as
    // such.
    const Case cases[] = {
        {"a good run",
         {},
         0,
         {"Basic.AcquireSuite AI Dictionary Suite -> 0", "Dictionary.Key 0.0_0.0\n",
          "Path.SetPathSegments -> 0\n", "Dictionary.Release -> 0\n"}},
        {"a refused write",
         [stop](headless::Host& host) { host.FailOperation("Path.SetPathSegments", stop); },
         1,
         {"Path.GetPathSegments -> 0\n", "Path.SetPathSegments -> 'STOP' (injected)\n"}},
    };
    for (const Case& c : cases) {
        const std::string trace = dir / "trace.txt";
        const Outcome outcome = RunTool(
            With({kMosaic, "-o", dir / "out.json", "--seed", "2", "--trace", trace}, PluginArgs()),
            c.setup);
        EXPECT_EQ(outcome.status, c.status) << c.name << ": " << outcome.err;
        const std::string text = cli::ReadTextFile(trace);
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos) << c.name << ": " << line << "\n" << text;
    }
}

TEST(CliDemo, WritesFourFilesAndRepeats) {
    TempDir dir;
    std::ostringstream out, err;
    ASSERT_EQ(cli::DemoCommand(With({"-o", dir / "first"}, PluginArgs()), out, err), 0)
        << err.str();
    const std::string summary = out.str();
    for (const char* line : {"seed 7", "paths:", "anchors:", "distinct positions:",
                             "largest offset:", "before.svg", "after.json"}) {
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
    }
    std::ostringstream again, ignored;
    ASSERT_EQ(cli::DemoCommand(With({"-o", dir / "second"}, PluginArgs()), again, ignored), 0);
    // A second demo into another folder must write the same four files byte for byte, so the demo
    // cannot depend on anything that varies between runs.
    for (const char* name : {"before.svg", "after.svg", "before.json", "after.json"}) {
        EXPECT_EQ(cli::ReadTextFile(dir / "first/" + name),
                  cli::ReadTextFile(dir / "second/" + name))
            << name;
    }

    const auto before =
        formats::ReadDocumentJson(cli::ReadTextFile(dir / "first/before.json"), "before.json");
    const auto after = formats::ReadDocumentJson(cli::ReadTextFile(dir / "first/after.json"), "after");
    const cli::RunSummary s = cli::Summarize(before.document, after.document);
    // The demo shares more than ten positions, keeps them all, moves something by more than 0 and
    // at most 3.0, and leaves at least one path unselected.
    EXPECT_GT(s.sharedPositions, 10);
    EXPECT_EQ(s.sharedKept, s.sharedPositions);  // adjoining tiles still adjoin
    EXPECT_GT(s.largestOffset, 0.0);
    EXPECT_LE(s.largestOffset, 3.0);
    EXPECT_LT(s.selectedPaths, s.paths);
    // The summary line, spacing after "shared positions:" included, must carry exactly the counts
    // Summarize computes from the written files.
    EXPECT_NE(summary.find("shared positions:   " + std::to_string(s.sharedPositions) +
                           ", still shared after: " + std::to_string(s.sharedKept)),
              std::string::npos)
        << summary;
}

#if defined(__linux__) && !defined(PELVARO_IN_PROCESS)
TEST(CliDemo, ExecutableFindsThePluginBesideIt) {
    TempDir dir;
    // The built executable runs through the shell with no --plugin, so it must find the plug-in by
    // itself; both streams go to summary.txt, which is shown if the demo fails.
    const std::string command = std::string("'") + PELVARO_CLI_PATH + "' demo -o '" +
                                (dir / "demo") + "' > '" + (dir / "summary.txt") + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << cli::ReadTextFile(dir / "summary.txt");
    EXPECT_TRUE(fs::exists(dir / "demo/after.svg"));
    // An unknown flag must end the process with exit status 2; WIFEXITED and WEXITSTATUS take that
    // status out of the wait status std::system returns.
    const std::string bad = std::string("'") + PELVARO_CLI_PATH + "' run --frob 2>/dev/null";
    const int status = std::system(bad.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}
#endif

}  // namespace
