// Real servers for the tests that talk to them: a program from its Debian package started on a
// free loopback port with its configuration and data in a temporary folder, waited for until it
// answers, and stopped (then removed) when the test ends. And the game itself as a child process
// driven through the control protocol, which a test may kill outright.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace ks::test {

// The first of `names` found in /usr/sbin, /usr/bin or /usr/local/bin; empty when none is.
std::string FindProgram(const std::vector<std::string>& names);
// A TCP port on 127.0.0.1 that nothing listens on at the moment of asking.
int FreeLoopbackPort();
// A new empty folder under the system's temporary folder.
std::filesystem::path MakeTempFolder(const std::string& tag);
// One HTTP exchange with a loopback server, for the tests' own look at it (not the game's
// client): the status, or 0 when nothing answered; the body in `body`.
int HttpExchange(int port, const std::string& method, const std::string& target,
                 const std::string& body, std::string& answer);

class ServerProcess {
  public:
    ServerProcess() = default;
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts `argv` with its output in `logFile`; false when it cannot be started.
    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& logFile);
    // Polls `port` with GET `path` until a 2xx answer; false after `timeout` or if it died.
    bool WaitReady(int port, const std::string& path, std::chrono::seconds timeout);
    // SIGTERM, then SIGKILL if it has not gone within 10 s.
    void Stop();
    [[nodiscard]] bool running() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
};

// The game under the control protocol: a line out, its answer back.
class GameProcess {
  public:
    ~GameProcess();
    bool Start(const std::string& binary, const std::vector<std::string>& args,
               const std::filesystem::path& errFile);
    // One protocol line; its answer, or "" when the game is gone or silent for 300 s.
    std::string Send(const std::string& line);
    // The answer's "value" of a `get` of a field of the component, or null.
    std::string Get(const std::string& component, const std::string& field);
    void Kill();  // SIGKILL: no chance to save or send anything
    // `quit`, then wait for the exit; the seconds it took, or a negative number if it hung.
    double Quit();

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace ks::test
