// Protocol operations contributed by other subsystems (ads, network, screenshot, autopilot...):
// the control protocol asks here for any op it does not answer itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace ks {

class ProtocolOps : public WorldService {
  public:
    // Fills `answer` (merged into {"ok":true,...}) or returns false with `error`. A handler
    // checks the whole request before changing anything, so a bad line changes nothing.
    using OpHandler = std::function<bool(const Json& request, Json& answer, std::string& error)>;

    explicit ProtocolOps(World& world);

    // A later registration of the same op replaces the earlier one (a reloaded scene
    // registers its handlers again).
    void Register(std::string op, OpHandler handler);
    void Unregister(std::string_view op);
    [[nodiscard]] const OpHandler* Find(std::string_view op) const;
    [[nodiscard]] bool Has(std::string_view op) const { return Find(op) != nullptr; }

  private:
    struct Entry {
        std::string op;
        OpHandler handler;
    };
    std::vector<Entry> entries_;
};

}  // namespace ks
