/*
 * Lets an automation client steer and inspect the running services through JSON requests. Register
 * binds four operation names to static handlers, which fill the answer and return true, or set an
 * error and return false. A field left out keeps the current setting, so an empty request to ads,
 * ad or network is a plain query. Answers are read back from the service after a change rather
 * than echoed from the request.
 */
#include "platform/services/ServiceOps.h"

#include <cmath>

#include "platform/automation/ProtocolOps.h"
#include "platform/core/World.h"
#include "platform/services/InterfaceReachability.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Services.h"

namespace ks {
namespace {

// Both bounds are inclusive and out is written only on success. The type test comes first so that
// the conversion to double runs only on numbers. Expects the field to be present; Ads checks
// contains() before each call.
bool ReadNumber(const Json& request, const char* field, double low, double high, double& out,
                std::string& error) {
    const Json& v = request[field];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low ||
        v.get<double>() > high) {
        error = std::string(field) + " must be a number in " + Json(low).dump() + ".." +
                Json(high).dump();
        return false;
    }
    out = v.get<double>();
    return true;
}

void DescribeOverlay(const AdOverlay& o, Json& answer) {
    answer["overlay"] = AdOverlayKindName(o.kind);
    answer["secondsLeft"] = o.secondsLeft;
    answer["banner"] = o.bannerVisible;
}

}  // namespace

void ServiceOps::Register(World& world, Services& services) {
    ProtocolOps& ops = world.Service<ProtocolOps>();
    // The handlers keep this bare pointer, so services must outlive any call made through them.
    Services* s = &services;
    ops.Register("ads", [s](const Json& q, Json& a, std::string& e) { return Ads(*s, q, a, e); });
    ops.Register("ad", [s](const Json& q, Json& a, std::string& e) { return Ad(*s, q, a, e); });
    ops.Register("network",
                 [s](const Json& q, Json& a, std::string& e) { return Network(*s, q, a, e); });
    ops.Register("events",
                 [s](const Json& q, Json& a, std::string& e) { return Events(*s, q, a, e); });
}

bool ServiceOps::Ads(Services& s, const Json& request, Json& answer, std::string& error) {
    LocalAdNetwork& ads = s.adNetwork();
    // Start from the current values, so a field missing from the request is written back as it
    // was: {"fill": 0.25} sets the fill and passes the existing load time again.
    double fill = ads.fill();
    double loadSeconds = ads.loadSeconds();
    // Everything is checked before anything is applied, so a bad line changes nothing.
    if (request.contains("fill") && !ReadNumber(request, "fill", 0, 1, fill, error)) return false;
    // The limit is one second above the load timeout, so a client can also ask for loads longer
    // than it.
    if (request.contains("loadSeconds") &&
        !ReadNumber(request, "loadSeconds", 0, LocalAdNetwork::kLoadTimeoutSeconds + 1, loadSeconds,
                    error))
        return false;
    if (request.contains("failDisplay") && !request["failDisplay"].is_boolean()) {
        error = "failDisplay must be true or false";
        return false;
    }
    ads.SetFill(static_cast<float>(fill));
    ads.SetLoadSeconds(static_cast<float>(loadSeconds));
    if (request.contains("failDisplay")) ads.SetFailDisplay(request["failDisplay"].get<bool>());
    answer["fill"] = ads.fill();
    answer["loadSeconds"] = ads.loadSeconds();
    answer["failDisplay"] = ads.failDisplay();
    return true;
}

bool ServiceOps::Ad(Services& s, const Json& request, Json& answer, std::string& error) {
    LocalAdNetwork& ads = s.adNetwork();
    if (request.contains("action")) {
        const Json& action = request["action"];
        const std::string name = action.is_string() ? action.get<std::string>() : "";
        if (name == "close") {
            if (!ads.ViewerClose()) {
                error = "no ad is on screen";
                return false;
            }
        } else if (name == "watch") {
            if (!ads.ViewerWatch()) {
                error = "no rewarded video is on screen";
                return false;
            }
        } else {
            error = "action must be \"close\" or \"watch\"";
            return false;
        }
    }
    // Runs after a successful action too, so the answer shows the overlay as the action left it.
    DescribeOverlay(ads.overlay(), answer);
    return true;
}

bool ServiceOps::Network(Services& s, const Json& request, Json& answer, std::string& error) {
    if (request.contains("online")) {
        if (!request["online"].is_boolean()) {
            error = "online must be true or false";
            return false;
        }
        s.interfaceReachability().SetOverride(request["online"].get<bool>());
    }
    // This is the same object the override was set on, seen through its interface.
    answer["online"] = s.reachability().IsInternetReachable();
    return true;
}

bool ServiceOps::Events(Services& s, const Json&, Json& answer, std::string&) {
    answer["events"] = s.localAnalytics().TakeRecentNames();
    return true;
}

}  // namespace ks
