/*
 * Checks how an event calls its handlers: in the order they were added, with the list changing
 * during a raise, and with handlers bound to a scope. Most cases write what was heard into a
 * vector and compare it whole, so a missing, extra or misplaced call shows up. Adding gives an id,
 * which is what removal takes.
 */
#include "engine/Event.h"
#include "engine/Scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EventTest, EveryHandlerHearsTheEventInOrderUntilItIsRemoved) {
    Event<int32_t> event;
    std::vector<std::string> heard;
    const auto first = event.Add([&](int32_t value) { heard.push_back("a" + std::to_string(value)); });
    event.Add([&](int32_t value) { heard.push_back("b" + std::to_string(value)); });
    event(1);
    event.Remove(first);
    // Removing an id that is already gone does nothing; the other handler must stay.
    event.Remove(first);
    event.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(event.Count(), 1u);
}

// What one raise calls when the first handler changes the list: a handler runs when it was there
// as the raise began and is still there when its turn comes.
TEST(EventTest, AHandlerRemovedDuringADispatchIsNotCalledAndOneAddedWaitsForTheNextRaise) {
    struct Case {
        const char* what;
        std::function<void(Event<>&, Event<>::HandlerId second, std::vector<std::string>& heard)> change;
        std::vector<std::string> firstRaise;
        std::vector<std::string> secondRaise;
    };
    const Case cases[] = {
        {"removes the second", [](Event<>& e, Event<>::HandlerId second, auto&) { e.Remove(second); },
         {"first"}, {"first"}},
        {"clears", [](Event<>& e, Event<>::HandlerId, auto&) { e.Clear(); }, {"first"}, {}},
        {"sets another", [](Event<>& e, Event<>::HandlerId, auto& heard) { e.Set([&heard] { heard.push_back("set"); }); },
         {"first"}, {"set"}},
        {"adds one",
         [](Event<>& e, Event<>::HandlerId, auto& heard) { e.Add([&heard] { heard.push_back("added"); }); },
         {"first", "second"}, {"first", "second", "added"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Event<> event;
        std::vector<std::string> heard;
        // The first handler captures this by reference, because the id exists only once the second
        // handler has been added, which is still before the first raise.
        Event<>::HandlerId second = 0;
        bool changed = false;
        event.Add([&] {
            heard.push_back("first");
            // The change is made in the first raise only, so the second raise shows the list as
            // that one change left it.
            if (!std::exchange(changed, true)) c.change(event, second, heard);
        });
        second = event.Add([&] { heard.push_back("second"); });
        event();
        EXPECT_EQ(heard, c.firstRaise);
        heard.clear();
        event();
        EXPECT_EQ(heard, c.secondRaise);
    }
}

TEST(EventTest, AHandlerMayRemoveItselfOrDestroyTheEventWhileItRuns) {
    Event<int> event;
    std::vector<int> heard;
    Event<int>::HandlerId self = 0;
    // The handler reads its own id through a reference, as Add returns it only after the lambda is
    // built. It removes itself before it uses its capture, so the event has to keep the callable
    // alive until the call returns: 1 + 7 gives 8.
    self = event.Add([&, captured = std::make_shared<int>(7)](int value) {
        event.Remove(self);
        heard.push_back(value + *captured);  // its captures live through its own call
    });
    event(1);
    event(2);
    EXPECT_EQ(heard, (std::vector<int>{8}));

    auto owned = std::make_unique<Event<>>();
    int later = 0;
    // The event goes away in the middle of its own dispatch. Invoke must then neither touch the
    // event's members nor go on to the second handler.
    owned->Add([&] { owned.reset(); });
    owned->Add([&] { ++later; });
    owned->Invoke();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(later, 0);
}

TEST(EventTest, AScopedHandlerRunsInItsScopeAndIsDroppedWhenTheScopeCloses) {
    Event<int> event;
    std::vector<std::string> heard;
    event.Add([&](int value) { heard.push_back("plain " + std::to_string(value)); });
    {
        Scope scene("scene");
        event.Add(scene, [&](int value) {
            heard.push_back("scene " + std::to_string(value));
            EXPECT_EQ(Scope::Current(), &scene);
        });
        EXPECT_EQ(event.Count(), 2u);
        event(1);
        // Closing takes the handler off the list at once, while the Scope object itself still
        // exists.
        scene.Close();
        EXPECT_EQ(event.Count(), 1u);
        event(2);
    }
    event(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"plain 1", "scene 1", "plain 2", "plain 3"}));

    Scope dialog("dialog");
    event.Set(dialog, [&](int) { heard.push_back("dialog"); });
    dialog.Close();
    EXPECT_TRUE(event.Empty());
}

}  // namespace
}  // namespace engine
