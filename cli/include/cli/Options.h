// Command-line options of every command, read by one parser from one table
// per command; the same table gives the options part of each command's help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/JobOptions.h"

namespace cli {

using engine::FilterOptions;
using engine::PluginOptions;

struct RunOptions {
    bool help = false;
    std::string input;
    std::string output;
    std::optional<std::string> trace;   // where to write the host's call log
    std::optional<std::string> format;  // "svg" or "json", where a file name does not tell
    std::vector<std::string> ids;       // SVG elements to select (--id, repeatable)
    FilterOptions filter;
};

struct DemoOptions {
    bool help = false;
    std::string directory = "pelvaro-demo";
    FilterOptions filter;
};

// `about` and `info`: the plug-in alone.
struct ModuleOptions {
    bool help = false;
    PluginOptions module;
};

// Parse the arguments after the command word. Throw InputError with a
// one-line message that names the option (and value) and points to --help.
RunOptions ParseRunOptions(const std::vector<std::string>& args);
DemoOptions ParseDemoOptions(const std::vector<std::string>& args);
// command is "about" or "info".
ModuleOptions ParseModuleOptions(const char* command, const std::vector<std::string>& args);

// The full help of a command: synopsis, description, then its options as the
// parser knows them. command is "run", "demo", "about" or "info".
std::string UsageOf(const std::string& command);

// Strict value readers, shared with tests: the whole text must be the value.
std::optional<uint32_t> ParseSeed(const std::string& text);

}  // namespace cli
