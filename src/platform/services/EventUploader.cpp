#include "platform/services/EventUploader.h"

#include <httplib.h>

#include "platform/log/Log.h"

namespace ks {

EventUploader::EventUploader(HttpUrl url)
    : url_(std::move(url)),
      client_(std::make_unique<httplib::Client>(url_.origin)),
      worker_(kQueueCapacity) {
    client_->set_connection_timeout(2, 0);
    client_->set_read_timeout(3, 0);
    client_->set_write_timeout(3, 0);
    client_->set_keep_alive(true);
    // Headers and body go out as separate writes; without this each event waits on a delayed ACK.
    client_->set_tcp_nodelay(true);
}

EventUploader::~EventUploader() = default;

void EventUploader::Enqueue(std::string jsonLine) {
    if (worker_.Post([this, body = std::move(jsonLine)] { Send(body); }) == 0) return;
    ++dropped_;
    Log::Warning("Analytics upload queue full: dropped the oldest event (" +
                 std::to_string(dropped_) + " dropped so far)");
}

// Worker thread. A line the collector does not take is counted and not retried, so later lines
// keep their order and an unreachable collector cannot pile work up.
void EventUploader::Send(const std::string& body) {
    const httplib::Result result = client_->Post(url_.path, body, "application/json");
    if (result && result->status >= 200 && result->status < 300) return;
    const size_t n = ++failed_;
    // The first failure and then every hundredth, so a dead collector does not flood the log.
    if (n == 1 || n % 100 == 0) {
        const std::string why = result ? "status " + std::to_string(result->status)
                                       : httplib::to_string(result.error());
        Log::Warning("Analytics collector did not take an event (" + why + "); " +
                     std::to_string(n) + " lost so far");
    }
}

}  // namespace ks
