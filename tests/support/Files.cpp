/*
 * Reads a whole file in binary mode, recording a non-fatal test failure when the read fails.
 */
#include "support/Files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace testing_support {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    if (!file) ADD_FAILURE() << "cannot read '" << path << "'";
    return std::move(content).str();
}

}  // namespace testing_support
