/*
 * Reads the arguments of each command into RunOptions, DemoOptions or ModuleOptions, and builds
 * each command's help text. The Add*Options functions register options on an OptionParser as
 * lambdas that write straight into the options struct. The same table feeds Parse and Help, so
 * UsageOf fills a struct it never reads just to render the help. Checks that need several values,
 * such as the required input and output, or the order of the grays in the demo, run after Parse.
 * Every rejection throws InputError with a pointer to the command's help.
 */
#include "cli/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <utility>

#include "formats/FloatText.h"
#include "document/InputError.h"

namespace cli {

using formats::ParseFloat;

using formats::FloatParse;
using formats::FloatText;
using document::InputError;

namespace {

// One day. A --timeout above it is rejected.
constexpr unsigned kMaxTimeoutSeconds = 86400;
// Where the help of an option starts, and the width of the help.
constexpr std::size_t kHelpColumn = 21;
// Names are padded out to kHelpColumn, and help text is wrapped so that no line passes kHelpWidth
// unless a single word is longer than that.
constexpr std::size_t kHelpWidth = 88;

// The options of one command and the reader that walks its arguments. Each
// option is declared once, with its names, its value, its help line and what
// it sets; Parse and Help both read that table.
class OptionParser {
public:
    using Take = std::function<void(const std::string& flag, const std::string& value)>;

    // command_ is used only in Fail's pointer to the command's help.
    explicit OptionParser(std::string command) : command_(std::move(command)) {}

    // An option with a value: "-o OUT", "--seed N", "--seed=N".
    void Value(std::initializer_list<const char*> names, const char* value, const char* help,
               Take take) {
        // The take lambdas registered here keep references to the parser and the options struct,
        // so both must outlive every call to Parse.
        options_.push_back({{names.begin(), names.end()}, value, help, std::move(take)});
    }
    // An option without a value: "--fill".
    void Flag(std::initializer_list<const char*> names, const char* help,
              std::function<void(const std::string& flag)> take) {
        // A null value name marks a flag. The wrapper drops the empty value that Parse passes.
        options_.push_back({{names.begin(), names.end()},
                            nullptr,
                            help,
                            [take = std::move(take)](const std::string& flag, const std::string&) {
                                take(flag);
                            }});
    }
    // What to do with an argument that is not an option; none: it is an error.
    void Positional(std::function<void(const std::string& arg)> take) {
        // Without a positional handler, any argument that is not an option is rejected.
        positional_ = std::move(take);
    }

    // Reads args into the table's targets; true when help was asked for
    // (before any error), in which case the rest is not read.
    bool Parse(const std::vector<std::string>& args) {
        for (std::size_t next = 0; next < args.size();) {
            const std::string& arg = args[next++];
            // Arguments are read in order, so help wins only over errors that come after it:
            // "--help --range x" shows the help, while "--range x --help" fails on x.
            if (arg == "--help" || arg == "-h") return true;
            const auto [flag, inlineValue] = SplitInline(arg);
            const Option* option = Find(flag);
            if (option == nullptr) {
                // A lone "-" is not taken for an option and goes on to the positional handler as
                // standard input.
                if (arg.size() > 1 && arg.front() == '-') Fail("unknown option '" + flag + "'");
                if (!positional_) Fail("unexpected argument '" + arg + "'");
                positional_(arg);
                continue;
            }
            if (option->value == nullptr) {
                // "--fill=1" is rejected; a flag takes no inline value.
                if (inlineValue) Fail("option '" + flag + "' takes no value");
                option->take(flag, {});
                continue;
            }
            // The next argument is the value whatever it looks like, so that
            // "--range -1" reports the value rather than an unknown option.
            if (!inlineValue && next == args.size()) Fail("option '" + flag + "' needs a value");
            // Consumes the next argument as the value even when it starts with '-'.
            option->take(flag, inlineValue ? *inlineValue : args[next++]);
        }
        return false;
    }

