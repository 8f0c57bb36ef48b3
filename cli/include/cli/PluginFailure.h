// How the tool ends when the plug-in it runs crashes or hangs.
#pragma once

namespace cli {

// From here on, a crash of the plug-in or a message past its time limit ends
// the process with exit status 1 after one line on stderr, such as
//   pelvaro run: the plug-in crashed (SIGSEGV) while handling "SP Interface"/"Startup"
// command names the command in that line. Set before the plug-in is loaded.
void EndOnPluginFailure(const char* command);

}  // namespace cli
