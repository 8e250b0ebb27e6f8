// The control protocol's dispatch and its object, clock and log operations.
#include "platform/automation/ControlProtocol.h"

#include <cmath>

#include "platform/automation/ProtocolArgs.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks {
namespace {

// Ops that other subsystems contribute; without them the build says so rather than "unknown".
constexpr std::string_view kContributedOps[] = {"events", "ads",        "network",
                                                "ad",     "screenshot", "autopilot"};

// Dispatch asks this only after both of its lookups have failed, so it selects the wording of the
// error and never blocks an op that has a handler.
bool IsContributed(std::string_view op) {
    for (std::string_view o : kContributedOps)
        if (o == op) return true;
    return false;
}

}  // namespace

// Dispatch searches this table before the contributed handlers, so a name listed here wins over a
// contributed op with the same name. The click, joystick, pointer and key entries lead to inline
// forwarders to input_.
const ControlProtocol::OpEntry ControlProtocol::kOps[] = {
    {"advance", &ControlProtocol::Advance}, {"get", &ControlProtocol::Get},
    {"set", &ControlProtocol::Set},         {"call", &ControlProtocol::Call},
    {"click", &ControlProtocol::Click},     {"joystick", &ControlProtocol::Joystick},
    {"pointer", &ControlProtocol::Pointer}, {"key", &ControlProtocol::Key},
    {"find", &ControlProtocol::Find},       {"log", &ControlProtocol::Log},
    {"clock", &ControlProtocol::Clock},     {"quit", &ControlProtocol::Quit},
};

// input_ is given a reference to inspector_, so inspector_ must stay declared before input_ in the
// class: members are built in declaration order, whatever the order of this list.
ControlProtocol::ControlProtocol(World& world, std::function<void()> stepFrame)
    : world_(world),
      stepFrame_(std::move(stepFrame)),
      inspector_(world),
      input_(world, inspector_) {
    // Calling an empty std::function throws, so an omitted step gets the default here. The lambda
    // captures this, which ties it to this object's address.
    if (!stepFrame_) stepFrame_ = [this] { world_.Step(kFrameSeconds); };
}

// ---- lines and answers --------------------------------------------------------------------

std::string ControlProtocol::Handle(std::string_view line) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into an ordinary refusal.
    Json request = Json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
    if (request.is_discarded()) return Format(false, {}, "malformed JSON");
    return HandleRequest(request);
}

std::string ControlProtocol::HandleRequest(const Json& request) {
    // The checks run from the outside in: find needs an object to look in, and get<std::string>
    // needs a string. Each failure still returns a complete answer line.
    if (!request.is_object()) return Format(false, {}, "a request must be a JSON object");
    auto op = request.find("op");
    if (op == request.end()) return Format(false, {}, "missing 'op'");
    if (!op->is_string()) return Format(false, {}, "'op' must be a string");
    Json answer = Json::object();
    std::string error;
    bool ok = false;
    try {
        ok = Dispatch(op->get<std::string>(), request, answer, error);
    } catch (const std::exception& e) {
        // A contributed handler that throws still gets the game an answer.
        ok = false;
        // Whatever the handler had already put into answer is dropped, since Format writes only
        // the error when ok is false.
        error = "op '" + ProtocolArgs::Shown(op->get<std::string>()) + "' failed: " + e.what();
    }
    return Format(ok, answer, error);
}

// Writes the outer object by hand so that "ok" comes first; a Json object would sort it among the
// other keys. An answer holding down = true becomes {"ok":true,"down":true}. The indent of -1
// keeps each value on one line, and the replace handler substitutes invalid UTF-8 where dump would
// otherwise throw.
std::string ControlProtocol::Format(bool ok, const Json& answer, const std::string& error) {
    using EH = Json::error_handler_t;
    std::string line = ok ? "{\"ok\":true" : "{\"ok\":false";
    // A handler that returns false without a reason still yields an error text, "refused".
    if (!ok) {
        line += ",\"error\":" +
                Json(error.empty() ? "refused" : error).dump(-1, ' ', false, EH::replace);
    } else if (answer.is_object()) {
        for (auto it = answer.begin(); it != answer.end(); ++it) {
            // Skips an "ok" set by a handler, which would otherwise appear as a second key and
            // contradict the outcome.
            if (it.key() == "ok") continue;
            line += "," + Json(it.key()).dump(-1, ' ', false, EH::replace) + ":" +
                    it.value().dump(-1, ' ', false, EH::replace);
        }
    }
    line += "}";
    return line;
}

