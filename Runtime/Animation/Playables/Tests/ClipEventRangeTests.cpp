// The time ranges clip playables report for their events: only entered, bound clips with events and weight (or
// entering), the weight the product of the port weights above, the range in clip time across loops, and the start
// of a state moved just before its first event.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"

namespace
{
// Drives clip playables by hand and checks the event ranges they hand back. A test fills an
// `EventClip`, gives its address to a playable in a graph made for that test, binds it, advances
// its time and then collects from the playable or from a mixer above it. The number of advances
// matters: it decides whether a clip counts as not entered, just entered or running, and a range
// covers the last advance only. The clips are locals that live through the collecting, since a
// playable is given a pointer.
struct EventClip final : AnimationClipObject
{
    double length = 1.0;
    bool loops = true;
    int32_t id = 0;
    std::vector<AnimationEvent> events;
    double GetLength() const override { return length; }
    bool IsLooping() const override { return loops; }
    int32_t GetClipInstanceID() const override { return id; }
    // The pointer leads into the clip's own vector, so it holds only while the clip lives and its
    // events are not resized. Without events the count is 0 and the pointer may be null.
    const AnimationEvent* GetEvents(int32_t& count) const override
    {
        count = int32_t(events.size());
        return events.data();
    }
};

// Fields of the event other than its time keep their defaults. The clip stays one second long and
// looping unless the caller changes it.
EventClip ClipWithEventAt(float time, int32_t id = 0)
{
    EventClip clip;
    clip.events.resize(1);
    clip.events[0].time = time;
    clip.id = id;
    return clip;
}

class ClipEventRangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager has to exist before `Instance()` is asked for a graph.
        DirectorManager::Create();
        graph = DirectorManager::Instance()->CreateGraph();
    }
    void TearDown() override { DirectorManager::Destroy(); }
    // The playable comes back without having been advanced, so the caller's first `AdvanceTime` is
    // the one that enters the clip.
    AnimationClipPlayable* BoundClip(const EventClip& clip)
    {
        AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
        playable->SetClip(&clip);
        playable->Bind();
        return playable;
    }
    // `weight` stands for whatever lies above `root`: it is multiplied with the port weights below
    // it, so 1 leaves those unchanged.
    static dynamic_array<AnimationEventRange> Collect(AnimationPlayable& root, float weight = 1.0f)
    {
        dynamic_array<AnimationEventRange> ranges(kMemTempAlloc);
        root.CollectAnimationEvents(ranges, weight);
        return ranges;
    }
    PlayableGraph* graph = nullptr;
};

TEST_F(ClipEventRangeTest, OnlyEnteredBoundClipsWithEventsAndWeightReportARange)
{
    const EventClip withEvent = ClipWithEventAt(0.5f);
    const EventClip empty;
    struct Case
    {
        const char* name;
        const EventClip* clip;
        bool bind;
        // 0 leaves the clip not entered, 1 leaves it just entered, and 2 takes it past entering.
        int advances;
        float weight;
        size_t expected;
    };
    // The unbound and empty rows have two advances and full weight, so only the condition they
    // lack can explain a count of 0. The two rows of weight 0 differ in their advances alone: a
    // clip that is just entering still reports.
    const Case cases[] = {
        {"never advanced", &withEvent, true, 0, 1.0f, 0},
        {"unbound", &withEvent, false, 2, 1.0f, 0},
        {"no events", &empty, true, 2, 1.0f, 0},
        {"weight 0 after entering", &withEvent, true, 2, 0.0f, 0},
        {"weight 0 while entering", &withEvent, true, 1, 0.0f, 1},
        {"weighted", &withEvent, true, 2, 0.5f, 1},
    };
    for (const Case& c : cases)
    {
        // A new playable for each row keeps the advances of one row from counting as entering in
        // the next.
        AnimationClipPlayable* playable = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
        playable->SetClip(c.clip);
        if (c.bind)
            playable->Bind();
        for (int i = 0; i < c.advances; ++i)
            playable->AdvanceTime(0.1);
        EXPECT_EQ(Collect(*playable, c.weight).size(), c.expected) << c.name;
    }
}

TEST_F(ClipEventRangeTest, TheWeightIsTheProductOfThePortWeightsAbove)
{
    const EventClip first = ClipWithEventAt(0.5f, 41);
    const EventClip second = ClipWithEventAt(0.5f, 42);
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(*graph);
    AnimationClipPlayable* a = BoundClip(first);
    AnimationClipPlayable* b = BoundClip(second);
    // Port -1 takes the next free input, so the clips land on inputs 0 and 1, which the weights
    // below address.
    PlayableGraph::Connect(a, 0, mixer, -1);
    PlayableGraph::Connect(b, 0, mixer, -1);
    mixer->SetInputWeight(0, 0.25f);
    mixer->SetInputWeight(1, 0.75f);
    for (AnimationClipPlayable* clip : {a, b})
    {
        clip->AdvanceTime(0.1);
        clip->AdvanceTime(0.1);
    }
    // Starting from 0.5, the first clip gets 0.5 * 0.25 = 0.125 and the second 0.5 * 0.75 = 0.375.
    // The ranges come in input order, which the two instance IDs make visible.
    const dynamic_array<AnimationEventRange> ranges = Collect(*mixer, 0.5f);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].clipInfo.clipInstanceID, 41);
    EXPECT_FLOAT_EQ(ranges[0].clipInfo.weight, 0.125f);
    EXPECT_EQ(ranges[1].clipInfo.clipInstanceID, 42);
    EXPECT_FLOAT_EQ(ranges[1].clipInfo.weight, 0.375f);
}

