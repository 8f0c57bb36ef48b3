/*
 * Reads what a plug-in declares and shows its About boxes, each time in a fresh host that starts
 * the plug-in and shuts it down. ReadPluginInfo collects the declaration and filters after
 * startup. ShowAbout finds the item the plug-in placed in a submenu of the About menu, sends it a
 * menu message, and collects the About boxes it showed.
 */
#include "engine/PluginInfo.h"

#include <optional>

#include "document/Document.h"
#include "engine/JobError.h"

namespace engine {

namespace {

// The item the plug-in added to a submenu of the host's About menu.
std::optional<MenuItemHandle> FamilyAboutItem(const headless::Host& host) {
    const auto groups = host.MenuGroups();
    for (const headless::MenuItemRecord& item : host.MenuItems()) {
        // Items bound to a filter are skipped; the About item is a plain menu item.
        if (item.filter != nullptr) continue;
        for (const headless::MenuGroupRecord& group : groups) {
            // Top-level groups are skipped; the first item whose group hangs from an item in
            // kAboutMenuGroup is taken.
            if (group.name != item.group || group.parent == nullptr) continue;
            const auto parent = host.MenuItem(group.parent);
            if (parent && parent->group == kAboutMenuGroup) return item.handle;
        }
    }
    return std::nullopt;
}

// Runs body with the plug-in started in a fresh host, then shuts it down.
template <class Body>
void WithStartedPlugin(const LoadedPlugin& plugin, Body&& body) {
    document::Document document;
    headless::Host host(document, 0);
    host.LoadPlugin(plugin.resources());
    CheckAnswer(host, host.Startup(plugin.entry()), "\"SP Interface\"/\"Startup\"");
    // Startup is checked first, so body runs only on a plug-in that started without error.
    body(host);
    CheckAnswer(host, host.Shutdown(plugin.entry()), "\"SP Interface\"/\"Shutdown\"");
}

}  // namespace

PluginInfo ReadPluginInfo(const LoadedPlugin& plugin) {
    PluginInfo info;
    info.origin = plugin.resources()->Origin();
    WithStartedPlugin(plugin, [&](headless::Host& host) {
        info.declaration = host.PluginDeclaration();
        info.filters = host.Filters();
    });
    return info;
}

std::vector<AboutBox> ShowAbout(const LoadedPlugin& plugin) {
    std::vector<AboutBox> boxes;
    WithStartedPlugin(plugin, [&](headless::Host& host) {
        const auto item = FamilyAboutItem(host);
        if (!item) throw JobError("the plug-in added no item to a submenu of the About menu");
        CheckAnswer(host, host.MenuGo(plugin.entry(), *item), "\"AI Menu\"/\"AI Go\"");
        for (const headless::AboutBoxRecord& box : host.AboutBoxes())
            boxes.push_back({box.title, box.text});
    });
    // A menu message that succeeded but showed no box is still a failure.
    if (boxes.empty()) throw JobError("the plug-in showed no About box for its item");
    return boxes;
}

}  // namespace engine
