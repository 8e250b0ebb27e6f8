// The analytics we ship: events appended as JSON lines to analytics.jsonl in the data folder and,
// when a collector URL is set, to the on-disk queue that the uploader sends to the collector in
// batches. Every line carries the event's id, install, session, counter, name, time, the game's
// version and the platform.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/Analytics.h"

namespace ks {

class World;
class WallClock;
class Reachability;
class EventQueue;
class EventUploader;
class BackgroundWorker;
class MainThreadMailbox;

class LocalAnalytics final : public Analytics {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr size_t kMaxRecentNames = 10000;

    // `reachability` outlives this; uploads wait while the internet is unreachable.
    LocalAnalytics(World& world, const WallClock& clock, const Reachability& reachability);
    ~LocalAnalytics() override;

    void SetClock(const WallClock& clock) { clock_ = &clock; }
    // Empty data folder: nothing is written; empty URL: nothing is sent.
    void Configure(const std::string& dataDir, const std::string& collectorUrl);

    // Headless runs check on the main thread and answer in the next frame, so that the same
    // seed and script always see analytics become ready at the same moment.
    void SetDeterministic(bool on) { deterministic_ = on; }

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    Analytics& DefaultInstance() override;
    void LogEvent(const std::string& name) override;
    void SetIdentity(const AnalyticsIdentity& identity) override;
    [[nodiscard]] bool hasIdentity() const override { return identity_.valid(); }
    [[nodiscard]] const AnalyticsIdentity& identity() const { return identity_; }

    // Names handed to LogEvent since the last call (the protocol's "events" op).
    std::vector<std::string> TakeRecentNames();
    [[nodiscard]] bool initialized() const { return initialized_; }
    [[nodiscard]] std::string filePath() const;
    // Sends what is queued now and blocks until the collector has it all; false when it still
    // has not after `timeout`. Tests only.
    bool WaitForUploads(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    [[nodiscard]] EventUploader* uploader() { return uploader_.get(); }
    [[nodiscard]] EventQueue* queue() { return queue_.get(); }

  private:
    void WriteLine(const std::string& line);
    [[nodiscard]] std::string EventLine(const std::string& name);

    World& world_;
    const WallClock* clock_;
    const Reachability& reachability_;
    std::string dataDir_;
    std::string collectorUrl_;
    bool deterministic_ = false;
    AnalyticsIdentity identity_;
    int64_t seq_ = 0;
    std::shared_ptr<EventQueue> queue_;
    std::unique_ptr<EventUploader> uploader_;
    std::unique_ptr<BackgroundWorker> checker_;  // the folder check, off the main thread
    std::shared_ptr<MainThreadMailbox> checkerMailbox_;
    std::FILE* file_ = nullptr;
    bool fileFailed_ = false;
    bool initialized_ = false;
    std::deque<std::string> recentNames_;
};

}  // namespace ks
