// The settings file as it may be found on disk: it is read or set aside, never a crash, and what
// the store then saves reads back the same.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/Log.h"
#include "platform/storage/SettingsStore.h"

namespace {

std::string Dir() {
    static const std::string dir = [] {
        const auto base = std::filesystem::exists("/dev/shm")
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        return (base / ("ks-fuzz-settings-" + std::to_string(::getpid()))).string();
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ks::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ks::Log::ClearCapture();
    const std::string dir = Dir();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream out(dir + "/settings.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ks::SettingsStoreOptions options;
    options.knownKeys = {"Season", "CurrentCoin"};
    int season = 0;
    {
        ks::SettingsStore store(dir, options);
        season = store.GetInt("Season", 1);
        store.SetInt("CurrentCoin", 7);
    }
    ks::SettingsStore again(dir, options);
    if (again.GetInt("CurrentCoin", 0) != 7 || again.GetInt("Season", 1) != season)
        __builtin_trap();  // a saved file must read back as it was saved
    return 0;
}
