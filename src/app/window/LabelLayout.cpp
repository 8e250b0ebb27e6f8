/*
 * Turns each label's text height, rank and overlap into a target alpha, then eases a remembered
 * alpha towards it. Begin and Add fill the list, Layout writes the alphas back into it, and Purge
 * trims the memory. That memory is keyed by the label's pointer, so a fade carries on across
 * frames even when the list is rebuilt.
 */
#include "app/window/LabelLayout.h"

#include <algorithm>
#include <cmath>

bool LabelLayout::Overlaps(const Label& a, const Label& b) const {
    return std::abs(a.x - b.x) * 2 < a.width + b.width &&
           std::abs(a.y - b.y) * 2 < a.height + b.height;
}

void LabelLayout::Layout(float seconds) {
    order_.resize(labels_.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // The favoured first, then nearest first.
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
        const Label &la = labels_[a], &lb = labels_[b];
        if (la.favoured != lb.favoured) return la.favoured;
        return la.depth < lb.depth;
    });
    kept_.clear();
    const float span = std::max(fullPixels - hiddenPixels, 0.01f);
    // Exponential easing keeps the fade independent of the frame rate: at rate 8, a sixtieth of a
    // second covers about 12% of the gap.
    const float step = seconds > 0 ? 1 - std::exp(-fadeRate * seconds) : 1;
    const float nearSpan = std::max(gonePixels - nearPixels, 0.01f);
    for (uint32_t index : order_) {
        Label& l = labels_[index];
        const float nearFade = std::clamp((gonePixels - l.height) / nearSpan, 0.0f, 1.0f);
        float target = nearFade;
        if (!l.favoured && target > 0) {
            // With the default limits a 20-pixel label gets (20 - 14) / 12 = 0.5.
            target = std::min(target, std::clamp((l.height - hiddenPixels) / span, 0.0f, 1.0f));
            if (target > 0) {
                bool crowded = static_cast<int>(kept_.size()) >= maxShown;
                for (size_t k = 0; k < kept_.size() && !crowded; ++k)
                    crowded = Overlaps(l, labels_[kept_[k]]);
                if (crowded) target = 0;
            }
        }
        // Judged by target, not by current alpha: a label still fading out no longer blocks those
        // behind it.
        if (target > 0) kept_.push_back(index);
        Memory& m = memory_[l.key];
        if (!m.seen && seconds <= 0) m.alpha = target;
        m.alpha += (target - m.alpha) * step;
        m.seen = true;
        l.alpha = l.favoured ? nearFade : m.alpha;
    }
}

void LabelLayout::Purge() {
    for (auto it = memory_.begin(); it != memory_.end();) {
        if (!it->second.seen) {
            it = memory_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}