    // The options part of the command's help, one option a line.
    std::string Help() const {
        std::string text = "options:\n";
        for (const Option& option : options_) {
            std::string names;
            for (const std::string& name : option.names)
                names += (names.empty() ? "" : ", ") + std::string(name);
            // Example: "-o, --output OUT".
            if (option.value != nullptr) names += std::string(" ") + option.value;
            std::string line = "  " + names;
            // "  -o, --output OUT" is 18 characters and gets 3 spaces to reach column 21. Names
            // longer than the column get two spaces instead.
            line += line.size() < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : "  ";
            // Words past the right margin go on to a line of their own.
            std::string word;
            // Each space, and the end of the text, completes a word. A run of spaces adds no more
            // than one space.
            for (const char* c = option.help;; ++c) {
                if (*c != ' ' && *c != '\0') {
                    word += *c;
                    continue;
                }
                // A word that would pass the width starts a new line indented to the help column.
                // That line already ends in a space, so no separator is added.
                if (line.size() + word.size() > kHelpWidth) {
                    text += line + "\n";
                    line = std::string(kHelpColumn, ' ');
                } else if (line.back() != ' ') {
                    line += ' ';
                }
                line += word;
                word.clear();
                if (*c == '\0') break;
            }
            text += line + "\n";
        }
        // Written by hand but aligned like the others: "  -h, --help" is 12 characters plus 9
        // spaces, which makes 21.
        text += "  -h, --help         this help\n";
        return text;
    }

    // Always throws. Example message: "unknown option '--x'; see 'pelvaro run --help'".
    [[noreturn]] void Fail(const std::string& message) const {
        throw InputError(message + "; see 'pelvaro " + command_ + " --help'");
    }

private:
    struct Option {
        // Every spelling of the option, for example "-o" and "--output". Find matches any of them.
        std::vector<std::string> names;
        const char* value;  // its name in the help; null for a flag
        const char* help;
        // Called with the flag as typed, so one message can name whichever spelling was used.
        Take take;
    };

    // Splits "--flag=value" into flag and value.
    static std::pair<std::string, std::optional<std::string>> SplitInline(const std::string& arg) {
        // Only arguments starting with "--" are split, at the first '='. "--seed=7" gives "--seed"
        // and "7"; "--plugin=" gives an empty value that the take rejects; "-o=x" stays whole and
        // is unknown.
        if (arg.rfind("--", 0) == 0) {
            const auto equals = arg.find('=');
            if (equals != std::string::npos) return {arg.substr(0, equals), arg.substr(equals + 1)};
        }
        return {arg, std::nullopt};
    }

    // A linear search. The first option that has a matching name wins.
    const Option* Find(const std::string& flag) const {
        for (const Option& option : options_) {
            for (const std::string& name : option.names) {
                if (name == flag) return &option;
            }
        }
        return nullptr;
    }

