// The settings store as a world service.
#include "platform/storage/SettingsService.h"

#include "platform/log/Log.h"

namespace ks {

SettingsService::SettingsService(World&) : store_(std::make_unique<SettingsStore>()) {}

void SettingsService::Open(const std::string& dataDir, std::vector<std::string> knownKeys) {
    store_.reset();  // the old store writes what it still holds first
    SettingsStoreOptions options;
    options.knownKeys = std::move(knownKeys);
    store_ = std::make_unique<SettingsStore>(dataDir, std::move(options));
    store_->SetDeferred(true);
    Log::Info(dataDir.empty() ? std::string("Settings: held in memory only")
                              : "Settings: " + store_->filePath());
}

}  // namespace ks
