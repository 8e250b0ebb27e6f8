// Small builders and a listening component shared by the physics tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace ks::test {

// Counts the physics callbacks its object receives and keeps what the first contact said.
class Listener : public Component {
    KS_COMPONENT(Listener, Component)

  public:
    int enters = 0, stays = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    Vec3 firstRelativeVelocity{0};
    int firstContactCount = 0;
    GameObject* lastOther = nullptr;
    Collider* lastTriggerOther = nullptr;

    void OnCollisionEnter(const Collision& c) override {
        if (enters++ == 0) {
            firstRelativeVelocity = c.relativeVelocity;
            firstContactCount = c.contactCount;
        }
        lastOther = c.gameObject;
    }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision&) override { ++exits; }
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnters;
        lastTriggerOther = &other;
    }
    void OnTriggerExit(Collider&) override { ++triggerExits; }
};

// Sets its body's velocity in every physics step, as the game's drivers do.
class Driver : public Component {
    KS_COMPONENT(Driver, Component)

  public:
    Vec3 velocity{0};
    void FixedUpdate() override { GetComponent<Rigidbody>()->SetVelocity(velocity); }
};

inline PhysicsWorld& Physics(TestWorld& tw) {
    return tw->Service<PhysicsWorld>();
}

// An upright capsule contestant: 2 high, radius 0.5, rotation frozen.
inline GameObject* MakeCapsule(TestWorld& tw, const std::string& name, Vec3 at,
                               bool gravity = false) {
    GameObject* o = tw.Make(name);
    o->transform().SetPosition(at);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(gravity);
    rb->SetFreezeRotation(true);
    o->AddComponent<CapsuleCollider>();
    return o;
}

inline GameObject* MakeStaticBox(TestWorld& tw, const std::string& name, Vec3 at, Vec3 size,
                                 bool trigger = false) {
    GameObject* o = tw.Make(name);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return o;
}

// One physics step exactly (a frame of 0.02 s owes one fixed step).
inline void Step(TestWorld& tw, int steps = 1) {
    for (int i = 0; i < steps; ++i) tw->Step(0.02);
}

inline int WarningsLogged() {
    int n = 0;
    for (const auto& l : Log::Peek(LogLevel::Warning)) n += l.level == LogLevel::Warning;
    return n;
}

}  // namespace ks::test