// A layer mixer asks only its layers of weight above 0, whose clips would otherwise report while just entered.
TEST_F(ClipEventRangeTest, ALayerMixerCollectsOnlyFromLayersOfWeightAboveZero)
{
    const EventClip first = ClipWithEventAt(0.5f, 41);
    const EventClip second = ClipWithEventAt(0.5f, 42);
    AnimationLayerMixerPlayable* layers = CreateAnimationPlayable<AnimationLayerMixerPlayable>(*graph);
    AnimationClipPlayable* a = BoundClip(first);
    AnimationClipPlayable* b = BoundClip(second);
    PlayableGraph::Connect(a, 0, layers, -1);
    PlayableGraph::Connect(b, 0, layers, -1);
    layers->SetInputWeight(0, 0.5f);
    layers->SetInputWeight(1, 0.0f);
    // One advance leaves both clips entering, the state in which weight 0 does not silence a clip.
    // That 42 is absent must therefore come from the layer mixer skipping its layer.
    a->AdvanceTime(0.1);
    b->AdvanceTime(0.1);
    const dynamic_array<AnimationEventRange> ranges = Collect(*layers, 0.5f);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].clipInfo.clipInstanceID, 41);
    EXPECT_FLOAT_EQ(ranges[0].clipInfo.weight, 0.25f);
    // A plain mixer of the same weights reports the entering clip at weight 0 too.
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(*graph);
    // The clip's output leaves its old parent before it is connected to the new one. The clip is
    // not advanced again, so it is still entering when the plain mixer collects.
    PlayableGraph::Disconnect(layers, 1);
    PlayableGraph::Connect(b, 0, mixer, -1);
    mixer->SetInputWeight(0, 0.0f);
    EXPECT_EQ(Collect(*mixer).size(), 1u);
}

TEST_F(ClipEventRangeTest, TheRangeIsInClipTimeAcrossLoops)
{
    struct Case
    {
        const char* name;
        bool loops;
        // `first` enters the clip and `second` makes the range that is checked, so `previous`
        // equals `first`. For the looping clip 0.9 + 1.2 gives 2.1, not the wrapped 0.1; without
        // looping 0.5 + 1.0 is held at the length, 1.0.
        double first;
        double second;
        float previous;
        float time;
    };
    const Case cases[] = {
        // The looping clip wraps to 0.1 of its third loop; the range keeps the two loops it passed.
        {"looping, two loops passed", true, 0.9, 1.2, 0.9f, 2.1f},
        {"looping, within a loop", true, 0.2, 0.3, 0.2f, 0.5f},
        // A clip that does not loop stops at its end.
        {"not looping, past the end", false, 0.5, 1.0, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        EventClip clip = ClipWithEventAt(0.5f);
        clip.loops = c.loops;
        AnimationClipPlayable* playable = BoundClip(clip);
        playable->AdvanceTime(c.first);
        playable->AdvanceTime(c.second);
        const dynamic_array<AnimationEventRange> ranges = Collect(*playable);
        ASSERT_EQ(ranges.size(), 1u) << c.name;
        // The steps are doubles and the range holds floats, hence the tolerance.
        EXPECT_NEAR(ranges[0].previousTime, c.previous, 1e-5) << c.name;
        EXPECT_NEAR(ranges[0].time, c.time, 1e-5) << c.name;
        EXPECT_EQ(ranges[0].clip.loops, c.loops) << c.name;
        EXPECT_TRUE(ranges[0].loopedStart) << c.name;
        EXPECT_GT(ranges[0].direction, 0.0f) << c.name;
    }
}

TEST_F(ClipEventRangeTest, EnteringMovesTheStartBeforeAnEventAtTimeZero)
{
    const EventClip clip = ClipWithEventAt(0.0f);
    AnimationClipPlayable* playable = BoundClip(clip);
    // A single advance, so the collected range is the entering one. Its start has to lie strictly
    // below 0 for the event at 0 to fall inside it.
    playable->AdvanceTime(0.1);
    const dynamic_array<AnimationEventRange> ranges = Collect(*playable);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_LT(ranges[0].previousTime, 0.0f);
    std::vector<float> fired;
    // The lambda captures nothing, so the list it fills travels through the context pointer.
    FireClipEvents(ranges[0], [](const AnimationEvent& e, const AnimationEventRange&, void* context) {
        static_cast<std::vector<float>*>(context)->push_back(e.time);
        return true;
    }, &fired);
    // Comparing the whole list also shows that the event fires once and not twice.
    EXPECT_EQ(fired, std::vector<float>{0.0f});
}
} // namespace
