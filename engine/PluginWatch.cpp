#include "engine/PluginWatch.h"

#include <csignal>
#include <cstddef>
#include <iterator>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

// What the handlers read. They run with the plug-in's state in any shape, so
// they use nothing but these and calls that are safe there (no allocation).
PluginMainProc sEntry = nullptr;
PluginFailureHandler volatile sHandler = nullptr;
unsigned sTimeout = 0;
const char* volatile sCaller = nullptr;  // null between messages
const char* volatile sSelector = nullptr;

// Unsigned decimal into buffer, without allocating.
const char* Decimal(unsigned value, char (&buffer)[16]) {
    char* p = buffer + sizeof buffer;
    *--p = '\0';
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return p;
}

// The line handed to the handler; a long caller or selector is cut short.
char sLine[512];

void Append(std::size_t& length, const char* text) {
    while (*text != '\0' && length + 1 < sizeof sLine) sLine[length++] = *text++;
    sLine[length] = '\0';
}

// Hands the line to the handler, if one is set; returns when the handler does.
void Report(const char* what, const char* detail, const char* after) {
    const PluginFailureHandler handler = sHandler;
    if (handler == nullptr) return;
    std::size_t length = 0;
    Append(length, "the plug-in ");
    Append(length, what);
    Append(length, detail);
    Append(length, after);
    Append(length, " while handling \"");
    Append(length, sCaller);
    Append(length, "\"/\"");
    Append(length, sSelector);
    Append(length, "\"");
    handler(sLine);
}

void ReportTimeout() {
    char seconds[16];
    Report("did not return within ", Decimal(sTimeout, seconds), " s and was ended");
}

#if defined(_WIN32)

// A crash is a structured exception that nothing handles; abort() raises SIGABRT.
const char* ExceptionName(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
            return "EXCEPTION_ACCESS_VIOLATION";
        case EXCEPTION_STACK_OVERFLOW:
            return "EXCEPTION_STACK_OVERFLOW";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
            return "EXCEPTION_INT_DIVIDE_BY_ZERO";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
            return "EXCEPTION_ILLEGAL_INSTRUCTION";
        case EXCEPTION_PRIV_INSTRUCTION:
            return "EXCEPTION_PRIV_INSTRUCTION";
        case EXCEPTION_IN_PAGE_ERROR:
            return "EXCEPTION_IN_PAGE_ERROR";
        default:
            return "an unhandled exception";
    }
}

LPTOP_LEVEL_EXCEPTION_FILTER sPreviousFilter = nullptr;

LONG WINAPI OnException(EXCEPTION_POINTERS* info) {
    if (sCaller != nullptr)
        Report("crashed (", ExceptionName(info->ExceptionRecord->ExceptionCode), ")");
    // Not the plug-in's, or the handler returned: as if unwatched.
    return sPreviousFilter != nullptr ? sPreviousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int signal) {
    if (sCaller != nullptr) Report("crashed (", "SIGABRT", ")");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CALLBACK OnTimeout(void*, BOOLEAN) {
    if (sCaller != nullptr) ReportTimeout();
}

void InstallHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    sPreviousFilter = SetUnhandledExceptionFilter(&OnException);
    std::signal(SIGABRT, &OnAbort);
}

// The limit of one message: a timer-queue timer, ended when the message returns.
class MessageTimer {
public:
    MessageTimer() {
        if (sTimeout != 0) {
            CreateTimerQueueTimer(&timer_, nullptr, &OnTimeout, nullptr, sTimeout * 1000, 0,
                                  WT_EXECUTEONLYONCE);
        }
    }
    ~MessageTimer() {
        // Waits for a callback already running.
        if (timer_ != nullptr) DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE);
    }
    MessageTimer(const MessageTimer&) = delete;
    MessageTimer& operator=(const MessageTimer&) = delete;

private:
    HANDLE timer_ = nullptr;
};

#else

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction sPrevious[std::size(kCrashSignals)];

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "a signal";
    }
}

void OnCrash(int signal) {
    if (sCaller != nullptr) Report("crashed (", SignalName(signal), ")");
    // Not the plug-in's, or the handler returned: hand it to whoever had it
    // before (a sanitizer, the default end). A fault strikes again when this
    // returns; abort raises again.
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
        if (kCrashSignals[i] == signal) sigaction(signal, &sPrevious[i], nullptr);
    }
}

void OnTimeout(int) {
    if (sCaller != nullptr) ReportTimeout();
}

void InstallHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Its own stack, so that a plug-in that overflows its stack is reported too.
    static char alternate[64 * 1024];
    stack_t stack = {};
    stack.ss_sp = alternate;
    stack.ss_size = sizeof alternate;
    sigaltstack(&stack, nullptr);
    struct sigaction crash = {};
    crash.sa_handler = &OnCrash;
    crash.sa_flags = SA_ONSTACK;
    sigemptyset(&crash.sa_mask);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &crash, &sPrevious[i]);
    struct sigaction timeout = {};
    timeout.sa_handler = &OnTimeout;
    sigemptyset(&timeout.sa_mask);
    sigaction(SIGALRM, &timeout, nullptr);
}

// The limit of one message: the process's alarm, given back to an outer
// message, if any, when this one returns.
class MessageTimer {
public:
    MessageTimer() : outerLeft_(alarm(0)) { alarm(sTimeout); }
    ~MessageTimer() {
        alarm(0);
        alarm(outerLeft_);
    }
    MessageTimer(const MessageTimer&) = delete;
    MessageTimer& operator=(const MessageTimer&) = delete;

private:
    unsigned outerLeft_;
};

#endif

HostErr HOSTAPI Watched(const char* caller, const char* selector, void* message) {
    const char* const outerCaller = sCaller;
    const char* const outerSelector = sSelector;
    sCaller = caller != nullptr ? caller : "(null)";
    sSelector = selector != nullptr ? selector : "(null)";
    HostErr result;
    {
        const MessageTimer timer;
        result = sEntry(caller, selector, message);
    }
    sCaller = outerCaller;
    sSelector = outerSelector;
    return result;
}

}  // namespace

void SetPluginFailureHandler(PluginFailureHandler handler) { sHandler = handler; }

PluginMainProc WatchedEntry(PluginMainProc entry, unsigned timeoutSeconds) {
#if defined(__EMSCRIPTEN__)
    // No signals nor alarms in WebAssembly: a trap ends the call with a
    // JavaScript exception, which the page reports.
    (void)timeoutSeconds;
    return entry;
#endif
    sEntry = entry;
    sTimeout = timeoutSeconds;
    InstallHandlers();
    return &Watched;
}

}  // namespace engine
