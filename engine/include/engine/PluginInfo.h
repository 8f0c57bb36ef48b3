// What the plug-in tells the host about itself, as data: the declaration the
// host read, the filters it registered at start-up, and the About box its
// About item shows.
#pragma once

#include <string>
#include <vector>

#include "engine/FilterRun.h"
#include "headless/Host.h"

namespace engine {

struct PluginInfo {
    std::string origin;  // where the resources were read from
    winres::Declaration declaration;
    std::vector<headless::FilterRecord> filters;
};

// Starts the plug-in in a fresh host, reads what it declared and registered,
// shuts it down. Throws JobError when a message fails.
PluginInfo ReadPluginInfo(const LoadedPlugin& plugin);

struct AboutBox {
    std::string title;
    std::string text;
};

// Chooses the item the plug-in added to a submenu of the host's About menu
// and returns the boxes it showed. Throws JobError when there is no such
// item, no box, or a message fails.
std::vector<AboutBox> ShowAbout(const LoadedPlugin& plugin);

}  // namespace engine
