// Posts analytics lines to the collector one at a time, in order, from one background worker;
// a full queue drops the oldest line with a counted warning, so logging never waits.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/services/BackgroundWorker.h"
#include "platform/services/HttpUrl.h"

namespace httplib {
class Client;
}

namespace ks {

class EventUploader {
  public:
    static constexpr size_t kQueueCapacity = 256;

    explicit EventUploader(HttpUrl url);
    ~EventUploader();

    // Main thread. Logs a warning with the running count when a line had to be dropped.
    void Enqueue(std::string jsonLine);
    void WaitIdle() { worker_.WaitIdle(); }
    [[nodiscard]] size_t dropped() const { return dropped_; }
    [[nodiscard]] size_t failed() const { return failed_.load(); }

  private:
    void Send(const std::string& body);

    HttpUrl url_;
    std::unique_ptr<httplib::Client> client_;  // used by the worker thread only
    size_t dropped_ = 0;
    std::atomic<size_t> failed_{0};
    BackgroundWorker worker_;  // last: stops before the client goes
};

}  // namespace ks
