/*
 * Describes the plug-in's parameters dialog without a user. The plug-in is started in a host with
 * an empty document, and its dialog is scripted to close as soon as it opens. Asking for
 * parameters then makes the host record that dialog as it first appeared. Each recorded item
 * listed in kFieldItems becomes a DialogField with its parameter name, label, range, value and
 * state. Any item not in that list is passed over.
 */
#include "engine/DialogDescription.h"

#include <iterator>

#include "document/Document.h"
#include "engine/JobError.h"
#include "headless/Host.h"
#include "resources/ResourceIds.h"

namespace engine {

namespace {

// A field of the dialog, the parameter it sets and the item that labels it
// (0: the field's own text is its label).
struct FieldItem {
    int32_t item;
    int32_t labelItem;
    const char* param;
};

constexpr FieldItem kFieldItems[] = {
    {kMoveRangeItem, kMoveRangeLabelItem, "moveRange"},
    {kRandomFillItem, 0, "randomFill"},
    {kGrayMinItem, kGrayMinLabelItem, "grayMin"},
    {kGrayMaxItem, kGrayMaxLabelItem, "grayMax"},
};

// Linear search of the four listed fields; null for dialog items that set no parameter, which the
// caller skips.
const FieldItem* FieldOf(int32_t item) {
    for (const FieldItem& field : kFieldItems)
        if (field.item == item) return &field;
    return nullptr;
}

}  // namespace

DialogDescription DescribeDialog(const LoadedPlugin& plugin) {
    const PluginMainProc entry = plugin.entry();
    document::Document document;
    headless::Host host(document, 0);
    host.LoadPlugin(plugin.resources());
    CheckAnswer(host, host.Startup(entry), "\"SP Interface\"/\"Startup\"");
    // Scripted before the parameters request, so the dialog the plug-in opens is closed with no
    // value changed, yet the host still records its items as opened.
    host.ScriptDialog({headless::DialogAction::CloseWindow()});
    // Cancelled on purpose: the answer is 'STOP' by design, not a failure.
    (void)host.FilterGetParameters(entry);
    CheckAnswer(host, host.Shutdown(entry), "\"SP Interface\"/\"Shutdown\"");

    const auto& runs = host.Dialogs();
    if (runs.empty()) {
        throw JobError("the plug-in showed no dialog for \"AI Filter\"/\"AI Get Parameters\"");
    }
    // Only the first dialog the plug-in showed is described.
    const headless::DialogRun& run = runs.front();
    DialogDescription description;
    description.title = run.caption;
    for (const headless::DialogItemState& item : run.opened) {
        const FieldItem* field = FieldOf(item.id);
        if (field == nullptr) continue;
        DialogField out;
        out.param = field->param;
        out.checkbox = item.kind == winres::ControlKind::CheckBox;
        if (field->labelItem != 0) {
            // The label is looked up among the same run's items; if it is not there, the field's
            // label stays empty.
            const headless::DialogItemState* label = run.Opened(field->labelItem);
            if (label != nullptr) out.label = label->text;
        } else {
            out.label = item.text;
        }
        out.minimum = item.minimum;
        out.maximum = item.maximum;
        out.value = item.value;
        out.checked = item.checked;
        out.enabled = item.enabled;
        description.fields.push_back(out);
    }
    // Compares how many fields were found with how many are listed, so a dialog that lacks one of
    // them ends the job, naming the dialog's id and its count.
    if (description.fields.size() != std::size(kFieldItems)) {
        throw JobError("the plug-in's dialog " + std::to_string(run.dialogId) + " has " +
                       std::to_string(description.fields.size()) + " of its " +
                       std::to_string(std::size(kFieldItems)) +
                       " fields (move range, random fill, gray min. and max.)");
    }
    return description;
}

}  // namespace engine
