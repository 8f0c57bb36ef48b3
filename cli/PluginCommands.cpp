/*
 * Implements the `about` and `info` commands. Each parses its options inside Guarded, which turns
 * anything thrown into one line on err and an exit status. With --help it prints the usage.
 * Otherwise it calls EndOnPluginFailure before constructing LoadedPlugin, so a crash or timeout
 * while loading is also reported under the command's name. It then prints what the engine reads
 * from the plug-in.
 */
#include "cli/PluginCommands.h"

#include "cli/Commands.h"
#include "cli/Guarded.h"
#include "cli/Options.h"
#include "cli/PluginFailure.h"
#include "engine/DialogDescription.h"
#include "engine/FilterRun.h"
#include "engine/PluginInfo.h"
#include "formats/FloatText.h"

namespace cli {

namespace {

// "dialog "Pelvaro":", then a line a field: its parameter, label, limits and value.
void PrintDialog(const engine::DialogDescription& dialog, std::ostream& out) {
    out << "dialog \"" << dialog.title << "\":\n";
    for (const engine::DialogField& field : dialog.fields) {
        out << "  " << field.param << "  \"" << field.label << "\"  ";
        // A check box prints on or off instead of limits; other fields print minimum, maximum and
        // value through FloatText.
        if (field.checkbox) {
            out << "check box, " << (field.checked ? "on" : "off");
        } else {
            out << formats::FloatText(field.minimum) << " to " << formats::FloatText(field.maximum)
                << ", " << formats::FloatText(field.value);
        }
        out << (field.enabled ? "" : " (disabled)") << "\n";
    }
}

}  // namespace

using engine::LoadedPlugin;

int AboutCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Guarded("about", err, [&] {
        const ModuleOptions options = ParseModuleOptions("about", args);
        // Returns before any plug-in is loaded, so help works even when no module can be loaded.
        if (options.help) {
            out << UsageOf("about");
            return kExitOk;
        }
        // This must come before LoadedPlugin is constructed, or a crash during loading would not
        // be reported this way.
        EndOnPluginFailure("about");
        const LoadedPlugin plugin(options.module);
        // Each box prints as a title line followed by its text; an empty result prints nothing.
        for (const engine::AboutBox& box : engine::ShowAbout(plugin))
            out << box.title << "\n" << box.text << "\n";
        return kExitOk;
    });
}

int InfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Guarded("info", err, [&] {
        const ModuleOptions options = ParseModuleOptions("info", args);
        if (options.help) {
            out << UsageOf("info");
            return kExitOk;
        }
        EndOnPluginFailure("info");
        const LoadedPlugin plugin(options.module);
        const engine::PluginInfo info = engine::ReadPluginInfo(plugin);
        const winres::Declaration& declared = info.declaration;
        out << "resources: " << info.origin << "\n"
            << "PiPL 16000:\n"
            << "  kind  " << declared.kind << "\n"
            << "  ivrs  " << declared.interfaceVersion << "\n"
            << "  wx86  " << declared.entryPoint << "\n"
            << "  pinm  " << declared.name << "\n";
        if (info.filters.empty()) out << "filter: none registered\n";
        for (const headless::FilterRecord& filter : info.filters) {
            out << "filter " << filter.name << ":\n"
                << "  category  " << filter.category << "\n"
                << "  title     " << filter.title << "\n";
        }
        // The dialog is described only when at least one filter is registered.
        if (!info.filters.empty()) PrintDialog(engine::DescribeDialog(plugin), out);
        return kExitOk;
    });
}

}  // namespace cli
