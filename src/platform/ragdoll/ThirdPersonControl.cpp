/*
 * Start puts the look-at point straight ahead, and Update rewrites the move vector and look-at
 * point from the arrow keys, in world axes whatever way the character faces.
 */
#include "platform/ragdoll/ThirdPersonControl.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace ks {

void ThirdPersonControl::Start() {
    lookAtPoint = transform().position() + transform().forward();
}

void ThirdPersonControl::Update() {
    const Input* input = world().FindService<Input>();
    // Without an input service the last move vector stays in force.
    if (!input) return;
    Vec3 dir(0);
    if (input->GetKey(Key::Left)) dir.x -= 1;
    if (input->GetKey(Key::Right)) dir.x += 1;
    if (input->GetKey(Key::Up)) dir.z += 1;
    if (input->GetKey(Key::Down)) dir.z -= 1;
    // Normalizing keeps diagonals no faster: Right and Up at 1.5 give about 1.06 on each axis.
    moveVector = math::Normalized(dir) * keyboardSpeed;
    if (dir != Vec3(0)) lookAtPoint = transform().position() + math::Normalized(dir);
}

KS_REFLECT(ThirdPersonControl) {
    using C = ThirdPersonControl;
    t.Field("moveVector", &C::moveVector);
    t.Field("lookAtPoint", &C::lookAtPoint);
    t.Field("crouch", &C::crouch);
    t.Field("jump", &C::jump);
    t.Field("actionIndex", &C::actionIndex);
    t.Field("keyboardSpeed", &C::keyboardSpeed);
}

}  // namespace ks
