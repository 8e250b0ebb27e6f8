// Registry of the protocol operations other subsystems contribute.
#include "platform/automation/ProtocolOps.h"

#include <algorithm>

#include "platform/assets/SceneFiles.h"

namespace ks {

ProtocolOps::ProtocolOps(World& world) {
    // Saving the live scene (or a part, or a template) as a scene file.
    Register("save", [&world](const Json& request, Json& answer, std::string& error) {
        return SaveOp(world, request, answer, error);
    });
}

void ProtocolOps::Register(std::string op, OpHandler handler) {
    for (Entry& e : entries_) {
        if (e.op == op) {
            e.handler = std::move(handler);
            return;
        }
    }
    entries_.push_back({std::move(op), std::move(handler)});
}

void ProtocolOps::Unregister(std::string_view op) {
    std::erase_if(entries_, [op](const Entry& e) { return e.op == op; });
}

const ProtocolOps::OpHandler* ProtocolOps::Find(std::string_view op) const {
    for (const Entry& e : entries_)
        if (e.op == op && e.handler) return &e.handler;
    return nullptr;
}

}  // namespace ks
