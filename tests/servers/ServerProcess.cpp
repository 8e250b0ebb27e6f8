/*
 * Starts child processes with their standard streams redirected, and talks to them over loopback
 * HTTP or a pair of pipes. Both process classes launch through Spawn and reap through WaitExit,
 * and hold -1 as the pid once the child is reaped or given up, so that a number the system may
 * reuse is not signalled. A server is started, polled until it answers and then stopped. A game is
 * started, exchanges one line for one answer, and ends by Quit or Kill.
 */
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <random>
#include <thread>

namespace ks::test {
namespace {

using Clock = std::chrono::steady_clock;

// Polls every 10 ms, because waitpid itself has no timeout. Success also reaps the child, so the
// pid must not be used afterwards.
bool WaitExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// execv searches no PATH, so argv[0] must be a full path. A failed exec shows only as exit code
// 127 in the child; the parent still gets a valid pid.
pid_t Spawn(const std::vector<std::string>& argv, int stdinFd, int stdoutFd, int stderrFd) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // The descriptors passed in are close-on-exec, but dup2 clears that flag on the copy, so just
    // streams 0 to 2 survive into the program. A negative descriptor leaves the inherited stream.
    if (stdinFd >= 0) ::dup2(stdinFd, 0);
    if (stdoutFd >= 0) ::dup2(stdoutFd, 1);
    if (stderrFd >= 0) ::dup2(stderrFd, 2);
    ::execv(args[0], args.data());
    ::_exit(127);
}

}  // namespace

std::string FindProgram(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/usr/local/bin/"}) {
            const std::string path = dir + name;
            if (::access(path.c_str(), X_OK) == 0) return path;
        }
    return {};
}

int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    // Binding to port 0 lets the kernel choose a free port, and getsockname reads back which one.
    // The result is 0 if either call fails.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

std::filesystem::path MakeTempFolder(const std::string& tag) {
    std::random_device device;
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("ks-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(device() % 100000));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

int HttpExchange(int port, const std::string& method, const std::string& target,
                 const std::string& body, std::string& answer) {
    answer.clear();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return 0;
    }
    // HTTP/1.0 with "Connection: close" makes the end of the stream mark the end of the body, so
    // no chunked encoding has to be decoded.
    const std::string request = method + " " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" +
                                "Content-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
    if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return 0;
    }
    std::string raw;
    char chunk[8192];
    pollfd p{fd, POLLIN, 0};
    // The 30 s limit applies to each wait for data, not to the whole exchange.
    while (::poll(&p, 1, 30000) > 0) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        raw.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    const size_t space = raw.find(' ');
    const size_t split = raw.find("\r\n\r\n");
    if (space == std::string::npos || split == std::string::npos) return 0;
    answer = raw.substr(split + 4);
    // The status follows the first space: in "HTTP/1.1 200 OK" that is index 8, so atoi reads from
    // index 9 and stops after 200.
    return std::atoi(raw.c_str() + space + 1);
}

bool ServerProcess::Start(const std::vector<std::string>& argv,
                          const std::filesystem::path& logFile) {
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_ = Spawn(argv, null, log, log);
    ::close(log);
    ::close(null);
    return pid_ > 0;
}

bool ServerProcess::WaitReady(int port, const std::string& path, std::chrono::seconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        int status = 0;
        // A server that dies at once, for example on a bad configuration, ends the wait early.
        // waitpid has reaped it here, so the pid is dropped and Stop does nothing.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::string body;
        const int code = HttpExchange(port, "GET", path, "", body);
        if (code >= 200 && code < 300) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void ServerProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!WaitExit(pid_, std::chrono::seconds(10))) {
        ::kill(pid_, SIGKILL);
        WaitExit(pid_, std::chrono::seconds(10));
    }
    pid_ = -1;
}

GameProcess::~GameProcess() {
    Kill();
}

bool GameProcess::Start(const std::string& binary, const std::vector<std::string>& args,
                        const std::filesystem::path& errFile) {
    int toGame[2];
    int fromGame[2];
    // Close-on-exec keeps the parent's pipe ends out of the game. The child's ends are closed in
    // the parent after the fork; otherwise reading would never see the end of the stream when the
    // game dies.
    if (::pipe2(toGame, O_CLOEXEC) != 0 || ::pipe2(fromGame, O_CLOEXEC) != 0) return false;
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = Spawn(argv, toGame[0], fromGame[1], err);
    ::close(toGame[0]);
    ::close(fromGame[1]);
    ::close(err);
    in_ = toGame[1];
    out_ = fromGame[0];
    return pid_ > 0;
}

std::string GameProcess::Send(const std::string& line) {
    if (pid_ <= 0) return {};
    const std::string text = line + "\n";
    if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
    char chunk[4096];
    pollfd p{out_, POLLIN, 0};
    for (;;) {
        // One read may bring part of a line or several. With "a\nb" buffered, "a" is returned and
        // "b" stays for the next call.
        if (const size_t nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string answer = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return answer;
        }
        if (::poll(&p, 1, 300000) <= 0) return {};
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return {};
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

std::string GameProcess::Get(const std::string& component, const std::string& field) {
    const nlohmann::json request = {{"op", "get"}, {"component", component}, {"field", field}};
    // Parsing without exceptions turns an empty or broken answer into a discarded value, which is
    // no object and so gives "null". Strings come back with their JSON quotes.
    const nlohmann::json answer = nlohmann::json::parse(Send(request.dump()), nullptr, false);
    if (!answer.is_object() || !answer.contains("value")) return "null";
    return answer["value"].dump();
}

void GameProcess::Kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        WaitExit(pid_, std::chrono::seconds(10));
        pid_ = -1;
    }
    // Closed even when the process is already gone, as after Quit. Resetting both to -1 lets the
    // destructor call this again without effect.
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    in_ = out_ = -1;
}

double GameProcess::Quit() {
    const auto start = Clock::now();
    Send(R"({"op":"quit"})");
    const bool gone = WaitExit(pid_, std::chrono::seconds(30));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // With the pid cleared, Kill just closes the pipes; a game still running after 30 s keeps its
    // pid and is killed there.
    if (gone) pid_ = -1;
    Kill();
    return gone ? seconds : -1;
}

}  // namespace ks::test
