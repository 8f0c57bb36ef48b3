// Whole files read for a test's expectations.
#pragma once

#include <string>

namespace testing_support {

// The bytes of the file at path; fails the test (and returns "") when it
// cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace testing_support
