// Field reads for protocol requests.
#include "platform/automation/ProtocolArgs.h"

#include <cmath>

namespace ks {
namespace {

// The pointer aims into `request` itself, so it holds only while the request lives unchanged. A
// key that is present with a null value is found here and then fails the caller's type check; just
// an absent key reads as missing.
const Json* Field(const Json& request, const char* key, std::string& error) {
    auto it = request.find(key);
    if (it == request.end()) {
        error = std::string("missing '") + key + "'";
        return nullptr;
    }
    return &*it;
}

// Bounds go through dump, which writes 0.5 as 0.5 where std::to_string would give 0.500000.
std::string Range(double low, double high) {
    return Json(low).dump() + ".." + Json(high).dump();
}

}  // namespace

std::string ProtocolArgs::Shown(std::string_view text) {
    // Past this test the text is longer than the limit, so the loop below can read text[64].
    if (text.size() <= kShownChars) return std::string(text);
    // Cut on a character boundary, so that the answer stays valid UTF-8.
    size_t end = kShownChars;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // With 100 bytes and a three-byte character at 63 to 65, text[64] is a continuation byte, so
    // the cut steps back to 63 and drops that character whole. The count shown is of the full
    // text, in bytes.
    return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}

bool ProtocolArgs::Finite(const Json& request, const char* key, double& out, std::string& error) {
    const Json* v = Field(request, key, error);
    if (!v) return false;
    // The type is tested first, so get<double> never runs on a string or null.
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        error = std::string("'") + key + "' must be a number";
        return false;
    }
    out = v->get<double>();
    return true;
}

bool ProtocolArgs::Number(const Json& request, const char* key, double low, double high,
                          double& out, std::string& error) {
    double v = 0;
    if (!Finite(request, key, v, error)) return false;
    // Both ends are allowed. NaN would slip through these comparisons, but Finite has already
    // refused it.
    if (v < low || v > high) {
        error =
            std::string("'") + key + "' must be in " + Range(low, high) + ", got " + Json(v).dump();
        return false;
    }
    out = v;
    return true;
}

bool ProtocolArgs::Integer(const Json& request, const char* key, long long low, long long high,
                           long long& out, std::string& error) {
    double v = 0;
    if (!Finite(request, key, v, error)) return false;
    if (v != std::floor(v)) {
        error = std::string("'") + key + "' must be a whole number, got " + Json(v).dump();
        return false;
    }
    // The range is tested before the cast below, because converting a double that long long cannot
    // hold is undefined.
    if (v < static_cast<double>(low) || v > static_cast<double>(high)) {
        error = std::string("'") + key + "' must be in " + std::to_string(low) + ".." +
                std::to_string(high) + ", got " + Json(v).dump();
        return false;
    }
    out = static_cast<long long>(v);
    return true;
}

bool ProtocolArgs::String(const Json& request, const char* key, std::string& out,
                          std::string& error) {
    const Json* v = Field(request, key, error);
    if (!v) return false;
    if (!v->is_string()) {
        error = std::string("'") + key + "' must be a string";
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool ProtocolArgs::Choice(const Json& request, const char* key, const char* const* choices,
                          int& index, std::string& error) {
    std::string s;
    if (!String(request, key, s, error)) return false;
    std::string list;
    // The match is exact, case included. `list` is complete only when nothing matched: for "on"
    // and "off", a request of "up" leaves "on, off" for the error, and `index` stays as it was.
    for (int i = 0; choices[i]; ++i) {
        if (s == choices[i]) {
            index = i;
            return true;
        }
        list += (i ? ", " : "") + std::string(choices[i]);
    }
    error = std::string("'") + key + "' must be one of " + list + ", got '" + Shown(s) + "'";
    return false;
}

}  // namespace ks
