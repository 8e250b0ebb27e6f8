/*
 * Builds each motion as bone turns keyed over a clip time from 0 to 1, then binds the clips to
 * animator state names in one shared set. Each clip builder makes a new clip, keys it and returns
 * it; RegisterHumanClips runs them on its first call. Looping clips have no key at 1, since
 * playback returns to the one at 0. Mirrored limbs multiply by a side of -1 for left and 1 for
 * right, so that a positive angle means outwards on both.
 */
#include "content/ragdoll/HumanClips.h"

#include <string>

#include "platform/animation/ClipSet.h"
#include "platform/animation/SkeletonClip.h"

namespace {

using ks::HumanBone;
using ks::SkeletonClip;
using ks::Vec3;
using Clip = std::shared_ptr<SkeletonClip>;
using B = HumanBone;

// Turns below are Euler degrees on a bone hanging in the standing pose: +x swings a limb
// back (a knee's bend), -x forward (a thigh raised, an elbow's bend); +z moves a limb towards
// +x, so a left arm goes out with -z and a right one with +z. +x on the spine leans forward.

Clip NewClip(const char* name, bool loop) {
    return std::make_shared<SkeletonClip>(name, loop);
}

// Both arms hanging a little away from the body.
void Arms(SkeletonClip& c, float t, float outDegrees) {
    c.Key(B::UpperArmL, t, Vec3(0, 0, -outDegrees)).Key(B::UpperArmR, t, Vec3(0, 0, outDegrees));
}

// One breath per loop: from 0 to 0.5 the chest goes back 2 degrees, the head turns from -3 to 3,
// the arms drift out from 7 to 9 and the elbows bend from 8 to 12.
Clip Idle() {
    Clip c = NewClip("Idle", true);
    for (float t : {0.0f, 0.5f}) {
        const float breath = t == 0 ? 0.0f : 1.0f;
        c->Key(B::Chest, t, Vec3(-2 * breath, 0, 0));
        c->Key(B::Head, t, Vec3(2 - 3 * breath, 6 * breath - 3, 0));
        Arms(*c, t, 7 + 2 * breath);
        c->Key(B::LowerArmL, t, Vec3(-8 - 4 * breath, 0, 0))
            .Key(B::LowerArmR, t, Vec3(-8 - 4 * breath, 0, 0));
    }
    return c;
}

// One stride cycle: the left foot forward at 0, the right at 0.5. `a` scales the swing (1 a
// sprint, less a jog).
Clip Stride(const char* name, float a) {
    // Each half writes contact keys at t0 and passing keys at t0 + 0.25, and the second half swaps
    // left and right. With a = 1 the left thigh goes -45 at 0, 5 at 0.25, 30 at 0.5 and -30 at
    // 0.75, then back to -45; the right one runs the same path half a cycle later.
    Clip c = NewClip(name, true);
    for (int half = 0; half < 2; ++half) {
        const float t0 = 0.5f * static_cast<float>(half);
        const B lead = half == 0 ? B::UpperLegL : B::UpperLegR;
        const B leadKnee = half == 0 ? B::LowerLegL : B::LowerLegR;
        const B trail = half == 0 ? B::UpperLegR : B::UpperLegL;
        const B trailKnee = half == 0 ? B::LowerLegR : B::LowerLegL;
        const B leadArm = half == 0 ? B::UpperArmR : B::UpperArmL;  // opposite arm forward
        const B trailArm = half == 0 ? B::UpperArmL : B::UpperArmR;
        // Outward turn of the trailing arm, whichever side that is: -8 for the left arm in the
        // first half, 8 for the right in the second. It isn't scaled by a.
        const float outL = half == 0 ? -8.0f : 8.0f;
        // Contact: lead leg reaching forward, trail leg pushing off behind.
        c->Key(lead, t0, Vec3(-45 * a, 0, 0)).Key(leadKnee, t0, Vec3(15 * a, 0, 0));
        c->Key(trail, t0, Vec3(30 * a, 0, 0)).Key(trailKnee, t0, Vec3(60 * a, 0, 0));
        c->Key(leadArm, t0, Vec3(-50 * a, 0, half == 0 ? 8.0f : -8.0f));
        c->Key(trailArm, t0, Vec3(45 * a, 0, outL));
        // Passing: the trail leg swings through with its knee high.
        const float t1 = t0 + 0.25f;
        c->Key(lead, t1, Vec3(5 * a, 0, 0)).Key(leadKnee, t1, Vec3(20 * a, 0, 0));
        c->Key(trail, t1, Vec3(-30 * a, 0, 0)).Key(trailKnee, t1, Vec3(100 * a, 0, 0));
        c->Key(leadArm, t1, Vec3(0, 0, half == 0 ? 8.0f : -8.0f));
        c->Key(trailArm, t1, Vec3(0, 0, outL));
        // Chest and hips twist against each other: with a = 1 the spine turns 8 and the pelvis -8
        // while the left leg leads, both pass zero mid-stride, and the signs swap for the right
        // leg.
        c->Key(B::Spine, t0, Vec3(6 * a, 8 * a * (half == 0 ? 1.0f : -1.0f), 0));
        c->Key(B::Spine, t1, Vec3(8 * a, 0, 0));
        c->Key(B::Pelvis, t0, Vec3(0, -8 * a * (half == 0 ? 1.0f : -1.0f), 0));
        c->Key(B::Pelvis, t1, Vec3(0, 0, 0));
    }
    // The 10 is a bend that doesn't shrink with the swing: the elbows are at -95 for a = 1 and at
    // -56.75 for a = 0.55.
    for (B elbow : {B::LowerArmL, B::LowerArmR}) c->Key(elbow, 0, Vec3(-85 * a - 10, 0, 0));
    c->Key(B::Head, 0, Vec3(-6 * a, 0, 0));
    return c;
}

// A trip with its extreme at 0.35: the trunk pitches forward 30 degrees, the left thigh rises over
// a bent knee and the arms fly out unevenly, while the head tips back 20 against the pitch.
Clip Stumble() {
    Clip c = NewClip("Stumble", false);
    c->Key(B::Spine, 0, Vec3(8, 0, 0))
        .Key(B::Spine, 0.35f, Vec3(30, 0, 8))
        .Key(B::Spine, 1, Vec3(8, 0, 0));
    c->Key(B::Chest, 0.35f, Vec3(10, 10, 0)).Key(B::Chest, 1, Vec3(0, 0, 0));
    c->Key(B::UpperArmL, 0, Vec3(20, 0, -10)).Key(B::UpperArmL, 0.35f, Vec3(-110, 0, -40));
    c->Key(B::UpperArmL, 1, Vec3(0, 0, -10));
    c->Key(B::UpperArmR, 0, Vec3(-20, 0, 10)).Key(B::UpperArmR, 0.35f, Vec3(-70, 0, 60));
    c->Key(B::UpperArmR, 1, Vec3(0, 0, 10));
    c->Key(B::LowerArmL, 0.35f, Vec3(-20, 0, 0)).Key(B::LowerArmR, 0.35f, Vec3(-30, 0, 0));
    c->Key(B::UpperLegL, 0, Vec3(-20, 0, 0)).Key(B::UpperLegL, 0.35f, Vec3(-60, 0, -5));
    c->Key(B::UpperLegL, 1, Vec3(-10, 0, 0));
    c->Key(B::LowerLegL, 0.35f, Vec3(70, 0, 0)).Key(B::LowerLegL, 1, Vec3(20, 0, 0));
    c->Key(B::UpperLegR, 0.35f, Vec3(25, 0, 5)).Key(B::LowerLegR, 0.35f, Vec3(30, 0, 0));
    c->Key(B::Head, 0.35f, Vec3(-20, 0, 0)).Key(B::Head, 1, Vec3(0, 0, 0));
    return c;
}

Clip Tumble() {
    Clip c = NewClip("Tumble", false);
    // Arms thrown out in front to catch the fall, legs trailing, then back onto the feet.
    for (B arm : {B::UpperArmL, B::UpperArmR}) {
        const float side = arm == B::UpperArmL ? -1.0f : 1.0f;
        c->Key(arm, 0, Vec3(0, 0, 10 * side)).Key(arm, 0.3f, Vec3(-150, 0, 25 * side));
        c->Key(arm, 0.65f, Vec3(-160, 0, 30 * side)).Key(arm, 1, Vec3(0, 0, 8 * side));
    }
    for (B elbow : {B::LowerArmL, B::LowerArmR})
        c->Key(elbow, 0.3f, Vec3(-15, 0, 0)).Key(elbow, 1, Vec3(-10, 0, 0));
    c->Key(B::UpperLegL, 0.3f, Vec3(15, 0, -8)).Key(B::UpperLegR, 0.3f, Vec3(25, 0, 8));
    c->Key(B::LowerLegL, 0.3f, Vec3(40, 0, 0)).Key(B::LowerLegR, 0.3f, Vec3(20, 0, 0));
    // Only the left leg gets keys at 0.85, thigh forward 40 and knee bent 80, so it steps under
    // the body before both legs are straight at 1.
    c->Key(B::UpperLegL, 0.85f, Vec3(-40, 0, 0)).Key(B::LowerLegL, 0.85f, Vec3(80, 0, 0));
    c->Key(B::UpperLegL, 1, Vec3(0, 0, 0)).Key(B::LowerLegL, 1, Vec3(0, 0, 0));
    c->Key(B::UpperLegR, 1, Vec3(0, 0, 0)).Key(B::LowerLegR, 1, Vec3(0, 0, 0));
    c->Key(B::Head, 0.3f, Vec3(-35, 0, 0)).Key(B::Head, 1, Vec3(0, 0, 0));
    return c;
}

// Shot: the hit throws the chest back and the arms up, and the body lands on its back with its
// limbs spread, where it stays.
Clip Shot() {
    Clip c = NewClip("Shot", false);
    // The hit peaks at 0.12 and the body has settled by 0.6, the time of the last key on every
    // bone.
    c->Key(B::Chest, 0, Vec3(0, 0, 0))
        .Key(B::Chest, 0.12f, Vec3(-25, 0, 0))
        .Key(B::Chest, 0.6f, Vec3(0, 10, 0));
    c->Key(B::Head, 0.12f, Vec3(-30, 0, 0)).Key(B::Head, 0.6f, Vec3(0, 35, 0));
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        const B arm = s == 0 ? B::UpperArmL : B::UpperArmR;
        const B elbow = s == 0 ? B::LowerArmL : B::LowerArmR;
        const B leg = s == 0 ? B::UpperLegL : B::UpperLegR;
        const B knee = s == 0 ? B::LowerLegL : B::LowerLegR;
        c->Key(arm, 0, Vec3(0, 0, 6 * side)).Key(arm, 0.12f, Vec3(-130, 0, 40 * side));
        // Left and right end at different angles so that the body doesn't lie symmetrically: arms
        // out 85 and 70, elbows bent 15 and 40, knees 10 and 45.
        c->Key(arm, 0.6f, Vec3(-20, 0, (s == 0 ? 85.0f : 70.0f) * side));
        c->Key(elbow, 0.12f, Vec3(-30, 0, 0))
            .Key(elbow, 0.6f, Vec3(-(s == 0 ? 15.0f : 40.0f), 0, 0));
        c->Key(leg, 0.12f, Vec3(-25 + 15 * static_cast<float>(s), 0, 0));
        c->Key(leg, 0.6f, Vec3(-(s == 0 ? 5.0f : 25.0f), 0, 14 * side));
        c->Key(knee, 0.12f, Vec3(30, 0, 0)).Key(knee, 0.6f, Vec3(s == 0 ? 10.0f : 45.0f, 0, 0));
        c->Key(s == 0 ? B::FootL : B::FootR, 0.6f, Vec3(40, 0, 0));
    }
    return c;
}

