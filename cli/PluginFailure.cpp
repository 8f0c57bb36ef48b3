#include "cli/PluginFailure.h"

#include <cstring>

#include "cli/Commands.h"
#include "engine/PluginWatch.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

// Read inside a crash: set before the plug-in runs, and never freed.
const char* volatile sCommand = "";

// The process is stopped inside the plug-in, so only calls that are safe in a
// signal handler (or an exception filter) serve: no allocation, no streams.
#if defined(_WIN32)

void Put(const char* text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written,
              nullptr);
}

[[noreturn]] void EndProcess() {
    TerminateProcess(GetCurrentProcess(), kExitFailed);
    ExitProcess(kExitFailed);  // not reached
}

#else

void Put(const char* text) {
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

[[noreturn]] void EndProcess() { _exit(kExitFailed); }

#endif

[[noreturn]] void ReportAndEnd(const char* line) {
    Put("pelvaro ");
    Put(sCommand);
    Put(": ");
    Put(line);
    Put("\n");
    EndProcess();
}

}  // namespace

void EndOnPluginFailure(const char* command) {
    sCommand = command;
    engine::SetPluginFailureHandler(&ReportAndEnd);
}

}  // namespace cli
