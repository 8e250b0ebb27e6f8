// How an animator's shared controller reads and writes as a value: by its name, read-only.
// Apart from the controller itself so that only the files that reflect it see the JSON.
#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/Reflection.h"

namespace ks {

// A shared controller reads as its name in the inspector.
template <>
struct Codec<std::shared_ptr<AnimatorController>> {
    static constexpr bool supported = true;
    static Json Encode(const std::shared_ptr<AnimatorController>& c, const CodecContext&) {
        return c ? Json(c->name()) : Json(nullptr);
    }
    static bool Decode(const Json&, std::shared_ptr<AnimatorController>&, const CodecContext&,
                       std::string& err) {
        err = "an animator controller is set by content code, not by value";
        return false;
    }
};

}  // namespace ks
