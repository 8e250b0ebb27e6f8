/*
 * Answers whether the machine is online from atomic flags, so readers take no lock. A background
 * thread rescans the network interfaces every two seconds, and a forced override wins over what it
 * finds.
 */
#include "platform/services/InterfaceReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace ks {

InterfaceReachability::~InterfaceReachability() {
    StopProbe();
}

void InterfaceReachability::SetSimulated(bool simulated) {
    // The old thread is joined first: assigning to a joinable std::thread would terminate the
    // program, and a late probe could overwrite the simulated value.
    StopProbe();
    if (simulated) {
        probed_ = true;
        return;
    }
    probed_ = ProbeInterfaces();
    {
        std::lock_guard lock(mutex_);
        stop_ = false;
    }
    probe_ = std::thread([this] { ProbeLoop(); });
}

void InterfaceReachability::SetOverride(std::optional<bool> online) {
    override_ = online ? (*online ? 1 : 0) : -1;
}

bool InterfaceReachability::IsInternetReachable() const {
    if (const int forced = override_.load(); forced >= 0) return forced == 1;
    return probed_.load(std::memory_order_relaxed);
}

bool InterfaceReachability::ProbeInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool online = false;
    for (ifaddrs* a = list; a && !online; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // getifaddrs may list an interface with a null address; such an entry does not count.
        online =
            a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return online;
}

void InterfaceReachability::StopProbe() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the wake-up cannot slip between the loop's check of stop_
        // and its wait.
        stop_ = true;
    }
    wake_.notify_all();
    if (probe_.joinable()) probe_.join();
}

void InterfaceReachability::ProbeLoop() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(kProbeIntervalMs),
                           [this] { return stop_; })) {
        // Released during the scan so that StopProbe can set stop_ meanwhile.
        lock.unlock();
        probed_ = ProbeInterfaces();
        lock.lock();
    }
}

}  // namespace ks
