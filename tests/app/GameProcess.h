// GameProcess: the built `knockout` in its window host, driven line by line through the
// control protocol on its stdin, for tests that react to what the game answers.
#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ks::test {

class GameProcess {
  public:
    // $KS_BINARY_DIR/src/knockout (or ./src/knockout).
    static std::string Binary();

    // Starts it with `args` and the extra environment entries ("NAME=value"); stderr goes to
    // `logFile`. Check running() afterwards.
    GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                const std::string& logFile);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    [[nodiscard]] bool running() const { return pid_ > 0 && !ended_; }
    // Sends one request and waits (up to `timeoutSeconds`) for its answer line; an answer
    // {"ok":false,"error":...} describes a transport failure too.
    nlohmann::json Request(const nlohmann::json& request, double timeoutSeconds = 120);
    // Sends quit, closes stdin and waits; the exit status, or -1 when it had to be killed.
    int Finish();

  private:
    bool ReadLine(std::string& line, double timeoutSeconds);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool ended_ = false;
    int status_ = -1;
    std::string buffered_;
};

}  // namespace ks::test
