/*
 * Turns the error now being handled into one line naming the command, and returns the matching
 * exit status.
 */
#include "cli/Guarded.h"

#include "cli/Commands.h"
#include "engine/Failure.h"

namespace cli {

int ReportCurrentError(const char* command, std::ostream& err) {
    const engine::Failure failure = engine::CurrentFailure();
    err << "pelvaro " << command << ": " << failure.message << "\n";
    return failure.badInput ? kExitBadInput : kExitFailed;
}

}  // namespace cli