// Tries the built-in table first, then the ops registered with the world's ProtocolOps service.
// The chosen handler's result is returned as it is, and its error text passes through unchanged.
bool ControlProtocol::Dispatch(const std::string& op, const Json& request, Json& answer,
                               std::string& error) {
    for (const OpEntry& e : kOps)
        if (op == e.name) return (this->*e.op)(request, answer, error);
    if (const ProtocolOps::OpHandler* handler = world_.Service<ProtocolOps>().Find(op))
        return (*handler)(request, answer, error);
    error = IsContributed(op) ? "op '" + op + "' is not available in this build"
                              : "unknown op '" + ProtocolArgs::Shown(op) + "'";
    return false;
}

// ---- clock --------------------------------------------------------------------------------

void ControlProtocol::DescribeClock(Json& answer) {
    answer["frame"] = world_.time().frameCount();
    // Rounded to the microsecond: the sum of 1/60 steps reads as the time a person expects.
    answer["time"] = std::round(world_.time().unscaledTime() * 1e6) / 1e6;
}

bool ControlProtocol::Advance(const Json& request, Json& answer, std::string& error) {
    const bool hasFrames = request.contains("frames");
    const bool hasSeconds = request.contains("seconds");
    // Equal flags mean that both keys were given or neither was, and one message covers the two
    // cases.
    if (hasFrames == hasSeconds) {
        error = "give either 'frames' or 'seconds'";
        return false;
    }
    long long frames = 0;
    if (hasFrames) {
        // The upper limit is 60 * 60 * 60 = 216000 frames. Zero frames steps nothing and just
        // reports the clock.
        if (!ProtocolArgs::Integer(request, "frames", 0, kMaxAdvanceFrames, frames, error))
            return false;
    } else {
        double seconds = 0;
        // The same limit in seconds, 216000 / 60 = 3600, so both ways of asking share one cap. A
        // time between two frames is rounded up below: 0.02 s is 1.2 frames and runs 2.
        const double maxSeconds = static_cast<double>(kMaxAdvanceFrames) * kFrameSeconds;
        if (!ProtocolArgs::Number(request, "seconds", 0, maxSeconds, seconds, error)) return false;
        // Whole frames covering the time; the epsilon keeps 0.5 s at exactly 30 frames.
        frames = static_cast<long long>(std::ceil(seconds / kFrameSeconds - 1e-6));
    }
    // AfterFrame must follow every single step, not the whole loop: a key sent with phase "press"
    // is then down for the first frame only, even when many frames are advanced at once.
    for (long long i = 0; i < frames; ++i) {
        stepFrame_();
        input_.AfterFrame();
    }
    DescribeClock(answer);
    return true;
}

// The frame clock and the game's own: its scaled time and the time scale that ads set to 0.
bool ControlProtocol::Clock(const Json& /*request*/, Json& answer, std::string& /*error*/) {
    DescribeClock(answer);
    // Rounded to six decimals like the unscaled time, so the two values can be compared in one
    // answer.
    answer["gameTime"] = std::round(world_.time().time() * 1e6) / 1e6;
    answer["timeScale"] = world_.time().timeScale();
    return true;
}

// ---- objects ------------------------------------------------------------------------------

bool ControlProtocol::Get(const Json& request, Json& answer, std::string& error) {
    std::string field;
    InspectorTarget target;
    // The field name is checked before the target is looked up, so a request wrong in both ways
    // reports the field. The answer is filled only once the read has succeeded.
    if (!ProtocolArgs::String(request, "field", field, error)) return false;
    if (!inspector_.Resolve(request, target, error)) return false;
    Json value;
    if (!inspector_.Get(target, field, value, error)) return false;
    answer["value"] = std::move(value);
    return true;
}

