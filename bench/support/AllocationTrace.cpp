// Call stacks of the allocations made while tracing is on, kept in a fixed buffer so that
// recording one from inside operator new never allocates again.
#include "support/AllocationTrace.h"

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace ks::bench {
namespace {

constexpr int kDepth = 24;
constexpr int kSkip = 1;  // the recorder itself
constexpr size_t kCapacity = 1 << 14;

struct Stack {
    std::array<void*, kDepth> frames{};
    int depth = 0;
};

std::array<Stack, kCapacity>& Stacks() {
    static std::array<Stack, kCapacity> stacks;
    return stacks;
}
size_t gRecorded = 0;
size_t gDropped = 0;
bool gTracing = false;
thread_local bool tInside = false;

std::string ProgramPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Offset of an address within its loaded file, and that file, as addr2line wants them.
struct Location {
    std::string file;
    uintptr_t offset = 0;
};
Location Locate(void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map)
        return {};
    // The program itself has no name in the link map; addr2line, run from a shell, needs its path.
    std::string file = map->l_name && *map->l_name ? map->l_name : ProgramPath();
    // Return addresses point just past the call; step back into it for the right line.
    return {file, reinterpret_cast<uintptr_t>(address) - map->l_addr - 1};
}

std::string Symbolise(void* address) {
    const Location where = Locate(address);
    if (where.file.empty()) return "??";
    char command[1024];
    std::snprintf(command, sizeof command, "addr2line -Cfip -e '%s' 0x%lx 2>/dev/null",
                  where.file.c_str(), static_cast<unsigned long>(where.offset));
    std::string text;
    if (std::FILE* pipe = popen(command, "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, pipe)) text += line;
        pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "??" : text;
}

}  // namespace

bool AllocationTraceRequested() {
    const char* value = std::getenv("KS_ALLOC_TRACE");
    return value && *value && std::strcmp(value, "0") != 0;
}

void SetAllocationTracing(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: do it here, not in a frame.
        void* warm[2];
        backtrace(warm, 2);
    }
    gTracing = on;
}

void RecordAllocation() {
    if (!gTracing || tInside) return;
    tInside = true;
    if (gRecorded < kCapacity) {
        Stack& s = Stacks()[gRecorded++];
        void* frames[kDepth + kSkip];
        const int n = backtrace(frames, kDepth + kSkip);
        s.depth = std::max(0, n - kSkip);
        std::copy_n(frames + kSkip, s.depth, s.frames.begin());
    } else {
        ++gDropped;
    }
    tInside = false;
}

void PrintAllocationSites(std::FILE* out, int top) {
    const bool was = gTracing;
    gTracing = false;
    struct Site {
        const Stack* stack;
        int count;
    };
    std::unordered_map<std::string, Site> sites;
    for (size_t i = 0; i < gRecorded; ++i) {
        const Stack& s = Stacks()[i];
        std::string key(reinterpret_cast<const char*>(s.frames.data()),
                        sizeof(void*) * static_cast<size_t>(s.depth));
        auto [it, fresh] = sites.try_emplace(key, Site{&s, 0});
        ++it->second.count;
    }
    std::vector<Site> order;
    order.reserve(sites.size());
    for (const auto& [key, site] : sites) order.push_back(site);
    std::sort(order.begin(), order.end(),
              [](const Site& a, const Site& b) { return a.count > b.count; });
    std::fprintf(out, "allocation sites: %zu allocations traced in %zu distinct stacks", gRecorded,
                 order.size());
    if (gDropped) std::fprintf(out, " (%zu more past the buffer)", gDropped);
    std::fprintf(out, "\n");
    std::unordered_map<void*, std::string> names;
    for (int i = 0; i < top && i < static_cast<int>(order.size()); ++i) {
        const Site& site = order[static_cast<size_t>(i)];
        std::fprintf(out, "#%d: %d allocations\n", i + 1, site.count);
        for (int f = 0; f < site.stack->depth; ++f) {
            void* pc = site.stack->frames[static_cast<size_t>(f)];
            auto [it, fresh] = names.try_emplace(pc);
            if (fresh) it->second = Symbolise(pc);
            // Below the benchmark's own function lies only the harness.
            if (it->second.starts_with("benchmark::")) break;
            std::fprintf(out, "    %s\n", it->second.c_str());
        }
    }
    gRecorded = 0;
    gDropped = 0;
    gTracing = was;
}

}  // namespace ks::bench
