// A failed job as a front end reports it: one line, and whether the input
// (a document, an option, a module the host refuses) was at fault.
#pragma once

#include <string>

namespace engine {

struct Failure {
    std::string message;  // names the file, the place and the fix where the error does
    bool badInput = false;
};

// The exception being handled, as a Failure. Call it inside a catch block.
Failure CurrentFailure();

}  // namespace engine
