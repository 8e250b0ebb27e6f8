// Services run their frame hooks in the engine's one order, whichever was made first, so the
// window and headless hosts (which make them in different orders) run the same frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioMixer.h"
#include "platform/automation/ProtocolOps.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/CameraRigSystem.h"
#include "platform/services/Services.h"
#include "platform/time/FrameLoop.h"
#include "platform/ui/UIEventSystem.h"
#include "support/TestWorld.h"

namespace ks {
namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A service of the game's, which the engine's order does not name.
template <int N>
class GameService : public WorldService {
  public:
    explicit GameService(World&) {}
    void OnFrameStart(World&) override { Calls().push_back("game" + std::to_string(N)); }
};

TEST(ServiceOrderTest, HooksRunInTheEngineOrderWhicheverServiceWasMadeFirst) {
    auto order = [](auto make) {
        test::TestWorld tw;
        make(tw.world());
        std::vector<const WorldService*> got = tw->ServicesInFrameOrder();
        std::vector<std::string> names;
        for (const WorldService* s : got) names.push_back(typeid(*s).name());
        return names;
    };
    // As the window host makes them (audio first) and as the headless host does (input first);
    // the ad services make the protocol's op table.
    const auto window = order([](World& w) {
        w.Service<GameService<1>>();
        w.Service<AudioMixer>();
        w.Service<Input>();
        w.Service<Services>();
        w.Service<CameraRigSystem>();
        w.Service<AnimationSystem>();
        w.Service<PhysicsWorld>();
        w.Service<UIEventSystem>();
    });
    const auto headless = order([](World& w) {
        w.Service<Input>();
        w.Service<Services>();
        w.Service<UIEventSystem>();
        w.Service<GameService<1>>();
        w.Service<PhysicsWorld>();
        w.Service<AnimationSystem>();
        w.Service<CameraRigSystem>();
        w.Service<AudioMixer>();
    });
    EXPECT_EQ(window, headless);
    const std::vector<std::string> expected = {
        typeid(Services).name(),        typeid(UIEventSystem).name(),
        typeid(PhysicsWorld).name(),    typeid(AnimationSystem).name(),
        typeid(CameraRigSystem).name(), typeid(AudioMixer).name(),
        typeid(Input).name(),           typeid(ProtocolOps).name(),
        typeid(GameService<1>).name()};
    EXPECT_EQ(headless, expected);
}

TEST(ServiceOrderTest, ServicesTheOrderDoesNotNameFollowInTheOrderTheyWereMade) {
    Calls().clear();
    test::TestWorld tw;
    tw->Service<GameService<2>>();
    tw->Service<GameService<1>>();
    tw.Frame();
    tw->Service<GameService<3>>();  // made between frames: in the next frame's walk
    tw.Frame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"game2", "game1", "game2", "game1", "game3"}));
}

}  // namespace
}  // namespace ks