bool ControlProtocol::Set(const Json& request, Json& answer, std::string& error) {
    std::string field;
    InspectorTarget target;
    if (!ProtocolArgs::String(request, "field", field, error)) return false;
    // Only a missing key is refused here. An explicit null counts as a value and goes on to the
    // setter, which decides whether it fits.
    auto value = request.find("value");
    if (value == request.end()) {
        error = "missing 'value'";
        return false;
    }
    if (!inspector_.Resolve(request, target, error)) return false;
    if (!inspector_.Set(target, field, *value, error)) return false;
    // The value as it reads back: a setter may have adjusted it.
    Json now;
    // By now the write has happened, so a failed read-back cannot turn the answer into a refusal;
    // the answer simply has no "value". Any text that the read left in error is cleared for the
    // same reason.
    if (inspector_.Get(target, field, now, error)) answer["value"] = std::move(now);
    error.clear();
    return true;
}

bool ControlProtocol::Call(const Json& request, Json& answer, std::string& error) {
    std::string method;
    InspectorTarget target;
    if (!ProtocolArgs::String(request, "method", method, error)) return false;
    const Json noArgs = Json::array();
    // Points either at the local empty array or into the request, so the arguments are not copied.
    // Both outlive the call below.
    const Json* args = &noArgs;
    if (auto it = request.find("args"); it != request.end()) {
        if (!it->is_array()) {
            error = "'args' must be an array";
            return false;
        }
        args = &*it;
    }
    if (!inspector_.Resolve(request, target, error)) return false;
    Json result;
    if (!inspector_.Call(target, method, *args, result, error)) return false;
    // An operation without a result leaves null, and the answer then has no "result" key at all.
    if (!result.is_null()) answer["result"] = std::move(result);
    return true;
}

bool ControlProtocol::Find(const Json& request, Json& answer, std::string& error) {
    std::string name;
    std::string component;
    const bool hasName = request.contains("name");
    const bool hasComponent = request.contains("component");
    // At least one filter is required, so a bare find cannot list the whole world.
    if (!hasName && !hasComponent) {
        error = "give 'name' and/or 'component'";
        return false;
    }
    if (hasName && !ProtocolArgs::String(request, "name", name, error)) return false;
    if (hasComponent && !ProtocolArgs::String(request, "component", component, error)) return false;
    // A null pointer means that filter is off; with both given, an object must pass both. Finding
    // nothing is still a success, with an empty list.
    answer["objects"] =
        inspector_.Find(hasName ? &name : nullptr, hasComponent ? &component : nullptr);
    return true;
}

// ---- log and quit -------------------------------------------------------------------------

bool ControlProtocol::Log(const Json& request, Json& answer, std::string& error) {
    // Debug is the level used when the request names none.
    LogLevel level = LogLevel::Debug;
    if (request.contains("level")) {
        std::string name;
        if (!ProtocolArgs::String(request, "level", name, error)) return false;
        if (!Log::ParseLevel(name, level)) {
            error = "'level' must be one of debug, info, warning, error, got '" +
                    ProtocolArgs::Shown(name) + "'";
            return false;
        }
    }
    Json lines = Json::array();
    // Reached only after the level has parsed, so a misspelt level is refused without draining the
    // log.
    for (const LogLine& l : Log::Drain(level))
        lines.push_back({{"level", Log::LevelName(l.level)}, {"text", l.text}});
    answer["lines"] = std::move(lines);
    return true;
}

bool ControlProtocol::Quit(const Json& /*request*/, Json& /*answer*/, std::string& /*error*/) {
    // Only raises the flag. The request is still answered as usual, and the owner of the loop has
    // to check quitRequested() to stop; nothing here lowers the flag again.
    quit_ = true;
    return true;
}

}  // namespace ks
