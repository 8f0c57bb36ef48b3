/*
 * Runs modal dialogs for the headless host without a screen. RunModal first takes the next queued
 * script. It then finds the dialog template in the plug-in's resources, builds a LiveItem per
 * template item, and makes the dialog the manager's open one while the init proc and the script
 * run. Scripted typing, toggling and clicking go through Target's checks and then to the item's
 * notify proc or DefaultNotification. An action that does not fit is refused and logged, not
 * thrown. Each run, shown or not, ends as a DialogRun in the manager with snapshots, a log,
 * refusals and a result.
 */
#include "headless/Dialog.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <exception>

#include "headless/HostCore.h"
#include "winres/DialogTemplate.h"

namespace headless::detail {

using winres::ControlKind;
using winres::DialogItem;

namespace {

// Result of every close not made by a button: a refused or failed show, a failing init proc,
// CloseWindow, or a script that ends with the dialog open.
constexpr int32_t kCancelId = 2;
// Style bit that makes an item start disabled.
constexpr uint32_t kWsDisabled = 0x08000000;

// %g keeps short output: 0.5 gives "0.5", 10000000 gives "1e+07".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string ItemName(int32_t id) { return "item " + std::to_string(id); }

// "an edit field", "a check box".
std::string WithArticle(const std::string& noun) {
    // Only a lowercase first vowel counts: "edit field" gives "an edit field".
    const bool vowel = !noun.empty() && std::string("aeiou").find(noun[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + noun;
}

bool IsButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton;
}

// Each item gets a fresh token as its ref. Its range starts at plus and minus FLT_MAX, so typing
// never clamps until something narrows it.
LiveItem MakeItem(const DialogItem& source) {
    LiveItem item;
    item.ref = ToRef<ItemRef>(NextToken());
    DialogItemState& state = item.state;
    state.id = source.id;
    state.kind = source.Kind();
    state.text = source.Text();
    state.enabled = (source.style & kWsDisabled) == 0;
    state.minimum = -FLT_MAX;
    state.maximum = FLT_MAX;
    return item;
}

// hasNotifyProc is worked out here from whether a proc is set, so it is current in every snapshot.
std::vector<DialogItemState> Snapshot(const LiveDialog& dialog) {
    std::vector<DialogItemState> states;
    states.reserve(dialog.items.size());
    for (const LiveItem& item : dialog.items) {
        DialogItemState state = item.state;
        state.hasNotifyProc = item.notify != nullptr;
        states.push_back(state);
    }
    return states;
}

// Delivers one notification to the item's proc, or runs the default handling.
void Notify(HostCore& host, LiveItem& item) {
    if (item.notify == nullptr) {
        DefaultNotification(host, item);
        return;
    }
    // A fresh notifier token for every notification.
    const NotifierRef notifier = ToRef<NotifierRef>(NextToken());
    item.notify(item.ref, notifier);
}

// The edit field, check box or button an action names, or null (refused).
LiveItem* Target(LiveDialog& dialog, const DialogAction& action, bool (*fits)(ControlKind),
                 const char* wanted, const char* verb) {
    // Checks in order: the item exists, its kind fits, and it is enabled. The first failure gives
    // the refusal, for example "refused typing into item 7: the dialog has no such item".
    LiveItem* item = dialog.Item(action.item);
    if (item == nullptr) {
        dialog.Refuse(std::string(verb) + " " + ItemName(action.item) +
                      ": the dialog has no such item");
        return nullptr;
    }
    if (!fits(item->state.kind)) {
        dialog.Refuse(std::string(verb) + " " + ItemName(action.item) + ": it is " +
                      WithArticle(winres::ControlKindName(item->state.kind)) + ", not " + wanted);
        return nullptr;
    }
    if (!item->state.enabled) {
        dialog.Refuse(std::string(verb) + " " + ItemName(action.item) + ": the item is disabled");
        return nullptr;
    }
    return item;
}

void Type(HostCore& host, LiveDialog& dialog, const DialogAction& action) {
    LiveItem* item = Target(
        dialog, action, [](ControlKind kind) { return kind == ControlKind::EditText; },
        "an edit field", "typing into");
    if (item == nullptr) return;
    // NaN must be caught here: it compares false with both range ends, so the clamping below would
    // let it through.
    if (std::isnan(action.value)) {
        dialog.Refuse("typing into " + ItemName(action.item) + ": the text is not a number");
        return;
    }
    DialogItemState& state = item->state;
    // A dialog manager keeps a field within its range, low end first.
    float value = action.value;
    // The low end is applied first, then the high end. With range 0..10, typing 12 stores 10 and
    // logs "typed 12 into item 3: clamped to 10".
    if (value < state.minimum) value = state.minimum;
    if (value > state.maximum) value = state.maximum;
    std::string line = "typed " + Number(action.value) + " into " + ItemName(action.item);
    if (value != action.value) line += ": clamped to " + Number(value);
    dialog.Note(line);
    state.value = value;
    state.textSelected = false;  // the typed text replaced the selection
    // Only the typed item is left active.
    for (LiveItem& other : dialog.items) other.state.active = false;
    state.active = true;
    // Unlike Toggle and Click, typing into an item without a proc runs no default handling.
    if (item->notify != nullptr) Notify(host, *item);
}

void Toggle(HostCore& host, LiveDialog& dialog, const DialogAction& action) {
    // SetCheck clicks only when the box is not already in the wanted state; Toggle always clicks.
    const bool wantsState = action.kind == DialogAction::Kind::SetCheck;
    LiveItem* item = Target(
        dialog, action, [](ControlKind kind) { return kind == ControlKind::CheckBox; },
        "a check box", "clicking");
    if (item == nullptr) return;
    if (wantsState && item->state.checked == action.on) {
        dialog.Note(ItemName(action.item) + " is already " + (action.on ? "on" : "off") +
                    ": not clicked");
        return;
    }
    item->state.checked = !item->state.checked;
    dialog.Note("clicked " + ItemName(action.item) + ": " + (item->state.checked ? "on" : "off"));
    // Without a proc, DefaultNotification does nothing for a check box, because it is not a
    // button.
    Notify(host, *item);
}

void Click(HostCore& host, LiveDialog& dialog, const DialogAction& action) {
    LiveItem* item = Target(
        dialog, action, [](ControlKind kind) { return IsButton(kind); }, "a button", "clicking");
    if (item == nullptr) return;
    dialog.Note("clicked " + ItemName(action.item));
    // Without a proc, the default handling closes the dialog with this button's id.
    Notify(host, *item);
}

// Checks closedBy before each action, so the script stops at the first step after any close. With
// 5 actions and a close during the second, it logs "3 more actions not played".
void Play(HostCore& host, LiveDialog& dialog, const std::vector<DialogAction>& script) {
    for (std::size_t step = 0; step < script.size(); ++step) {
        if (dialog.closedBy) {
            dialog.Note(std::to_string(script.size() - step) +
                        " more actions not played: the dialog was closed");
            return;
        }
        const DialogAction& action = script[step];
        switch (action.kind) {
            case DialogAction::Kind::Type:
                Type(host, dialog, action);
                break;
            case DialogAction::Kind::Toggle:
            case DialogAction::Kind::SetCheck:
                Toggle(host, dialog, action);
                break;
            case DialogAction::Kind::Click:
                Click(host, dialog, action);
                break;
            // Closes as Cancel directly, with no notification.
            case DialogAction::Kind::CloseWindow:
                dialog.Note("closed the window: Cancel");
                dialog.closedBy = kCancelId;
                break;
        }
    }
}

// A modal run that could not show its dialog.
int32_t NotShown(HostCore& host, DialogRun run, const std::string& why) {
    run.result = kCancelId;
    run.log.push_back("not shown: " + why);
    host.problems.push_back("ADMDialog.Modal did not show dialog " + std::to_string(run.dialogId) +
                            ": " + why);
    host.dialogs.runs.push_back(std::move(run));
    return kCancelId;
}

// Closes the open dialog whatever way Modal is left.
class OpenDialog {
public:
    // Owns the open slot for a scope. The destructor empties manager.open even when an init or
    // notify proc throws, so a later RunModal is not refused as nested.
    OpenDialog(DialogManager& manager, std::unique_ptr<LiveDialog> dialog) : manager_(manager) {
        manager_.open = std::move(dialog);
    }
    ~OpenDialog() { manager_.open.reset(); }
    OpenDialog(const OpenDialog&) = delete;
    OpenDialog& operator=(const OpenDialog&) = delete;

private:
    DialogManager& manager_;
};

}  // namespace

// Linear search by id; with duplicate ids, the first item wins.
LiveItem* LiveDialog::Item(int32_t itemId) {
    for (LiveItem& item : items)
        if (item.state.id == itemId) return &item;
    return nullptr;
}

void LiveDialog::Refuse(const std::string& line) {
    log.push_back("refused " + line);
    refusals.push_back(line);
}

// After a dialog closes, open is empty, so its ref and any stale ref give null.
LiveDialog* DialogManager::Dialog(DialogRef ref) {
    if (!open || ref == nullptr || open->ref != ref) return nullptr;
    return open.get();
}

// byRef maps each item's token to its index in items, filled as RunModal appends items.
LiveItem* DialogManager::Item(ItemRef ref) {
    if (!open || ref == nullptr) return nullptr;
    const auto it = open->byRef.find(FromRef(ref));
    return it == open->byRef.end() ? nullptr : &open->items[it->second];
}

// Only a button closes the dialog by default, and only the first close counts.
void DefaultNotification(HostCore& host, LiveItem& item) {
    LiveDialog* dialog = host.dialogs.open.get();
    if (dialog == nullptr || !IsButton(item.state.kind)) return;  // nothing to do by default
    if (dialog->closedBy) return;
    dialog->closedBy = item.state.id;
    dialog->Note(ItemName(item.state.id) + " closed the dialog");
}

// Describes an item ref for log text through the host now current; with no current host, or an
// item not in the open dialog, it says unknown.
std::string ItemDetail(ItemRef ref) {
    if (ref == nullptr) return "(null item)";
    HostCore* core = Current();
    const LiveItem* item = core != nullptr ? core->dialogs.Item(ref) : nullptr;
    return item != nullptr ? ItemName(item->state.id) : std::string("(unknown item)");
}

int32_t RunModal(HostCore& host, PluginRef self, const char* name, int32_t dialogId,
                 ADMDialogInitProc initProc, ADMUserData userData) {
    DialogManager& manager = host.dialogs;
    DialogRun run;
    run.dialogId = dialogId;
    run.name = name != nullptr ? name : "";
    // Each run takes the next script, even one that cannot show its dialog.
    std::vector<DialogAction> script;
    const bool scripted = !manager.scripts.empty();
    if (scripted) {
        script = std::move(manager.scripts.front());
        manager.scripts.pop_front();
    }

    if (self != host.pluginRef)
        return NotShown(host, std::move(run), "the plug-in reference is not this host's");
    // Modal dialogs do not nest.
    if (manager.open) return NotShown(host, std::move(run), "another modal dialog is open");
    // Template ids must fit 16 bits.
    if (dialogId < 0 || dialogId > 0xFFFF)
        return NotShown(host, std::move(run), "the id is not a resource id");
    std::optional<winres::DialogTemplate> dialogTemplate;
    // Any failure reading or decoding the template becomes the reason the dialog was not shown.
    try {
        dialogTemplate =
            winres::FindDialog(*host.Resources(), static_cast<uint16_t>(dialogId), std::nullopt);
    } catch (const std::exception& error) {
        return NotShown(host, std::move(run), error.what());
    }
    if (!dialogTemplate) {
        return NotShown(host, std::move(run),
                        host.Resources()->Origin() + " has no dialog " + std::to_string(dialogId));
    }
    run.caption = dialogTemplate->caption;

    auto dialog = std::make_unique<LiveDialog>();
    dialog->ref = ToRef<DialogRef>(NextToken());
    dialog->id = dialogId;
    dialog->userData = userData;
    for (const DialogItem& source : dialogTemplate->items) {
        dialog->items.push_back(MakeItem(source));
        // Registers the index just appended so DialogManager::Item can find it by ref.
        dialog->byRef.emplace(FromRef(dialog->items.back().ref), dialog->items.size() - 1);
    }
    // Taken before the move; the object stays alive in manager.open until scope is destroyed at
    // return.
    LiveDialog& live = *dialog;
    const OpenDialog scope(manager, std::move(dialog));

    HostErr initResult = kNoErr;
    if (initProc != nullptr) initResult = initProc(live.ref);
    // The opening snapshot is taken after the init proc, so it shows what init set up.
    run.opened = Snapshot(live);
    // A failing init proc leaves the script unplayed and discarded.
    if (initResult != kNoErr) {
        live.Note("the init proc answered " + DescribeHostErr(initResult) + ": closed as Cancel");
        live.closedBy = kCancelId;
    } else {
        if (!scripted) live.Note("no script was given");
        Play(host, live, script);
        if (!live.closedBy) {
            live.Note("the script ended with the dialog open: closed as Cancel");
            live.closedBy = kCancelId;
        }
    }
    // Every branch above ends with closedBy set.
    run.result = *live.closedBy;
    run.closed = Snapshot(live);
    // Log and refusals are moved out before scope destroys the LiveDialog on return.
    run.log = std::move(live.log);
    run.refusals = std::move(live.refusals);
    manager.runs.push_back(std::move(run));
    // Read back from runs because run has been moved.
    return manager.runs.back().result;
}

}  // namespace headless::detail