// Lying on the back, limbs spread, carried down to the ground by its own root.
Clip Lying() {
    Clip c = NewClip("Lying", true);
    // A pitch of -90 puts the body on its back, and the drop of 0.82 takes it down from standing
    // height.
    c->RootKey(0, Vec3(0, -0.82f, 0), Vec3(-90, 0, 0));
    c->Key(B::UpperArmL, 0, Vec3(-20, 0, -80)).Key(B::UpperArmR, 0, Vec3(-20, 0, 70));
    c->Key(B::UpperLegL, 0, Vec3(0, 0, -12)).Key(B::UpperLegR, 0, Vec3(-20, 0, 12));
    c->Key(B::LowerLegR, 0, Vec3(40, 0, 0)).Key(B::Head, 0, Vec3(0, 30, 0));
    c->Key(B::FootL, 0, Vec3(40, 0, 0)).Key(B::FootR, 0, Vec3(40, 0, 0));
    return c;
}

// Up from lying on the front (prone) or the back (supine): onto the hands or an elbow, a knee,
// then standing; the root rises from the ground with it.
Clip GetUp(bool prone) {
    Clip c = NewClip(prone ? "GetUpProne" : "GetUpSupine", false);
    const float down = prone ? 90.0f : -90.0f;
    c->RootKey(0, Vec3(0, -0.82f, 0), Vec3(down, 0, 0));
    // The root climbs through -0.6 and -0.42 to 0 while its pitch unwinds. Supine, the pitch runs
    // -90, -30, 20, 0: the body swings past upright into a forward lean before it stands. From
    // 0.65 on, both variants share one root path.
    c->RootKey(0.35f, Vec3(0, -0.6f, prone ? 0.1f : -0.1f), Vec3(prone ? 60.0f : -30.0f, 0, 0));
    c->RootKey(0.65f, Vec3(0, -0.42f, 0), Vec3(20, 0, 0));
    // Ends with no offset and no turn, so a clip without root keys can follow without a jump of
    // the root.
    c->RootKey(1, Vec3(0), Vec3(0));
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        const B arm = s == 0 ? B::UpperArmL : B::UpperArmR;
        const B elbow = s == 0 ? B::LowerArmL : B::LowerArmR;
        const B leg = s == 0 ? B::UpperLegL : B::UpperLegR;
        const B knee = s == 0 ? B::LowerLegL : B::LowerLegR;
        c->Key(arm, 0, prone ? Vec3(-90, 0, 20 * side) : Vec3(0, 0, 60 * side));
        c->Key(arm, 0.35f, prone ? Vec3(-60, 0, 10 * side) : Vec3(40, 0, 20 * side));
        c->Key(arm, 0.65f, Vec3(-30, 0, 10 * side)).Key(arm, 1, Vec3(0, 0, 6 * side));
        c->Key(elbow, 0, Vec3(prone ? -100.0f : -20.0f, 0, 0)).Key(elbow, 0.35f, Vec3(-10, 0, 0));
        c->Key(elbow, 1, Vec3(-8, 0, 0));
        // One knee comes up under the body first, then the other.
        const float first = s == 0 ? 1.0f : 0.4f;
        c->Key(leg, 0, Vec3(0)).Key(leg, 0.35f, Vec3(-90 * first, 0, 0));
        c->Key(leg, 0.65f, Vec3(-70 * first, 0, 0)).Key(leg, 1, Vec3(0));
        c->Key(knee, 0, Vec3(0)).Key(knee, 0.35f, Vec3(120 * first, 0, 0));
        c->Key(knee, 0.65f, Vec3(90 * first, 0, 0)).Key(knee, 1, Vec3(0));
    }
    c->Key(B::Spine, 0.35f, Vec3(20, 0, 0)).Key(B::Spine, 1, Vec3(0));
    return c;
}

