/*
 * Overlays ServiceSettings with values found under fixed KNOCKOUT_* names. Each public reader
 * wraps its source in a lookup function, and ApplyAll runs the same name tables over it, writing a
 * field only when the lookup finds a usable value. The readers overwrite what is there, so when
 * both supply a name the one called last wins.
 */
#include "platform/services/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/log/Log.h"

namespace ks {
namespace {

using Lookup = std::function<bool(const char* name, std::string& value)>;

// The whole text must be one finite number: "0.5" passes, while "0.5s" stops short of the end and
// "1e99" overflows to infinity, so both are refused with out untouched.
bool ParseFloat(const std::string& text, float& out) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// One table of the settings a variable or config entry may carry, so that both sources agree.
void ApplyAll(ServiceSettings& s, const Lookup& lookup) {
    struct Text {
        const char* name;
        std::string ServiceSettings::*field;
    };
    static const Text texts[] = {
        {"KNOCKOUT_DATA_DIR", &ServiceSettings::dataDir},
        {"KNOCKOUT_REMOTE_CONFIG_URL", &ServiceSettings::remoteConfigUrl},
        {"KNOCKOUT_ANALYTICS_URL", &ServiceSettings::analyticsUrl},
        {"KNOCKOUT_AD_SDK_KEY", &ServiceSettings::adSdkKey},
        {"KNOCKOUT_AD_BANNER_UNIT", &ServiceSettings::adBannerUnit},
        {"KNOCKOUT_AD_INTERSTITIAL_UNIT", &ServiceSettings::adInterstitialUnit},
        {"KNOCKOUT_AD_REWARDED_UNIT", &ServiceSettings::adRewardedUnit},
    };
    std::string value;
    for (const Text& t : texts)
        if (lookup(t.name, value)) s.*t.field = value;

    struct Number {
        const char* name;
        float ServiceSettings::*field;
    };
    static const Number numbers[] = {
        {"KNOCKOUT_ADS_FILL", &ServiceSettings::adsFill},
        {"KNOCKOUT_ADS_LOAD_SECONDS", &ServiceSettings::adsLoadSeconds},
    };
    for (const Number& n : numbers) {
        if (!lookup(n.name, value)) continue;
        float v = 0;
        if (ParseFloat(value, v))
            s.*n.field = v;
        else
            Log::Warning(std::string(n.name) + " is not a number; keeping the default");
    }
}

}  // namespace

void ServiceSettings::ReadEnvironment() {
    ApplyAll(*this, [](const char* name, std::string& value) {
        const char* v = std::getenv(name);
        // Only an unset variable is skipped; one set to nothing still counts, which empties a text
        // field but fails ParseFloat for a number.
        if (!v) return false;
        value = v;
        return true;
    });
}

bool ServiceSettings::ReadConfigFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // With exceptions off, malformed JSON yields a discarded value, which is not an object, so the
    // next test covers both cases before any field is touched.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    ApplyAll(*this, [&doc](const char* name, std::string& value) {
        auto it = doc.find(name);
        if (it == doc.end()) return false;
        if (it->is_string()) {
            value = it->get<std::string>();
            return true;
        }
        if (it->is_number()) {
            // Numbers go back to text so both sources look alike to ApplyAll: 0.25 becomes "0.25"
            // and is parsed again.
            value = it->dump();
            return true;
        }
        Log::Warning(std::string(name) + " in the config file is neither a string nor a number");
        return false;
    });
    return true;
}

}  // namespace ks
