/*
 * Turns a named event into one JSON line, appends it to a local file and, when a collector URL is
 * set, also puts it on a disk queue that an uploader sends from. Configure decides which of these
 * outputs exist and may run again, tearing down the old ones first. The dependency check reports
 * in a later frame whether folder and URL are usable, working on the main thread or through a
 * worker and its mailbox. Events share one identity and one counter, which together form their
 * ids. A failing file does not stop the queue.
 */
#include "platform/services/LocalAnalytics.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <random>

#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/routines/MainThreadQueue.h"
#include "platform/services/BackgroundWorker.h"
#include "platform/services/ClientInfo.h"
#include "platform/services/EventQueue.h"
#include "platform/services/EventUploader.h"
#include "platform/services/MainThreadMailbox.h"
#include "platform/services/WallClock.h"

namespace ks {
namespace {

// Creates the folder if needed and proves it takes a file.
bool FolderWritable(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    const std::filesystem::path probe = std::filesystem::path(dir) / ".analytics-probe";
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) return false;
    const bool ok = std::fputs("ok", f) >= 0;
    std::fclose(f);
    // The probe's own result is already in `ok`, so an error while removing it does not change the
    // answer.
    std::filesystem::remove(probe, ec);
    return ok;
}

}  // namespace

LocalAnalytics::LocalAnalytics(World& world, const WallClock& clock,
                               const Reachability& reachability)
    : world_(world), clock_(&clock), reachability_(reachability) {}

LocalAnalytics::~LocalAnalytics() {
    // The mailbox closes first, so a folder check still running can no longer post into the main
    // thread queue. The uploader goes before the event queue is closed because it works on that
    // queue.
    if (checkerMailbox_) checkerMailbox_->Close();
    checker_.reset();
    uploader_.reset();
    if (queue_) queue_->Close();
    queue_.reset();
    if (file_) std::fclose(file_);
}

void LocalAnalytics::Configure(const std::string& dataDir, const std::string& collectorUrl) {
    dataDir_ = dataDir;
    collectorUrl_ = collectorUrl;
    // Closing the file and clearing the failure flag lets the next event open the file afresh in
    // the new folder, even if the old one had failed.
    if (file_) std::fclose(file_);
    file_ = nullptr;
    fileFailed_ = false;
    uploader_.reset();
    if (queue_) queue_->Close();  // an upload left running must not touch the files any more
    queue_.reset();
    if (collectorUrl.empty()) return;
    HttpUrl url;
    std::string error;
    if (!HttpUrl::Parse(collectorUrl, url, error)) {
        Log::Warning("Analytics collector URL refused: " + error);  // the URL is not a secret
        return;
    }
    // What an earlier run left unsent goes first.
    queue_ = std::make_shared<EventQueue>(dataDir);
    // A collector on this machine is reached whatever the internet does.
    const Reachability* reachability = url.IsLoopback() ? nullptr : &reachability_;
    // `url` is moved from here, which is why the loopback test comes before this line.
    uploader_ = std::make_unique<EventUploader>(std::move(url), queue_, reachability);
}

void LocalAnalytics::SetIdentity(const AnalyticsIdentity& identity) {
    // The first valid identity stays for the life of this object. That includes the one EventLine
    // makes up, so SetIdentity has to come before the first event to have an effect.
    if (identity_.valid() || !identity.valid()) return;
    identity_ = identity;
}

std::string LocalAnalytics::filePath() const {
    if (dataDir_.empty()) return {};
    return (std::filesystem::path(dataDir_) / kFileName).string();
}

namespace {
DependencyStatus CheckStatus(const std::string& dir, bool urlOk) {
    if (!dir.empty() && !FolderWritable(dir)) return DependencyStatus::UnavailableDataFolder;
    if (!urlOk) return DependencyStatus::InvalidCollectorUrl;
    return DependencyStatus::Available;
}
}  // namespace

void LocalAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    const std::string dir = dataDir_;
    // Configure leaves no uploader when it refuses a URL, so a non-empty URL without an uploader
    // means a bad one. An empty URL is fine: nothing is to be sent.
    const bool urlOk = collectorUrl_.empty() || uploader_ != nullptr;
    MainThreadQueue& queue = world_.mainThread();
    if (deterministic_) {
        const DependencyStatus status = CheckStatus(dir, urlOk);
        // The check has already run here; only the answer waits for the next frame, so `done` is
        // never called from inside this call.
        queue.PostForFrame(
            [done = std::move(done), status] {
                if (done) done(status);
            },
            world_.time().frameCount() + 1);
        return;
    }
    // Worker and mailbox are made on the first check and reused by later ones.
    if (!checker_) {
        checker_ = std::make_unique<BackgroundWorker>(4);
        checkerMailbox_ = std::make_shared<MainThreadMailbox>(queue);
    }
    // The folder check touches the disk, so it runs off the main thread.
    checker_->Post([dir, urlOk, done = std::move(done), mailbox = checkerMailbox_]() mutable {
        // The job works on copies of the folder and the URL verdict and holds the mailbox by
        // shared_ptr. It never touches `this`, so it may still be running when the service is
        // gone.
        const DependencyStatus status = CheckStatus(dir, urlOk);
        mailbox->Post([done = std::move(done), status] {
            if (done) done(status);
        });
    });
}

Analytics& LocalAnalytics::DefaultInstance() {
    if (!initialized_) {
        initialized_ = true;
        Log::Info(uploader_ ? "Analytics ready: writing events and sending them to the collector"
                            : "Analytics ready: writing events locally");
    }
    return *this;
}

void LocalAnalytics::LogEvent(const std::string& name) {
    if (name.empty()) return;
    recentNames_.push_back(name);
    // With 10000 names kept, the next one pushes out the oldest, so memory stays bounded when
    // nobody calls TakeRecentNames.
    if (recentNames_.size() > kMaxRecentNames) recentNames_.pop_front();

    const std::string line = EventLine(name);
    WriteLine(line);
    // Configure creates and drops queue_ and uploader_ together, so testing the queue covers the
    // uploader too. The line is appended before Notify so that the uploader finds it there.
    if (queue_) {
        queue_->Append(line);
        uploader_->Notify();
    }
}

std::string LocalAnalytics::EventLine(const std::string& name) {
    // A run whose game set no identity still sends ids that never repeat.
    if (!identity_.valid())
        identity_ = {
            AnalyticsIdentity::InstallText((static_cast<uint64_t>(std::random_device{}()) << 32) ^
                                           std::random_device{}()),
            1};
    // The counter starts at 0 and rises before use, so the first event has seq 1. For install "x",
    // session 2 and the third event, the id is "x-2-3".
    ++seq_;
    const double seconds = std::chrono::duration<double>(clock_->Now().time_since_epoch()).count();
    return nlohmann::json{{"id", identity_.install + "-" + std::to_string(identity_.session) + "-" +
                                     std::to_string(seq_)},
                          {"install", identity_.install},
                          {"session", identity_.session},
                          {"seq", seq_},
                          {"name", name},
                          {"time", seconds},
                          {"version", ClientInfo::kGameVersion},
                          {"platform", ClientInfo::Platform()}}
        .dump();
}

void LocalAnalytics::WriteLine(const std::string& line) {
    // One failure to open or write stops the file output until Configure runs again, which also
    // limits the warning to one.
    if (dataDir_.empty() || fileFailed_) return;
    if (!file_) {
        file_ = std::fopen(filePath().c_str(), "a");
        if (!file_) {
            fileFailed_ = true;
            Log::Warning("Analytics cannot open " + filePath() + "; events are not written");
            return;
        }
    }
    // Flushed per line: events are rare and a crash should not lose the last ones.
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
        std::fflush(file_) != 0) {
        fileFailed_ = true;
        Log::Warning("Analytics cannot write " + filePath() + "; events are not written");
    }
}

std::vector<std::string> LocalAnalytics::TakeRecentNames() {
    std::vector<std::string> names(recentNames_.begin(), recentNames_.end());
    recentNames_.clear();
    return names;
}

bool LocalAnalytics::WaitForUploads(std::chrono::milliseconds timeout) {
    // Without a collector there is nothing to wait for, so the answer is true at once.
    return !uploader_ || uploader_->WaitEmpty(timeout);
}

}  // namespace ks