// Thigh -88 and knee 88 cancel out, so the shins hang straight down from nearly level thighs. The
// head alone has a second key, which turns it 12 degrees aside and back once per loop. The clip is
// named Seat but is bound to the state Sit.
Clip Sit() {
    Clip c = NewClip("Seat", true);
    c->Key(B::UpperLegL, 0, Vec3(-88, 0, -4)).Key(B::UpperLegR, 0, Vec3(-88, 0, 4));
    c->Key(B::LowerLegL, 0, Vec3(88, 0, 0)).Key(B::LowerLegR, 0, Vec3(88, 0, 0));
    c->Key(B::UpperArmL, 0, Vec3(-35, 0, -6)).Key(B::UpperArmR, 0, Vec3(-35, 0, 6));
    c->Key(B::LowerArmL, 0, Vec3(-35, 0, 0)).Key(B::LowerArmR, 0, Vec3(-35, 0, 0));
    c->Key(B::Spine, 0, Vec3(10, 0, 0))
        .Key(B::Head, 0, Vec3(-5, 0, 0))
        .Key(B::Head, 0.5f, Vec3(-5, 12, 0));
    return c;
}

// Four phases: a crouch at 0 with the arms back, a full stretch at 0.3 with the arms overhead, the
// legs tucked at 0.6, and knees still bent 35 at 1.
Clip Jump() {
    Clip c = NewClip("Jump", false);
    for (int s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        const B arm = s == 0 ? B::UpperArmL : B::UpperArmR;
        const B leg = s == 0 ? B::UpperLegL : B::UpperLegR;
        const B knee = s == 0 ? B::LowerLegL : B::LowerLegR;
        c->Key(arm, 0, Vec3(40, 0, 10 * side)).Key(arm, 0.3f, Vec3(-160, 0, 20 * side));
        c->Key(arm, 0.65f, Vec3(-120, 0, 40 * side)).Key(arm, 1, Vec3(0, 0, 8 * side));
        c->Key(leg, 0, Vec3(-40, 0, 0)).Key(leg, 0.3f, Vec3(5, 0, 0));
        c->Key(leg, 0.6f, Vec3(-70, 0, 0)).Key(leg, 1, Vec3(-20, 0, 0));
        c->Key(knee, 0, Vec3(70, 0, 0)).Key(knee, 0.3f, Vec3(5, 0, 0));
        c->Key(knee, 0.6f, Vec3(100, 0, 0)).Key(knee, 1, Vec3(35, 0, 0));
    }
    c->Key(B::Spine, 0, Vec3(25, 0, 0))
        .Key(B::Spine, 0.3f, Vec3(-5, 0, 0))
        .Key(B::Spine, 1, Vec3(10, 0, 0));
    return c;
}

