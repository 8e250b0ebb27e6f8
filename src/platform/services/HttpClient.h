// Blocking HTTP exchanges for the services' worker threads, each bounded by an overall deadline
// (connect, send and every byte of the answer) and by a cap on the answer's size, which is
// refused as soon as it is passed rather than after it has all arrived. Any thread may cancel:
// the exchange under way ends at once. Redirects are the caller's to follow.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Client;
}

namespace ks {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;             // http(s)://host[:port]/path?query
    HttpHeaders headers;
    std::string body;         // POST
    std::string contentType;  // POST
    bool gzipBody = false;    // the body goes out gzip-compressed, with Content-Encoding: gzip
    size_t maxAnswerBytes = 64 * 1024;          // of the body once decompressed
    std::chrono::milliseconds deadline{10000};  // from the call to the answer's last byte
};

struct HttpAnswer {
    int status = 0;  // 0: no answer, `error` says why
    HttpHeaders headers;
    std::string body;
    std::string error;
    bool tooLarge = false;  // refused at the size cap
    bool timedOut = false;  // ended by the deadline

    // The first header of that name, compared without case; empty when absent.
    [[nodiscard]] std::string Header(const std::string& name) const;
};

class HttpClient {
  public:
    explicit HttpClient(std::string userAgent);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The calling thread waits for the answer; one exchange at a time. Answers of every status
    // come back as they are; compressed answers arrive decompressed.
    HttpAnswer Send(const HttpRequest& request);
    // Any thread, never blocking: the exchange under way and every later one fail at once.
    void Cancel();

  private:
    void Watch();
    bool Prepare(const std::string& origin, std::chrono::steady_clock::time_point deadline,
                 std::chrono::milliseconds budget, std::string& error);
    void Finish();

    const std::string userAgent_;
    std::unique_ptr<httplib::Client> client_;
    std::string origin_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point deadline_{};
    bool active_ = false;    // an exchange is under way
    bool expired_ = false;   // the watchdog ended it
    bool stopping_ = false;  // the watchdog is shutting its socket
    bool cancelled_ = false;
    bool quit_ = false;
    std::thread watchdog_;  // last: starts once the rest is built
};

}  // namespace ks
