// ClipSet: which skeleton clips a body plays for each state of its animator, by state name (or
// by the start of a name, for numbered families such as "Death1".."Death5"). A binding may blend
// a second clip in by a float parameter (a jog into a sprint by the move speed) and turn the
// body by another (a lean into a turn). Sets are made by content and shared by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/SkeletonClip.h"

namespace ks {

struct ClipBinding {
    std::string state;
    bool prefix = false;  // matches every state whose name starts with `state`
    std::shared_ptr<const SkeletonClip> clip;
    // Blended over `clip` by `blendParameter` / `blendFull` (clamped to 0..1), when set.
    std::shared_ptr<const SkeletonClip> blendTo;
    std::string blendParameter;
    float blendFull = 1;
    // The parameter (-1..1) that leans the spine and turns the head into a turn, when set.
    std::string turnParameter;
    float turnDegrees = 0;
};

class ClipSet {
  public:
    ClipSet() = default;
    explicit ClipSet(std::string setName) : name(std::move(setName)) {}

    std::string name;

    ClipBinding& Bind(std::string state, std::shared_ptr<const SkeletonClip> clip);
    ClipBinding& BindPrefix(std::string prefix, std::shared_ptr<const SkeletonClip> clip);
    // The clip played when no binding matches (standing).
    void SetFallback(std::shared_ptr<const SkeletonClip> clip);

    // An exact name first, then the longest matching prefix, then the fallback; null when the
    // set has none of them.
    [[nodiscard]] const ClipBinding* Find(std::string_view state) const;
    [[nodiscard]] const std::vector<ClipBinding>& bindings() const { return bindings_; }

    // Sets known by name, process-wide like the recipe book; registering a name again replaces
    // the earlier set.
    static void Register(std::shared_ptr<const ClipSet> set);
    [[nodiscard]] static std::shared_ptr<const ClipSet> Named(std::string_view name);

  private:
    std::vector<ClipBinding> bindings_;
    ClipBinding fallback_;
};

}  // namespace ks
