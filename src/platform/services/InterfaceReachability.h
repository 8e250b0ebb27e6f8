// Reachability from the machine's network interfaces (one that is up and not loopback counts as
// online), probed on a background thread; or simulated; either overridable by the protocol.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/services/Reachability.h"

namespace ks {

class InterfaceReachability final : public Reachability {
  public:
    static constexpr int kProbeIntervalMs = 2000;

    InterfaceReachability() = default;
    ~InterfaceReachability() override;
    InterfaceReachability(const InterfaceReachability&) = delete;
    InterfaceReachability& operator=(const InterfaceReachability&) = delete;

    // Real: starts the probe thread (the first answer comes at once). Simulated: online, no probe.
    void SetSimulated(bool simulated);
    // The protocol's "network" op; nullopt returns to the probed or simulated value.
    void SetOverride(std::optional<bool> online);

    [[nodiscard]] bool IsInternetReachable() const override;
    // The probe itself: a non-loopback interface that is up and running.
    [[nodiscard]] static bool ProbeInterfaces();

  private:
    void StopProbe();
    void ProbeLoop();

    std::atomic<bool> probed_{true};
    std::atomic<int> override_{-1};  // -1: none, else 0 or 1; read by the uploader's thread too
    std::thread probe_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};

}  // namespace ks
