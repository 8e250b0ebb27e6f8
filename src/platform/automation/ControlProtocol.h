// The control protocol: one JSON request a line in, one JSON answer line out
// ({"ok":true,...} or {"ok":false,"error":"..."}). A refused line changes nothing and the game
// goes on. Answers carry no timestamps or addresses, so a script replays byte for byte.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/automation/InputCommands.h"
#include "platform/automation/Inspector.h"
#include "platform/core/Reflection.h"

namespace ks {

class World;

class ControlProtocol {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr long long kMaxAdvanceFrames = 60LL * 60 * 60;  // one hour a line

    // `stepFrame` runs one frame; the default steps the world by exactly 1/60 s.
    explicit ControlProtocol(World& world, std::function<void()> stepFrame = {});

    // Answers one request line (without its newline).
    std::string Handle(std::string_view line);
    // Answers an already parsed request.
    std::string HandleRequest(const Json& request);

    // Set once a `quit` has been answered.
    [[nodiscard]] bool quitRequested() const { return quit_; }

    // The answer line for an outcome: "ok" first, then the answer's fields in key order.
    static std::string Format(bool ok, const Json& answer, const std::string& error);

  private:
    using Op = bool (ControlProtocol::*)(const Json&, Json&, std::string&);
    struct OpEntry {
        const char* name;
        Op op;
    };
    static const OpEntry kOps[];

    bool Dispatch(const std::string& op, const Json& request, Json& answer, std::string& error);

    bool Advance(const Json& request, Json& answer, std::string& error);
    bool Clock(const Json& request, Json& answer, std::string& error);
    bool Get(const Json& request, Json& answer, std::string& error);
    bool Set(const Json& request, Json& answer, std::string& error);
    bool Call(const Json& request, Json& answer, std::string& error);
    bool Find(const Json& request, Json& answer, std::string& error);
    bool Log(const Json& request, Json& answer, std::string& error);
    bool Quit(const Json& request, Json& answer, std::string& error);
    bool Click(const Json& q, Json& a, std::string& e) { return input_.Click(q, a, e); }
    bool Joystick(const Json& q, Json& a, std::string& e) { return input_.Joystick(q, a, e); }
    bool Pointer(const Json& q, Json& a, std::string& e) { return input_.Pointer(q, a, e); }
    bool Key(const Json& q, Json& a, std::string& e) { return input_.Key(q, a, e); }

    void DescribeClock(Json& answer);

    World& world_;
    std::function<void()> stepFrame_;
    Inspector inspector_;
    InputCommands input_;
    bool quit_ = false;
};

}  // namespace ks
