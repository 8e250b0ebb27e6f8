// SoakGame: one run of the headless game under the control protocol, driven line by line, with
// what it wrote to stderr kept in a file so that sanitizer reports can be counted afterwards.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ks::soak {

class SoakGame {
  public:
    // $KS_BINARY_DIR/src/knockout.
    static std::string Binary();

    // Starts `knockout --headless --control` with `args` added; stderr goes to `errFile`.
    SoakGame(const std::vector<std::string>& args, const std::string& errFile);
    ~SoakGame();
    SoakGame(const SoakGame&) = delete;
    SoakGame& operator=(const SoakGame&) = delete;

    // Sends one line and waits for its answer line; false when the game ended or did not
    // answer within `timeoutSeconds` (the answer is then empty).
    bool Request(const std::string& line, std::string& answer, double timeoutSeconds = 120);
    // Closes stdin and waits for the end; the exit status as waitpid gives it.
    int Finish();
    // Kills it at once (SIGKILL) and reaps it.
    void Kill();
    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] bool running() const { return pid_ > 0; }

  private:
    bool ReadLine(std::string& line, double timeoutSeconds);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffered_;
};

// Sanitizer and crash reports in a stderr file: ASan, LSan and UBSan each start their reports
// with a line of their own.
int CountSanitizerReports(const std::string& errFile);

}  // namespace ks::soak
