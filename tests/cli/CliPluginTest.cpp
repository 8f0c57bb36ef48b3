// `pelvaro about`, `pelvaro info`, and `pelvaro run` going through the
// filter's dialog: the dialog orders the gray range and clamps the range,
// and a module whose declaration is wrong is refused before it is loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/FileIO.h"
#include "cli/PluginCommands.h"
#include "headless/PluginResources.h"
#include "support/CliRunner.h"
#include "support/PluginUnderTest.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Args;
using testing_support::Outcome;
using testing_support::PluginArgs;
using testing_support::RunCli;
using testing_support::TempDir;
using testing_support::With;

// The input document shared by the run tests.
const std::string kMosaic = std::string(PELVARO_FIXTURES) + "/small-mosaic.json";

TEST(CliPlugin, AboutPrintsTheBoxTheItemShows) {
    const Outcome outcome = RunCli(With({"about"}, PluginArgs()));
    ASSERT_EQ(outcome.status, cli::kExitOk) << outcome.err;
    // The backslash-n pairs here are literal two-character sequences, not newlines, so the box's
    // text is printed as stored, followed by one real newline.
    EXPECT_EQ(outcome.out,
              "About Pelvaro\n"
              "Pelvaro 0.1b\\nwww.tovi-plugins.example\\nCopyright (c) 2026 tovi plug-ins\\n\\n\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(CliPlugin, InfoPrintsTheDeclarationTheRegisteredFilterAndItsDialog) {
    const Outcome outcome = RunCli(With({"info"}, PluginArgs()));
    ASSERT_EQ(outcome.status, cli::kExitOk) << outcome.err;
#if defined(_WIN32)
    // Read from the module itself, named as the CLI loaded it: absolute, in Windows form.
    const std::string origin = std::filesystem::absolute(PELVARO_MODULE_PATH).string();
#else
    // On these systems the resources come from the .res file that sits beside the module.
    const std::string origin = testing_support::PluginResourceFile();
#endif
    // The dialog defaults shown here (6, on, 5, 95) are the values in kDefaultJitterParams.
    EXPECT_EQ(outcome.out, "resources: " + origin +
                               "\n"
                               "PiPL 16000:\n"
                               "  kind  SPEA\n"
                               "  ivrs  2\n"
                               "  wx86  PluginMain\n"
                               "  pinm  Pelvaro\n"
                               "filter Pelvaro:\n"
                               "  category  tovi plug-ins\n"
                               "  title     Pelvaro\n"
                               "dialog \"Pelvaro\":\n"
                               "  moveRange  \"move range\"  0 to 1000, 6\n"
                               "  randomFill  \"random fill color\"  check box, on\n"
                               "  grayMin  \"gray min.\"  0 to 100, 5\n"
                               "  grayMax  \"gray max.\"  0 to 100, 95\n");
}

TEST(CliPlugin, RunTakesItsValuesThroughTheDialog) {
    TempDir dir;
    // Every run uses the same input and seed 5, so outputs can differ only through the options
    // given. Each run returns the written file for comparison.
    const auto run = [&](const std::string& name, Args values) {
        Args args = With({"run", kMosaic, "-o", dir / name, "--seed", "5"}, PluginArgs());
        args.insert(args.end(), values.begin(), values.end());
        const Outcome outcome = RunCli(args);
        EXPECT_EQ(outcome.status, cli::kExitOk) << outcome.err;
        return cli::ReadTextFile(dir / name);
    };
    const std::string ordered = run("ordered.json", {"--gray-min", "20", "--gray-max", "80"});
    // Swapped gray bounds give the same output as ordered ones. A different maximum changes the
    // output, which shows the comparison would notice a difference.
    EXPECT_EQ(run("swapped.json", {"--gray-min", "80", "--gray-max", "20"}), ordered);
    EXPECT_NE(run("other.json", {"--gray-min", "20", "--gray-max", "90"}), ordered);

    const std::string clamped = run("limit.json", {"--range", "1000"});
    // 1500 gives the same output as 1000, the item's upper limit that info prints, while 999 gives
    // a different one, so the value is clamped rather than ignored.
    EXPECT_EQ(run("beyond.json", {"--range", "1500"}), clamped);
    EXPECT_NE(run("below.json", {"--range", "999"}), clamped);
}

TEST(CliPlugin, ACancelledDialogEndsTheRunWithItsCode) {
    TempDir dir;
    // Failing MdMemory.NewHandle with 'STOP' makes the filter's parameters step end with that
    // code. The run must then exit failed, name that selector and code, and write nothing.
    const HostErr stop = FourCharCode('S', 'T', 'O', 'P');
    const Outcome outcome =
        RunCli(With({"run", kMosaic, "-o", dir / "out.json", "--seed", "1"}, PluginArgs()),
               [stop](headless::Host& host) { host.FailOperation("MdMemory.NewHandle", stop); });
    EXPECT_EQ(outcome.status, cli::kExitFailed);
    EXPECT_NE(outcome.err.find("\"AI Filter\"/\"AI Get Parameters\" with 'STOP'"),
              std::string::npos)
        << outcome.err;
    EXPECT_FALSE(fs::exists(dir / "out.json"));
}

// bytes with the entry-point property's text misspelt.
std::string WithWrongEntryPoint(std::string bytes) {
    // 'wx86' as stored, id 0, length 12, then the text.
    const std::string property = std::string("68xw\0\0\0\0\x0c\0\0\0", 12) + "PluginMain";
    // A missing match is flagged, and the replace below is guarded, so the bytes are then returned
    // unchanged.
    const auto at = bytes.find(property);
    EXPECT_NE(at, std::string::npos);
    // Skips the 12 header bytes and overwrites the 10 characters of the text with a misspelling of
    // the same length, so no length or offset in the resources changes.
    if (at != std::string::npos) bytes.replace(at + 12, 10, "PluginMaim");
    return bytes;
}

TEST(CliPlugin, AModuleWithAWrongDeclarationIsRefused) {
    TempDir dir;
#if defined(_WIN32)
    // The module itself, its PiPL changed.
    const std::string resources = dir / "Wrong.aip";
    std::ofstream(resources, std::ios::binary)
        << WithWrongEntryPoint(cli::ReadTextFile(PELVARO_MODULE_PATH));
#else
    // The shipped resources, changed, beside a module of the same name.
    const std::string resources = dir / "Wrong.res";
    std::ofstream(resources, std::ios::binary)
        << WithWrongEntryPoint(cli::ReadTextFile(testing_support::PluginResourceFile()));
    // The module file is not a real module, so the refusal must come from checking the declaration
    // before any load.
    std::ofstream(dir / "Wrong.aip", std::ios::binary) << "never loaded";
#endif
    for (const Args& args : {Args{"info", "--plugin", dir / "Wrong.aip"},
                             Args{"about", "--plugin", dir / "Wrong.aip"}}) {
        const Outcome outcome = RunCli(args);
        EXPECT_EQ(outcome.status, cli::kExitBadInput) << args[0];
        // The error names the resource file and the PiPL, then compares the entry point found with
        // the one expected.
        EXPECT_NE(outcome.err.find(resources + ": PiPL 16000"), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find("entry point is \"PluginMaim\", expected \"PluginMain\""),
                  std::string::npos)
            << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

#if !defined(_WIN32) && !defined(PELVARO_IN_PROCESS)
// The shipped resources with the bytes after pattern's first match replaced.
std::string Patched(const std::string& pattern, std::size_t skip, const std::string& with) {
    // Reads the shipped resources. Exactly with.size() bytes are overwritten starting at at +
    // skip, so the file's length stays the same.
    std::string bytes = cli::ReadTextFile(testing_support::PluginResourceFile());
    const auto at = bytes.find(pattern);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) bytes.replace(at + skip, with.size(), with);
    return bytes;
}

TEST(CliPlugin, ADialogOrStringListTheHostCannotReadIsReportedWithWhy) {
    TempDir dir;
    // The type and name of an entry's header: DIALOG 16000, STRINGTABLE block 1001.
    const std::string dialog("\xFF\xFF\x05\x00\xFF\xFF\x80\x3E", 8);
    const std::string strings("\xFF\xFF\x06\x00\xFF\xFF\xE9\x03", 8);
    // Past the rest of the header (memory flags, language, versions, characteristics).
    const std::size_t toData = 8 + 16;
    // Written two bytes into the header, over the type field, so the entry no longer matches that
    // type and the host reports it missing.
    const std::string otherType("\x55\x00", 2);
    const std::string run = dir / "out.json";
    struct Case {
        const char* what;
        std::string res;
        std::string command;
        std::vector<const char*> fragments;
    };
    const Case cases[] = {
        {"no dialog",
         Patched(dialog, 2, otherType),
         "run",
         {"answered \"AI Filter\"/\"AI Get Parameters\" with 'STOP' after the host failed it: ",
          "ADMDialog.Modal did not show dialog 16000: ", "has no dialog 16000"}},
        {"an extended dialog template",
         Patched(dialog, toData, std::string("\x01\x00\xFF\xFF", 4)),
         "run",
         {"with 'STOP' after the host failed it: ADMDialog.Modal did not show dialog 16000: ",
          "DIALOG 16000: byte 0: an extended (DIALOGEX) template"}},
        {"no string list",
         Patched(strings, 2, otherType),
         "info",
         {"the host could not do what the plug-in asked while it handled "
          "\"SP Interface\"/\"Startup\": ADMBasic.GetIndexString (list 16000, index 1, 65 bytes): ",
          "has no string 16001", "; also ADMBasic.GetIndexString (list 16000, index 2"}},
        {"a string longer than its block",
         Patched(strings, toData, std::string("\xFF\x7F", 2)),
         "info",
         {"while it handled \"SP Interface\"/\"Startup\": ADMBasic.GetIndexString",
          "STRINGTABLE block 1001: byte 2: string text needs 65534 bytes"}},
        {"no string list, in a run",
         Patched(strings, 2, otherType),
         "run",
         {"has no string 16001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "Broken.aip");
        // copy_file with default options fails when the target exists, which is why the file is
        // removed first.
        fs::copy_file(PELVARO_MODULE_PATH, dir / "Broken.aip");
        // Broken.res takes its name from the module, like the .res the tool reads for Broken.aip,
        // and is truncated so that each case's bytes replace the last case's.
        std::ofstream(dir / "Broken.res", std::ios::binary | std::ios::trunc) << c.res;
        Args args{c.command, "--plugin", dir / "Broken.aip"};
        // Only run needs an input, an output and a seed.
        if (c.command == "run") args.insert(args.end(), {kMosaic, "-o", run, "--seed", "1"});
        const Outcome outcome = RunCli(args);
        EXPECT_EQ(outcome.status, cli::kExitFailed);
        for (const char* fragment : c.fragments)
            EXPECT_NE(outcome.err.find(fragment), std::string::npos) << outcome.err;
        // Even when several failures are joined with "; also", the report stays on one line.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(fs::exists(run));
    }
}
#endif

TEST(CliPlugin, UnknownOptionsAreBadInput) {
    // The last case is missing the --plugin value. Each case is bad input and points to that
    // command's help.
    for (const Args& args :
         {Args{"about", "--frob"}, Args{"info", "extra"}, Args{"info", "--plugin"}}) {
        const Outcome outcome = RunCli(args);
        EXPECT_EQ(outcome.status, cli::kExitBadInput) << args[1];
        EXPECT_NE(outcome.err.find("see 'pelvaro " + args[0] + " --help'"), std::string::npos)
            << outcome.err;
    }
}

}  // namespace
