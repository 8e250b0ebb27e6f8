// TestWorld: a world for tests, with helpers to build objects and step frames of exactly
// 1/60 s, as the headless host does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace ks::test {

class TestWorld {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit TestWorld(uint64_t seed = 1);

    World& world() { return world_; }
    World* operator->() { return &world_; }

    GameObject* Make(std::string name, GameObject* parent = nullptr) {
        return world_.CreateObject(std::move(name), parent);
    }
    void Frame() { world_.Step(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world_.Step(kFrame);
    }
    // Steps whole frames until at least `seconds` of real time have passed.
    void Seconds(double seconds);
    // True once a captured log line equals `text` (lines stay captured).
    static bool Logged(const std::string& text);

  private:
    World world_;
};

}  // namespace ks::test
