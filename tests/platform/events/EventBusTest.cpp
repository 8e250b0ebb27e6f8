// The event bus: registration order, the keep-remove-register idiom, changes during a post.
#include "platform/events/EventBus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

enum class TestEvent { Go, Stop, Unused };
// The names follow the order of the enumerators; the log test looks for "Stop" in the line written
// about TestEvent::Stop.
KS_ENUM_NAMES(TestEvent, "Go", "Stop", "Unused")

namespace ks {
namespace {

using Bus = EventBus<TestEvent>;

class EventBusTest : public ::testing::Test {
  protected:
    // Asks the world for the service each time instead of keeping a reference; repeated calls give
    // the same bus, as the first test checks.
    Bus& bus() { return tw->Service<Bus>(); }
    // A handler that notes its name each time it is called.
    Bus::Handler Note(std::string name) {
        // The name is copied into the handler, but the calls go to the fixture's list through
        // this. The tests post without a parameter, so a handler should receive null.
        return [this, name](void* param) {
            EXPECT_EQ(param, nullptr);
            calls.push_back(name);
        };
    }

    test::TestWorld tw;
    std::vector<std::string> calls;
};

TEST_F(EventBusTest, CallsHandlersOfTheIdInRegistrationOrder) {
    bus().Register(nullptr, TestEvent::Go, Note("a"));
    // Registered between the two Go handlers, so its absence from the calls shows that ids are
    // kept apart.
    bus().Register(nullptr, TestEvent::Stop, Note("stop"));
    bus().Register(nullptr, TestEvent::Go, Note("b"));
    bus().Post(nullptr, TestEvent::Go);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(&bus(), &tw->Service<Bus>()) << "one bus per world";
}

TEST_F(EventBusTest, KeepRemoveRegisterIdiomIsCalledOncePerPost) {
    EventToken kept;
    for (int i = 0; i < 2; ++i) {  // enabled twice
        // On the first pass the token is still empty and nothing is removed; on the second it
        // takes out the first registration. Without that, two posts would make four calls instead
        // of two.
        bus().Remove(nullptr, TestEvent::Go, kept);
        kept = bus().Register(nullptr, TestEvent::Go, Note("listener"));
    }
    bus().Post(nullptr, TestEvent::Go);
    bus().Post(nullptr, TestEvent::Go);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(bus().HandlerCount(TestEvent::Go), 1u);
}

// Tries an empty token, a number that was not handed out, and an id with no handlers. The
// registered handler must survive all three.
TEST_F(EventBusTest, RemovingAnUnknownTokenDoesNothing) {
    bus().Register(nullptr, TestEvent::Go, Note("a"));
    bus().Remove(nullptr, TestEvent::Go, EventToken{});
    bus().Remove(nullptr, TestEvent::Go, EventToken{999});
    bus().Remove(nullptr, TestEvent::Unused, EventToken{1});
    bus().Post(nullptr, TestEvent::Go);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventBusTest, HandlerRemovedDuringAPostIsNotCalled) {
    EventToken second;
    // Captures second by reference, because the token is assigned only after this handler has been
    // registered.
    bus().Register(nullptr, TestEvent::Go, [&](void*) {
        calls.push_back("first");
        bus().Remove(nullptr, TestEvent::Go, second);
    });
    second = bus().Register(nullptr, TestEvent::Go, Note("second"));
    bus().Register(nullptr, TestEvent::Go, Note("third"));
    bus().Post(nullptr, TestEvent::Go);
    // "third" must still be called: removing an entry ahead of the current one must not make the
    // post skip its neighbour.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST_F(EventBusTest, HandlerRemovingItselfFinishesSafely) {
    EventToken self;
    // A 64-character string is too long for the usual small-string buffer, so it lives on the
    // heap, and destroying the handler during its own call would free the text that the next line
    // reads.
    self = bus().Register(nullptr, TestEvent::Go, [&, tag = std::string(64, 'x')](void*) {
        bus().Remove(nullptr, TestEvent::Go, self);
        calls.push_back(tag.substr(0, 4));  // its captures must still be alive here
    });
    bus().Post(nullptr, TestEvent::Go);
    bus().Post(nullptr, TestEvent::Go);
    EXPECT_EQ(calls, (std::vector<std::string>{"xxxx"}));
}

TEST_F(EventBusTest, HandlerUnloadingTheSceneEndsThePost) {
    bus().Register(nullptr, TestEvent::Go, [&, tag = std::string(64, 'u')](void*) {
        // Unloading drops the handlers while the bus is still walking them, so the post must
        // neither call "after" nor destroy the running handler before it returns.
        bus().OnSceneUnload(tw.world());
        calls.push_back(tag.substr(0, 4));  // its captures must still be alive here
    });
    bus().Register(nullptr, TestEvent::Go, Note("after"));
    bus().Post(nullptr, TestEvent::Go);
    EXPECT_EQ(calls, (std::vector<std::string>{"uuuu"}));
    EXPECT_EQ(bus().HandlerCount(TestEvent::Go), 0u);
}

TEST_F(EventBusTest, HandlerAddedDuringAPostWaitsForTheNextPost) {
    bus().Register(nullptr, TestEvent::Go, [&](void*) {
        calls.push_back("outer");
        // Only the first call registers more handlers. The second post then adds one "outer" and
        // 20 "late" to the one call already noted, 22 in total.
        if (calls.size() == 1)
            for (int i = 0; i < 20; ++i)  // enough to move the list in memory
                bus().Register(nullptr, TestEvent::Go, Note("late"));
    });
    bus().Post(nullptr, TestEvent::Go);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));
    bus().Post(nullptr, TestEvent::Go);
    EXPECT_EQ(calls.size(), 22u);
}

TEST_F(EventBusTest, PostWithoutHandlersWritesOneLogLine) {
    bus().Register(nullptr, TestEvent::Go, Note("a"));
    // Drops earlier log lines, so the count of one belongs to this post alone.
    Log::ClearCapture();
    bus().Post(nullptr, TestEvent::Stop);
    auto lines = Log::Peek();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Stop"), std::string::npos) << lines[0].text;
    EXPECT_TRUE(calls.empty());

    // This id has had a handler before, unlike Stop above, so its list exists but is empty.
    EventToken t = bus().Register(nullptr, TestEvent::Unused, Note("gone"));
    bus().Remove(nullptr, TestEvent::Unused, t);
    Log::ClearCapture();
    bus().Post(nullptr, TestEvent::Unused);
    EXPECT_EQ(Log::Peek().size(), 1u) << "a list emptied by removal counts as none";
}

TEST_F(EventBusTest, OutOfRangeIdIsRefusedWithAWarning) {
    // Both numbers lie outside the enumerators, one below and one above, and must be stopped
    // before they are used as an index. The enum's underlying type is int, so the casts themselves
    // are well defined.
    EventToken t = bus().Register(nullptr, static_cast<TestEvent>(-1), Note("bad"));
    EXPECT_FALSE(t);
    bus().Post(nullptr, static_cast<TestEvent>(5000));
    // The log is not cleared first, so this is a lower bound: one warning for the refused
    // registration and one for the post.
    EXPECT_GE(Log::Peek(LogLevel::Warning).size(), 2u);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace ks