// Through the glass: limbs flailing while the body turns over.
Clip FallThroughGlass() {
    Clip c = NewClip("FallThroughGlass", true);
    for (int k = 0; k < 4; ++k) {
        const float t = 0.25f * static_cast<float>(k);
        // The sign flips with each key, giving two swings per loop. The even number of keys makes
        // the step from 0.75 back to 0 a flip like the others, so the loop has no seam.
        const float w = (k % 2 == 0) ? 1.0f : -1.0f;
        // The 20 * w has the same sign on both sides while the base angles are mirrored, so the
        // arms alternate: at w = 1 the left is at -150 and 30 out, the right at -90 and 70 out; at
        // w = -1 they trade places.
        c->Key(B::UpperArmL, t, Vec3(-120 - 30 * w, 0, -50 + 20 * w));
        c->Key(B::UpperArmR, t, Vec3(-120 + 30 * w, 0, 50 + 20 * w));
        c->Key(B::LowerArmL, t, Vec3(-30 - 20 * w, 0, 0))
            .Key(B::LowerArmR, t, Vec3(-30 + 20 * w, 0, 0));
        c->Key(B::UpperLegL, t, Vec3(-40 * w, 0, -15)).Key(B::UpperLegR, t, Vec3(40 * w, 0, 15));
        c->Key(B::LowerLegL, t, Vec3(50 + 30 * w, 0, 0))
            .Key(B::LowerLegR, t, Vec3(50 - 30 * w, 0, 0));
        c->Key(B::Head, t, Vec3(-25, 15 * w, 0));
    }
    return c;
}

