// One pooled bullet; its trail is cleared whenever it is put away so a reused bullet draws no
// streak from where it last was.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class ObjectPooling;

namespace ks {
class TrailRenderer;
}

class BulletMove : public ks::Component {
    KS_COMPONENT(BulletMove, ks::Component)

  public:
    ks::Ref<ks::TrailRenderer> trailRenderer;

    void Start() override;
    void OnDisable() override;

    // What a flight does when it lands (the pool's hit effect at `target`, putting the bullet
    // away, then `done`), held here so that the flight's tween callback stays small enough not
    // to allocate. Returns the flight's number, for Land.
    uint32_t BeginFlight(ks::Ref<ObjectPooling> pool, ks::Vec3 target, std::function<void()> done);
    void Land(uint32_t flight);

  private:
    struct Flight {
        uint32_t id = 0;
        ks::Ref<ObjectPooling> pool;
        ks::Vec3 target{0};
        std::function<void()> done;
    };
    // Usually one; two when a bullet put away in flight is fired again. Not copied with the
    // bullet: a copy has no flights of its own yet.
    struct Flights {
        std::vector<Flight> list;
        // Room for both made with the bullet, so that a flight never allocates.
        Flights() { list.reserve(2); }
        Flights(const Flights&) : Flights() {}
        Flights& operator=(const Flights&) { return *this; }
    };
    Flights flights_;
    uint32_t nextFlight_ = 1;
};
