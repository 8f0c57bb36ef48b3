// What the plug-in tells a host about itself, as data: what it declared and
// registered when started, the About box its About item shows, and its
// parameters dialog. The CLI prints it (about, info); the web page shows it.
#pragma once

#include <string>
#include <vector>

#include "engine/DialogDescription.h"
#include "engine/FilterRun.h"
#include "headless/MenuRecords.h"
#include "winres/Declaration.h"

namespace engine {

struct PluginInfo {
    std::string origin;  // where its resources were read from
    headless::Declaration declared;
    std::vector<headless::FilterRecord> filters;  // as registered at start-up
};

// Starts the plug-in in a fresh host and shuts it down again. Throws JobError
// when a message fails.
PluginInfo DescribePlugin(const LoadedPlugin& plugin);

// Chooses the item the plug-in added to a submenu of the host's About menu and
// returns the About boxes it showed. Throws JobError when it added no such item
// or showed no box.
std::vector<headless::AboutBoxRecord> AboutBoxes(const LoadedPlugin& plugin);

}  // namespace engine
