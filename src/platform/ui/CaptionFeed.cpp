#include "platform/ui/CaptionFeed.h"

namespace ks {

namespace {
// Clip names are short; the room is made once so a cue allocates nothing afterwards.
constexpr size_t kNameRoom = 32;
}  // namespace

void CaptionFeed::Cue(std::string_view clipName) {
    std::string* slot = nullptr;
    if (count_ < kHeld) {
        slot = &cues_[(head_ + count_) % kHeld];
        ++count_;
    } else {
        slot = &cues_[head_];
        head_ = (head_ + 1) % kHeld;
    }
    if (slot->capacity() < kNameRoom) slot->reserve(kNameRoom);
    slot->assign(clipName.substr(0, kNameRoom));
}

}  // namespace ks
