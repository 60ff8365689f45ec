/*
 * Exercises MulticastEvent with subscribers that write down their calls, first across an ordinary
 * Unsubscribe and then across one made from inside a running call.
 */
#include "session/MulticastEvent.h"

#include <gtest/gtest.h>

namespace scmj {
namespace {

TEST(MulticastEventTest, EverySubscriberHearsTheEventUntilItLeaves) {
    MulticastEvent<int32_t> event;
    std::vector<std::string> heard;
    const auto first = event.Subscribe([&](int32_t value) { heard.push_back("a" + std::to_string(value)); });
    event.Subscribe([&](int32_t value) { heard.push_back("b" + std::to_string(value)); });
    event(1);
    event.Unsubscribe(first);
    event(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(MulticastEventTest, ASubscriberRemovedWhileTheEventIsRaisedIsNotCalledAfterwards) {
    MulticastEvent<int32_t> event;
    int secondCalls = 0;
    MulticastEvent<int32_t>::Ticket second = 0;
    // Captures second by reference because its ticket exists only after the next line; by the time
    // the event is raised, it holds the real one.
    event.Subscribe([&](int32_t) { event.Unsubscribe(second); });
    second = event.Subscribe([&](int32_t) { ++secondCalls; });
    event(1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(event.SubscriberCount(), 1u);
}

}  // namespace
}  // namespace scmj
