// The engine's JavaScript face (embind): JSON text in, JSON text out. Each
// call runs what the CLI runs; nothing here reads, filters or writes itself.
#include <emscripten/bind.h>

#include <string>

#include <nlohmann/json.hpp>

#include "cli/DialogDescription.h"
#include "cli/FilterRun.h"
#include "cli/Options.h"

namespace {

using nlohmann::json;

json FieldJson(const cli::DialogField& field) {
    json out = {{"param", field.param},
                {"label", field.label},
                {"kind", field.checkbox ? "checkbox" : "number"},
                {"enabled", field.enabled}};
    if (field.checkbox) {
        out["value"] = field.checked;
    } else {
        out["min"] = field.minimum;
        out["max"] = field.maximum;
        out["value"] = field.value;
    }
    return out;
}

std::string Describe() {
    cli::PluginOptions options;
    options.timeoutSeconds = 0;  // no alarms in a browser
    const cli::LoadedPlugin plugin("describe", options);
    const cli::DialogDescription dialog = cli::DescribeDialog(plugin.entry(), plugin.resources());
    json fields = json::array();
    for (const cli::DialogField& field : dialog.fields) fields.push_back(FieldJson(field));
    return json{{"dialog", {{"title", dialog.title}, {"fields", fields}}}}.dump();
}

}  // namespace

EMSCRIPTEN_BINDINGS(pelvaro_engine) {
    emscripten::function("describe", &Describe);
}
