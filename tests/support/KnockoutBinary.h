// Runs the built `knockout` program for scenario tests: arguments, a stdin text, and what it
// printed and returned.
#pragma once

#include <string>

namespace ks::test {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class KnockoutBinary {
  public:
    // The program under $KS_BINARY_DIR/src/knockout; empty when the variable is not set.
    static std::string Path();
    // Runs it with `args` (already shell-quoted where needed) and `input` on stdin.
    static ProgramRun Run(const std::string& args, const std::string& input = {});
    // A file in the test's temporary folder holding `text`; its path.
    static std::string WriteTemp(const std::string& name, const std::string& text);
};

}  // namespace ks::test
