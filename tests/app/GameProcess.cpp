// fork/exec with a pipe each way; answers are read with poll() so a hung game fails the test
// instead of hanging it.
#include "GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ks::test {

std::string GameProcess::Binary() {
    const char* dir = std::getenv("KS_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/src/knockout";
}

// If a pipe or the fork fails, the object is still built but running() is false.
GameProcess::GameProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         const std::string& logFile) {
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]), close(in[1]);
        return;
    }
    const std::string binary = Binary();
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) dup2(log, STDERR_FILENO);
        // The child works on the copies made by dup2. Had it kept in[1], its stdin would never
        // reach the end when the parent closes its side.
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        // putenv keeps the pointer and not a copy, so the strings must live until execv.
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stream buffers
        // inherited from the test process.
        _exit(127);
    }
    // The parent drops the child's ends; while it held out[1] open, a read would not report the
    // end of the game's output.
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    if (pid_ < 0) ended_ = true;
}

GameProcess::~GameProcess() {
    // Finish sets toChild_ to -1 after closing it, so it is not closed twice.
    if (running()) Finish();
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
}

// Whatever follows the line break waits in buffered_ for the next call: after "a\nb" the line is
// "a" and "b" stays. The buffer is searched before the clock is checked, so a line already
// received is returned even when time is up.
bool GameProcess::ReadLine(std::string& line, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));
    for (;;) {
        const size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fromChild_, POLLIN, 0};
        // A timeout or an interrupted wait goes round again, and the deadline check above decides
        // whether to stop.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(fromChild_, chunk, sizeof chunk);
        if (n <= 0) return false;  // the game ended
        buffered_.append(chunk, static_cast<size_t>(n));
    }
}

nlohmann::json GameProcess::Request(const nlohmann::json& request, double timeoutSeconds) {
    if (!running()) return {{"ok", false}, {"error", "the game is not running"}};
    // dump() without indentation escapes line breaks inside strings, so a request is always one
    // line.
    const std::string text = request.dump() + "\n";
    if (write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return {{"ok", false}, {"error", "the game's stdin is closed"}};
    std::string line;
    if (!ReadLine(line, timeoutSeconds))
        return {{"ok", false}, {"error", "no answer to " + request.dump()}};
    nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
    if (answer.is_discarded()) return {{"ok", false}, {"error", "not JSON: " + line}};
    return answer;
}

// Later calls return the saved status. The game gets 600 tries of 100 ms, about a minute, to leave
// before it is killed.
int GameProcess::Finish() {
    if (!running()) return status_;
    Request({{"op", "quit"}}, 30);
    close(toChild_);
    toChild_ = -1;
    for (int i = 0; i < 600; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    // The killed child must still be waited for, or it stays behind as a zombie.
    waitpid(pid_, nullptr, 0);
    ended_ = true;
    return status_ = -1;
}

}  // namespace ks::test
