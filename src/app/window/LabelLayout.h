// LabelLayout: decides how strongly each world-space label (the contestants' name tags) shows.
// A tag fades out as its contestant gets far (its text small on screen), and where tags crowd
// the nearest ones keep their place and the ones they would overlap fade away, so a crowd reads
// as a few names instead of a pile. Favoured labels (the player's tags) always show, unless the
// camera is so close that the text would fill the screen (the candy's close-up). The alphas
// ease towards their targets so a tag never blinks as the crowd moves. Needs no GL: the renderer
// hands it screen rectangles and draws with the alphas it gives back.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class LabelLayout {
  public:
    struct Label {
        const void* key;      // the same label every frame (its Text component)
        float x, y;           // centre on the logical screen, pixels
        float width, height;  // on screen, pixels
        float depth;          // distance from the camera; nearer labels win a crowd
        bool favoured;        // always shown in full, and placed before the others
        float alpha = 0;      // out: 0..1
    };

    // Below this text height a label is gone, above `fullPixels` it is whole.
    float hiddenPixels = 14;
    float fullPixels = 26;
    // Above `nearPixels` a label fades again, every label alike, and above `gonePixels` it is
    // gone: a tag next to the camera would be a wall of text over the scene.
    float nearPixels = 90;
    float gonePixels = 140;
    // At most this many labels are laid out in full; the rest fade (a crowd is never legible).
    int maxShown = 40;
    // How much of the target the alpha covers per second.
    float fadeRate = 8;

    void Begin() { labels_.clear(); }
    void Add(const Label& label) { labels_.push_back(label); }
    // Fills every label's alpha; `seconds` since the last layout (0 jumps to the targets).
    void Layout(float seconds);
    [[nodiscard]] std::vector<Label>& labels() { return labels_; }
    // Forgets labels not laid out since the last call.
    void Purge();

  private:
    struct Memory {
        float alpha = 0;
        bool seen = false;
    };
    [[nodiscard]] bool Overlaps(const Label& a, const Label& b) const;

    std::vector<Label> labels_;
    std::vector<uint32_t> order_, kept_;
    std::unordered_map<const void*, Memory> memory_;
};
