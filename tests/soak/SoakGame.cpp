// Process plumbing of the soak: pipes to the game's stdin and from its stdout, stderr to a file.
#include "SoakGame.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace ks::soak {

std::string SoakGame::Binary() {
    const char* dir = std::getenv("KS_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/src/knockout";
}

SoakGame::SoakGame(const std::vector<std::string>& args, const std::string& errFile) {
    int in[2], out[2];
    // Close-on-exec removes the original pipe ends from the started game, while the copies dup2
    // makes on 0 and 1 stay open. Without it the game would hold a write end of its own stdin and
    // would not see the end of input when the driver closes its side.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        // pid_ is still -1 here, so running() is false and Request refuses; callers learn of a
        // failed start that way.
        return;
    }
    const std::string binary = Binary();
    std::vector<std::string> all = {binary, "--headless", "--control"};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer to the strings in `all`, which must not change or go away before execv
    // has used them.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    // A game that died must not take the driver with it through SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
}

SoakGame::~SoakGame() {
    if (running()) Kill();
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
}

bool SoakGame::Request(const std::string& line, std::string& answer, double timeoutSeconds) {
    answer.clear();
    if (!running() || toChild_ < 0) return false;
    const std::string text = line + "\n";
    size_t done = 0;
    // A pipe may take only part of the text, so the loop goes on from the bytes already accepted.
    while (done < text.size()) {
        const ssize_t n = ::write(toChild_, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return ReadLine(answer, timeoutSeconds);
}

// Looks in buffered_ before waiting, since one read can bring more than one line; what follows the
// newline stays for the next call. The deadline is fixed once, so answers arriving in pieces do
// not extend the timeout.
bool SoakGame::ReadLine(std::string& line, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    for (;;) {
        const size_t nl = buffered_.find('\n');
        if (nl != std::string::npos) {
            line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd p{fromChild_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[65536];
        const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes means the game has closed its stdout, usually because it ended.
        if (n <= 0) return false;
        buffered_.append(chunk, static_cast<size_t>(n));
    }
}

int SoakGame::Finish() {
    if (!running()) return -1;
    ::close(toChild_);
    // Marks the descriptor as closed, so the destructor does not close a number that may by then
    // belong to another file.
    toChild_ = -1;
    int status = 0;
    // Up to a minute for a sanitizer's end-of-run report; then it is killed.
    for (int i = 0; i < 600; ++i) {
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // Once reaped, the process id can be reused by the system. Clearing it keeps a later
            // Kill or the destructor from signalling a stranger.
            pid_ = -1;
            return status;
        }
        ::usleep(100000);
    }
    Kill();
    return -1;
}

void SoakGame::Kill() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

// Counts matching lines, and a file that cannot be opened counts as 0.
int CountSanitizerReports(const std::string& errFile) {
    std::ifstream in(errFile);
    std::string line;
    int reports = 0;
    while (std::getline(in, line)) {
        if (line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("ERROR: LeakSanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos)
            ++reports;
    }
    return reports;
}

}  // namespace ks::soak
