// Dresses a contestant as a person: the skeleton that follows its animator and the body drawn
// on it, in looks of its own (skin, hair or a cap, shoes) picked from its name, so that the
// same contestant looks the same in every run without drawing on the scene's random numbers.
#pragma once

#include <string_view>

namespace ks {
class GameObject;
class HumanBodyRenderer;
}  // namespace ks

// `model` holds the contestant's Animator; `suit`, below it, gets the drawn body with its
// feet at its origin. The caller gives the body its suit material. The player's looks stand
// out: a bright cap and white shoes. With `limpWhenShot` a shot contestant's body goes limp
// (LimpBody); bodies carried by a rig of their own leave it out.
ks::HumanBodyRenderer* DressAsHuman(ks::GameObject& model, ks::GameObject& suit,
                                    std::string_view name, bool player, bool limpWhenShot = true);