// Five dances for a win. Each is one loop of the state's clip.
Clip Dance(int n) {
    // The number names the clip and picks the moves; anything but 1 to 4 gets the last dance.
    Clip c = NewClip(("Win" + std::to_string(n)).c_str(), true);
    switch (n) {
        case 1:  // both arms up, waving side to side
            for (int k = 0; k < 4; ++k) {
                const float t = 0.25f * static_cast<float>(k);
                const float w = (k % 2 == 0) ? 1.0f : -1.0f;
                // Adding 15 * w to both arms tilts them to the same side: -145 and 175 at w = 1,
                // -175 and 145 at w = -1.
                c->Key(B::UpperArmL, t, Vec3(0, 0, -160 + 15 * w))
                    .Key(B::UpperArmR, t, Vec3(0, 0, 160 + 15 * w));
                c->Key(B::LowerArmL, t, Vec3(0, 0, -20 * w))
                    .Key(B::LowerArmR, t, Vec3(0, 0, -20 * w));
                c->Key(B::Spine, t, Vec3(0, 0, 10 * w)).Key(B::Head, t, Vec3(-10, 0, -10 * w));
                c->Key(B::Pelvis, t, Vec3(0, 0, -6 * w));
            }
            break;
        case 2:  // pointing up and down in turn, one foot tapping
            for (int k = 0; k < 2; ++k) {
                const float t = 0.5f * static_cast<float>(k);
                const bool up = k == 0;
                c->Key(B::UpperArmR, t, up ? Vec3(-10, 0, 150) : Vec3(-20, 0, 40));
                c->Key(B::LowerArmR, t, Vec3(up ? 0.0f : -20.0f, 0, 0));
                c->Key(B::UpperArmL, t, Vec3(-30, 0, -20)).Key(B::LowerArmL, t, Vec3(-90, 0, 0));
                c->Key(B::Spine, t, Vec3(0, 0, up ? -10.0f : 8.0f));
                c->Key(B::UpperLegR, t, Vec3(up ? -25.0f : 0.0f, 0, 10))
                    .Key(B::LowerLegR, t, Vec3(up ? 30.0f : 0.0f, 0, 0));
            }
            break;
        case 3:  // arms out like wings, rocking from side to side
            for (int k = 0; k < 2; ++k) {
                const float t = 0.5f * static_cast<float>(k);
                const float w = k == 0 ? 1.0f : -1.0f;
                // The arms tip like one bar: at w = 1 the left is 65 out and the right 105, then
                // the other way round.
                c->Key(B::UpperArmL, t, Vec3(0, 0, -85 + 20 * w))
                    .Key(B::UpperArmR, t, Vec3(0, 0, 85 + 20 * w));
                c->Key(B::Spine, t, Vec3(5, 0, 15 * w)).Key(B::Head, t, Vec3(0, 0, -8 * w));
                c->Key(B::UpperLegL, t, Vec3(0, 0, -8 + 6 * w))
                    .Key(B::UpperLegR, t, Vec3(0, 0, 8 + 6 * w));
            }
            break;
        case 4:  // knees bouncing, elbows flapping
            for (int k = 0; k < 4; ++k) {
                const float t = 0.25f * static_cast<float>(k);
                // On even keys b is 1 and the body dips, with knees at 55 and arms 70 out; on odd
                // keys the legs are straight and the arms 30 out.
                const float b = (k % 2 == 0) ? 1.0f : 0.0f;
                c->Key(B::UpperArmL, t, Vec3(20, 0, -30 - 40 * b))
                    .Key(B::UpperArmR, t, Vec3(20, 0, 30 + 40 * b));
                c->Key(B::LowerArmL, t, Vec3(-120, 0, 0)).Key(B::LowerArmR, t, Vec3(-120, 0, 0));
                c->Key(B::UpperLegL, t, Vec3(-30 * b, 0, -10))
                    .Key(B::UpperLegR, t, Vec3(-30 * b, 0, 10));
                c->Key(B::LowerLegL, t, Vec3(55 * b, 0, 0))
                    .Key(B::LowerLegR, t, Vec3(55 * b, 0, 0));
                c->Key(B::Spine, t, Vec3(15 * b, 0, 0)).Key(B::Head, t, Vec3(-15 * b, 0, 0));
            }
            break;
        default:  // a fist pumped high, a kick with each beat
            for (int k = 0; k < 4; ++k) {
                const float t = 0.25f * static_cast<float>(k);
                const float p = (k % 2 == 0) ? 1.0f : 0.0f;
                // The beats fall on k = 0 and k = 2, where p is 1, so the left leg kicks on the
                // first and the right on the second. Between them the raised arm drops from 170 to
                // 110 and its elbow bends 60.
                const bool kickLeft = k < 2;
                c->Key(B::UpperArmR, t, Vec3(0, 0, 110 + 60 * p))
                    .Key(B::LowerArmR, t, Vec3(-60 * (1 - p), 0, 0));
                c->Key(B::UpperArmL, t, Vec3(10, 0, -25)).Key(B::LowerArmL, t, Vec3(-70, 0, 0));
                c->Key(B::UpperLegL, t, Vec3(kickLeft ? -60 * p : 0.0f, 0, -6));
                c->Key(B::UpperLegR, t, Vec3(kickLeft ? 0.0f : -60 * p, 0, 6));
                c->Key(B::LowerLegL, t, Vec3(kickLeft ? 20 * p : 0.0f, 0, 0));
                c->Key(B::LowerLegR, t, Vec3(kickLeft ? 0.0f : 20 * p, 0, 0));
                c->Key(B::Head, t, Vec3(-20 * p, 0, 0));
            }
            break;
    }
    return c;
}

}  // namespace

