// Bad input, reported to the user as one line.
#pragma once

#include <stdexcept>

namespace document {

// Unreadable or malformed files, bad options. Exit status 2.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace document
