// Watching the plug-in while it handles a message: a module that crashes or
// never returns must not end the tool silently or keep it forever.
#pragma once

#include "hostinterface/HostInterface.h"

namespace engine {

// Told what the watch saw, as one line without its end, such as
//   the plug-in crashed (SIGSEGV) while handling "SP Interface"/"Startup"
//   the plug-in did not return within 60 s and was ended while handling ...
// The line is in a static buffer, made without allocating.
//
// It is called from inside the crash (a signal handler; on Windows the
// unhandled-exception filter) or from the time limit's signal or timer thread,
// with the plug-in stopped part way: its state, the host's and the heap's may
// be half changed, so nothing can unwind and go on to report an error the
// usual way. The front end decides how the process ends: write the line with
// calls that are safe there and end the process (the CLI: exit status 1).
// When the handler returns, or none is set, the library does not end the
// process: a crash goes on as if unwatched (to the handler there was before,
// by default the system's end by that signal), and a message past its time
// limit runs on.
using PluginFailureHandler = void (*)(const char* line);

// Sets the handler for every watched entry point; null for none.
void SetPluginFailureHandler(PluginFailureHandler handler);

// An entry point that calls entry and watches each call: a crash (a signal
// such as SIGSEGV or SIGABRT; on Windows an unhandled exception such as
// EXCEPTION_ACCESS_VIOLATION), or one message that runs longer than
// timeoutSeconds (0: no limit), goes to the handler.
// One plug-in is watched per process: a later call replaces the earlier one.
PluginMainProc WatchedEntry(PluginMainProc entry, unsigned timeoutSeconds);

}  // namespace engine