std::shared_ptr<const ks::ClipSet> RegisterHumanClips() {
    // The initializer of a local static runs once, and C++ makes concurrent first callers wait for
    // it, so nobody gets a half-filled set from here.
    static const std::shared_ptr<const ks::ClipSet> set = [] {
        auto s = std::make_shared<ks::ClipSet>(std::string(kHumanClips));
        const Clip idle = Idle();
        const Clip run = Stride("Run", 1.0f);
        const Clip jog = Stride("Jog", 0.55f);
        s->SetFallback(idle);
        s->Bind("Idle", idle);
        // The jog is the base and the sprint the blend target, driven by MoveSpeed. Both come from
        // Stride with the same key times, so a mix of the two keeps the feet in step.
        ks::ClipBinding& running = s->Bind("Run", jog);
        running.blendTo = run;
        running.blendParameter = "MoveSpeed";
        s->BindPrefix("MoveOver", Stumble());
        s->Bind("Tumble", Tumble());
        s->BindPrefix("Death", Shot());
        s->Bind("Lying", Lying());
        // Each dance is one clip object bound under two state names, such as Dance3 and Win3.
        for (int i = 1; i <= 5; ++i) {
            const Clip dance = Dance(i);
            s->Bind("Dance" + std::to_string(i), dance);
            s->Bind("Win" + std::to_string(i), dance);
        }
        s->Bind("Sit", Sit());
        s->Bind("Jump", Jump());
        s->Bind("FallingDown", FallThroughGlass());
        s->Bind("GetUpProne", GetUp(true));
        s->Bind("GetUpSupine", GetUp(false));
        // Unlike Run, this binding blends from idle, so one state covers both standing and
        // sprinting.
        ks::ClipBinding& grounded = s->Bind("Grounded Directional", idle);
        grounded.blendTo = run;
        grounded.blendParameter = "Forward";
        grounded.turnParameter = "Turn";
        grounded.turnDegrees = 25;
        ks::ClipSet::Register(s);
        return std::shared_ptr<const ks::ClipSet>(s);
    }();
    return set;
}
