// Which events a frame's time range fires, and in what order: loops forward, the looped start, clips that do not
// loop, backward ranges and ranges played against their direction.
#include "Runtime/Animation/Playables/AnimationEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Fired
{
    std::vector<float> times;
    // Negative means no limit; otherwise Record asks for a stop once this many times are held.
    int stopAfter = -1;
};

// The callback FireClipEvents calls per event; the context is the test's Fired, and returning
// false ends the walk.
bool Record(const AnimationEvent& event, const AnimationEventRange&, void* context)
{
    Fired& fired = *static_cast<Fired*>(context);
    fired.times.push_back(event.time);
    return fired.stopAfter < 0 || static_cast<int>(fired.times.size()) < fired.stopAfter;
}

std::vector<AnimationEvent> EventsAt(std::initializer_list<float> times)
{
    std::vector<AnimationEvent> events;
    for (float time : times)
    {
        AnimationEvent event;
        event.time = time;
        events.push_back(event);
    }
    return events;
}

TEST(AnimationEventsTest, RangesFireTheirEventsInOrder)
{
    const std::vector<AnimationEvent> loopEvents = EventsAt({0.0f, 0.5f, 0.95f});
    // The backward case runs from 0.8 to 0.2: the event on its start is left out, the one on its
    // end fires, and the times come in falling order.
    const std::vector<AnimationEvent> backEvents = EventsAt({0.2f, 0.5f, 0.8f});
    struct Case
    {
        const char* name;
        const std::vector<AnimationEvent>* events;
        bool loops;
        float previous;
        float time;
        float direction;
        bool loopedStart;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // The second loop's events fire at 0, 0.5 and 0.95 of that loop; the third loop's start only with the byte.
        {"forward through loops", &loopEvents, true, 0.9f, 2.1f, 1.0f, false, {0.95f, 0.0f, 0.5f, 0.95f}},
        {"looped start", &loopEvents, true, 0.9f, 2.1f, 1.0f, true, {0.95f, 0.0f, 0.5f, 0.95f, 0.0f}},
        {"not looping, beyond the length", &loopEvents, false, 0.4f, 3.5f, 1.0f, false, {0.5f, 0.95f}},
        {"backward", &backEvents, true, 0.8f, 0.2f, -1.0f, false, {0.5f, 0.2f}},
        {"forward against a negative direction", &loopEvents, true, 0.1f, 0.9f, -1.0f, false, {}},
        {"no movement", &loopEvents, true, 0.5f, 0.5f, 1.0f, false, {}},
        {"the start of the range is excluded", &loopEvents, true, 0.5f, 0.95f, 1.0f, false, {0.95f}},
    };
    for (const Case& c : cases)
    {
        AnimationEventRange range;
        // The length of 1 makes whole numbers loop starts, so 2.1 lies 0.1 into the third loop.
        // The clip gets a raw pointer to the events, so the vector has to outlive the walk.
        range.clip = AnimationEventClip{c.events->data(), static_cast<int32_t>(c.events->size()), 1.0f, c.loops};
        range.previousTime = c.previous;
        range.time = c.time;
        range.direction = c.direction;
        range.loopedStart = c.loopedStart;
        Fired fired;
        FireClipEvents(range, &Record, &fired);
        // Exact float comparison works here because the recorded times are the events' own values,
        // not computed ones.
        EXPECT_EQ(fired.times, c.expected) << c.name;
    }
}

TEST(AnimationEventsTest, AReceiverThatGoesAwayStopsTheWalk)
{
    const std::vector<AnimationEvent> events = EventsAt({0.0f, 0.5f, 0.95f});
    AnimationEventRange range;
    range.clip = AnimationEventClip{events.data(), 3, 1.0f, true};
    range.previousTime = 0.9f;
    range.time = 2.1f;
    Fired fired;
    // The same range fires four events in the table above; here the second call to Record returns
    // false, so 0.5 and 0.95 of the second loop never arrive.
    fired.stopAfter = 2;
    FireClipEvents(range, &Record, &fired);
    EXPECT_EQ(fired.times, (std::vector<float>{0.95f, 0.0f}));
}

TEST(AnimationEventsTest, EmptyOrZeroLengthClipsFireSafely)
{
    const std::vector<AnimationEvent> events = EventsAt({0.0f});
    AnimationEventRange range;
    range.previousTime = 0.0f;
    range.time = 5.0f;
    Fired none;
    // The range still has its default clip, so nothing may fire although time moves on by 5.
    FireClipEvents(range, &Record, &none);
    EXPECT_TRUE(none.times.empty());
    // A looping clip of length 0 counts one loop.
    range.clip = AnimationEventClip{events.data(), 1, 0.0f, true};
    // Starting at -1 puts the event's time 0 inside the range instead of on its excluded start.
    // The event fires once, not once for each unit of time up to 5.
    range.previousTime = -1.0f;
    Fired once;
    FireClipEvents(range, &Record, &once);
    EXPECT_EQ(once.times, (std::vector<float>{0.0f}));
}
} // namespace
