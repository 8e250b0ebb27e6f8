// The settings store as a world service.
#include "platform/storage/SettingsService.h"

#include "platform/log/Log.h"

namespace ks {

SettingsService::SettingsService(World&) : store_(std::make_unique<SettingsStore>()) {}

void SettingsService::Open(const std::string& dataDir) {
    store_ = std::make_unique<SettingsStore>(dataDir);
    Log::Info(dataDir.empty() ? std::string("Settings: held in memory only")
                              : "Settings: " + store_->filePath());
}

}  // namespace ks