    std::string command_;
    std::vector<Option> options_;
    // Empty unless Positional was called; Parse tests it before calling it.
    std::function<void(const std::string&)> positional_;
};

// A text that is not a number gets its own message. Overflow, NaN, infinity, a negative value or
// anything above max get the rule. With max INFINITY only finiteness and the sign limit the value;
// with 100, "--gray-min 101" is out of range.
float ParseLevel(const OptionParser& parser, const std::string& flag, const std::string& text,
                 float max, const char* rule) {
    float value = 0.0f;
    const FloatParse parse = ParseFloat(text, value);
    if (parse == FloatParse::kInvalid) parser.Fail(flag + " '" + text + "' is not a number");
    if (parse == FloatParse::kOutOfRange || !std::isfinite(value) || value < 0.0f || value > max) {
        parser.Fail(flag + " '" + text + "' is out of range: " + rule);
    }
    return value;
}

// --plugin and --timeout, shared by every command.
void AddPluginOptions(OptionParser& parser, PluginOptions& options) {
    parser.Value({"--plugin"}, "PATH",
                 "the plug-in module to load (default: Pelvaro.aip beside pelvaro)",
                 [&parser, &options](const std::string&, const std::string& value) {
                     if (value.empty()) parser.Fail("--plugin needs a file path");
                     options.plugin = value;
                 });
    parser.Value({"--timeout"}, "SECONDS",
                 "end the plug-in when one message runs longer (default 60; 0: no limit)",
                 [&parser, &options](const std::string&, const std::string& value) {
                     // Read with ParseSeed, so only plain decimal digits are accepted; 0 is valid.
                     const auto seconds = ParseSeed(value);
                     if (!seconds || *seconds > kMaxTimeoutSeconds) {
                         parser.Fail("--timeout '" + value +
                                     "' is not a whole number of seconds from 0 to " +
                                     std::to_string(kMaxTimeoutSeconds));
                     }
                     options.timeoutSeconds = *seconds;
                 });
}

void AddFilterOptions(OptionParser& parser, FilterOptions& filter) {
    JitterParams& params = filter.params;
    parser.Value({"--seed"}, "N", "seed of the host's random source, 0 to 4294967295",
                 [&parser, &filter](const std::string&, const std::string& value) {
                     // ParseSeed returns an empty optional on a bad text, so filter.seed is
                     // cleared before Fail throws.
                     filter.seed = ParseSeed(value);
                     if (!filter.seed) {
                         parser.Fail("--seed '" + value +
                                     "' is not an unsigned 32-bit integer (0 to 4294967295)");
                     }
                 });
    parser.Value({"--range"}, "R",
                 "move range in points, finite and >= 0; offsets are at most R/2 long (default 6)",
                 [&parser, &params](const std::string& flag, const std::string& value) {
                     params.moveRange = ParseLevel(parser, flag, value, INFINITY,
                                                   "the move range must be finite and at least 0");
                 });
    // Makes a take bound to one gray level, so that both gray options share the same check.
    const auto gray = [&parser](float& level) {
        return [&parser, &level](const std::string& flag, const std::string& value) {
            level =
                ParseLevel(parser, flag, value, 100.0f, "a gray percentage lies between 0 and 100");
        };
    };
    parser.Value({"--gray-min"}, "A", "lowest random gray in percent, 0 to 100 (default 5)",
                 gray(params.grayMin));
    parser.Value({"--gray-max"}, "B", "highest random gray in percent, 0 to 100 (default 95)",
                 gray(params.grayMax));
    // --fill and --no-fill write the same field, so the last one given wins.
    parser.Flag({"--fill"}, "give each filled path a random gray (default)",
                [&params](const std::string&) { params.randomFill = 1; });
    parser.Flag({"--no-fill"}, "leave the fills as they are",
                [&params](const std::string&) { params.randomFill = 0; });
    parser.Value({"--weld"}, "TOL",
                 "before the run, join what lies within TOL of another selected path: anchors "
                 "snap onto one position, an anchor on another path's segment gets a new "
                 "anchor there (T-junctions, borders drawn twice), so they stay joined",
                 [&parser, &filter](const std::string& flag, const std::string& value) {
                     filter.jointTolerance =
                         ParseLevel(parser, flag, value, 1000.0f,
                                    "the weld tolerance lies between 0 and 1000");
                     // Giving a tolerance is what turns the weld on; there is no separate switch.
                     filter.weld = true;
                 });
    parser.Value({"--subdivide"}, "LEN",
                 "before the run, cut every segment of the selected paths longer than LEN (in "
                 "the units of --range) into equal pieces, so that long borders wobble too",
                 [&parser, &filter](const std::string& flag, const std::string& value) {
                     filter.subdivide = ParseLevel(parser, flag, value, INFINITY,
                                                   "the length must be finite and above 0");
                     // ParseLevel lets 0 through, so 0 is rejected here with the same message.
                     if (filter.subdivide <= 0.0) {
                         parser.Fail(flag + " '" + value +
                                     "' is out of range: the length must be finite and above 0");
                     }
                 });
    AddPluginOptions(parser, filter);
}

void AddRunOptions(OptionParser& parser, RunOptions& options) {
    parser.Value({"-o", "--output"}, "OUT", "the output file (required)",
                 [&parser, &options](const std::string& flag, const std::string& value) {
                     // "-o -" is kept as given; RunCommand reads it as standard output.
                     if (value.empty()) parser.Fail("option '" + flag + "' needs a file path");
                     options.output = value;
                 });
    parser.Value({"--format"}, "F", "svg or json, for a file whose extension does not tell",
                 [&parser, &options](const std::string&, const std::string& value) {
                     if (value != "svg" && value != "json") {
                         parser.Fail("--format '" + value + "' is neither svg nor json");
                     }
                     options.format = value;
                 });
    // Each --id adds one more; repeats are kept as they are.
    parser.Value({"--id"}, "ID", "select the element with this id (repeatable)",
                 [&parser, &options](const std::string&, const std::string& value) {
                     if (value.empty()) parser.Fail("--id needs an element id");
                     options.ids.push_back(value);
                 });
    parser.Value({"--trace"}, "FILE",
                 "write every call the plug-in makes into the host to FILE, one a line (also "
                 "when the run fails)",
                 [&parser, &options](const std::string&, const std::string& value) {
                     if (value.empty()) parser.Fail("option '--trace' needs a file path");
                     options.trace = value;
                 });
    AddFilterOptions(parser, options.filter);
    // "-" is standard input.
    parser.Positional([&parser, &options](const std::string& arg) {
        // A second positional argument, "-" included, is an error.
        if (!options.input.empty()) {
            parser.Fail("one input document only, but '" + arg + "' is a second");
        }
        options.input = arg;
    });
}

void AddDemoOptions(OptionParser& parser, DemoOptions& options) {
    parser.Value({"-o", "--output"}, "DIR",
                 "the output directory, made when missing (default ./pelvaro-demo)",
                 [&parser, &options](const std::string& flag, const std::string& value) {
                     // The directory's existence is not checked here.
                     if (value.empty()) parser.Fail("option '" + flag + "' needs a directory");
                     options.directory = value;
                 });
    AddFilterOptions(parser, options.filter);
}

// about and info have only the plug-in options.
void AddModuleOptions(OptionParser& parser, ModuleOptions& options) {
    AddPluginOptions(parser, options.module);
}

// The command's help is this synopsis followed by Help()'s option lines.
const char* const kRunSynopsis =
    "usage: pelvaro run IN -o OUT [--format svg|json] [--id ID]... [--weld TOL]\n"
    "                  [--subdivide LEN] [--seed N] [--range R] [--gray-min A]\n"
    "                  [--gray-max B] [--fill | --no-fill] [--plugin PATH]\n"
    "                  [--timeout SECONDS]\n"
    "\n"
    "Reads the document IN, runs the filter on its selected paths and writes the result\n"
    "to OUT. IN and OUT are SVG or JSON by their extension (.svg, .json), else by\n"
    "--format; '-' is standard input or output. An SVG comes back as it was but for the\n"
    "geometry and fill of the paths the run changed; a JSON document written as SVG is a\n"
    "picture of its paths. In an SVG every path and shape a person could select is\n"
    "selected, unless --id names elements (a group's id selects the paths in it).\n"
    "Without --seed a seed is picked and printed on stderr as 'seed: N'; the same seed\n"
    "and options give the same result bit for bit. Afterwards stderr tells where the\n"
    "selected paths meet (within the weld tolerance, 0.02 by default): joints (anchor\n"
    "on anchor), T-junctions (an anchor on another path's segment) and shared border\n"
    "segments, whether the run kept each, and the near misses a larger --weld would\n"
    "join. --weld joins all of them before the run. On any error or interruption OUT is\n"
    "left as it was. A regular file OUT is replaced at once when complete; anything\n"
    "else (a device, a pipe) is written to, and a symbolic link writes its target.\n"
    "The values are typed into the filter's own dialog, which keeps the range within\n"
    "0 to 1000 and puts the two grays in order.\n"
    "\n";

const char* const kDemoSynopsis =
    "usage: pelvaro demo [-o DIR] [--seed N] [--range R] [--gray-min A] [--gray-max B]\n"
    "                   [--fill | --no-fill] [--weld TOL] [--plugin PATH] [--timeout SECONDS]\n"
    "\n"
    "Runs the filter on a built-in mosaic of adjoining squares and triangles and writes\n"
    "before.svg, after.svg, before.json and after.json to DIR, then prints a summary.\n"
    "It also writes drawing.svg, a mosaic as a drawing program saves one (layers with\n"
    "transforms, a style sheet, shapes, a compound path, corners off by float noise),\n"
    "and the filter's result on it as it is (drawing-after.svg) and welded\n"
    "(drawing-welded.svg), with the joints each run kept.\n"
    "The seed is 7 unless --seed is given, so the demo repeats.\n"
    "\n";

const char* const kAboutSynopsis =
    "usage: pelvaro about [--plugin PATH] [--timeout SECONDS]\n"
    "\n"
    "Starts the plug-in, chooses its item in the About menu and prints the title and the\n"
    "text of the About box it shows, the text exactly as the plug-in passed it.\n"
    "\n";

const char* const kInfoSynopsis =
    "usage: pelvaro info [--plugin PATH] [--timeout SECONDS]\n"
    "\n"
    "Prints what the host learns when it loads the plug-in: the properties of its\n"
    "declaration (PiPL 16000), and the filter's name, category and title as the plug-in\n"
    "registers them at start-up.\n"
    "\n";

}  // namespace

// A leading digit is required, so "", "+7" and " 7" fail before from_chars sees them. Overflow and
// trailing text fail too: "4294967296" and "7x" give nothing, while "007" gives 7.
std::optional<uint32_t> ParseSeed(const std::string& text) {
    uint32_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, 10);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

RunOptions ParseRunOptions(const std::vector<std::string>& args) {
    RunOptions options;
    OptionParser parser("run");
    AddRunOptions(parser, options);
    // When help is asked for, a fresh struct with only help set is returned, and whatever was
    // parsed before is dropped.
    if (parser.Parse(args)) {
        RunOptions help;
        help.help = true;
        return help;
    }
    // Required values are checked only after all arguments are read, so options may come in any
    // order around IN.
    if (options.input.empty()) parser.Fail("no input document given");
    if (options.output.empty()) parser.Fail("no output given (-o OUT)");
    // The gray range may come in either order: the filter's dialog orders it.
    return options;
}

DemoOptions ParseDemoOptions(const std::vector<std::string>& args) {
    DemoOptions options;
    OptionParser parser("demo");
    AddDemoOptions(parser, options);
    if (parser.Parse(args)) {
        DemoOptions help;
        help.help = true;
        return help;
    }
    const JitterParams& params = options.filter.params;
    // Unlike run, the demo rejects grays in the wrong order before the plug-in starts.
    if (params.grayMin > params.grayMax) {
        parser.Fail("--gray-min " + FloatText(params.grayMin) + " is above --gray-max " +
                    FloatText(params.grayMax) + " (the defaults are 5 and 95)");
    }
    return options;
}

ModuleOptions ParseModuleOptions(const char* command, const std::vector<std::string>& args) {
    ModuleOptions options;
    // command names the command in error messages, for example "about" or "info".
    OptionParser parser(command);
    AddModuleOptions(parser, options);
    if (parser.Parse(args)) {
        ModuleOptions help;
        help.help = true;
        return help;
    }
    return options;
}

// Any command other than run and demo gets the plug-in options only, with the about synopsis for
// "about" and the info synopsis otherwise.
std::string UsageOf(const std::string& command) {
    OptionParser parser(command);
    if (command == "run") {
        RunOptions unused;
        AddRunOptions(parser, unused);
        return kRunSynopsis + parser.Help();
    }
    if (command == "demo") {
        DemoOptions unused;
        AddDemoOptions(parser, unused);
        return kDemoSynopsis + parser.Help();
    }
    ModuleOptions unused;
    AddModuleOptions(parser, unused);
    return (command == "about" ? kAboutSynopsis : kInfoSynopsis) + parser.Help();
}

}  // namespace cli
