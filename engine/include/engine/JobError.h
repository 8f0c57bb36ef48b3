// A job that could not be done with good input.
#pragma once

#include <stdexcept>

namespace engine {

// The plug-in failed, or the output could not be written. Exit status 1.
struct JobError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace engine
