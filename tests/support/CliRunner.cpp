/*
 * Runs the command-line tool inside the test process, capturing its output and error text in
 * string streams, and assembles argument lists for it.
 */
#include "support/CliRunner.h"

#include <sstream>

#include "cli/Commands.h"
#include "support/PluginUnderTest.h"

namespace testing_support {

Outcome RunCli(const Args& args, const engine::HostSetup& setup) {
    std::ostringstream out, err;
    // A leading "run" is stripped and dispatched to RunCommand along with setup; every other
    // command goes to Main, which never receives setup.
    const int status = !args.empty() && args[0] == "run"
                           ? cli::RunCommand({args.begin() + 1, args.end()}, out, err, setup)
                           : cli::Main(args, out, err);
    return {status, out.str(), err.str()};
}

Args With(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

Args PluginArgs() {
#if defined(PELVARO_IN_PROCESS)
    return {};
#else
    return {"--plugin", PluginModulePath()};
#endif
}

}  // namespace testing_support
