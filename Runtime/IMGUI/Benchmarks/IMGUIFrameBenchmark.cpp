// A GUI frame against its baseline, on the null device (the GUI's own work, not the driver's): an OnGUI with 100
// buttons and 100 labels at fixed rects run for a layout event, one mouse move and a repaint, against 100 background
// draws (DrawGUITexture through the clip material, as the buttons draw) and 200 text layouts and draws on the same
// rects. The text is the static box font's; the backgrounds are the GUI's clip texture. Engine allocations during the
// timed frames are counted (the goal is none after the first frame, which the untimed warm-up runs).
#include <benchmark/benchmark.h>
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/TextRendering/Benchmarks/StaticBoxFont.h"
#include "Runtime/TextRendering/TextMeshCache.h"

namespace
{
constexpr int kControls = 100;

struct Frame
{
    GUIStyle button;
    GUIStyle label;
    GuiContent contents[kControls];
    GuiRect buttonRects[kControls];
    GuiRect labelRects[kControls];
    GuiControlIdList ids;
    GuiDisplayState* state = nullptr;

    Frame()
    {
        SetStyleDefaultFont(StaticFont());
        CreateGuiStates();
        state = GetGuiDisplayState(0);
        button.states[GUIStyle::kNormal].background = GetGUIClipTexture()->GetInstanceID();
        button.border = RectOffset{4, 4, 4, 4};
        button.alignment = 4;
        for (int i = 0; i < kControls; ++i)
        {
            const char16_t text[] = {u'B', u'u', u't', u't', u'o', u'n', char16_t(u'0' + i / 10), char16_t(u'0' + i % 10)};
            for (char16_t c : text)
                contents[i].text.push_back(c);
            buttonRects[i] = GuiRect{float(10 + (i % 10) * 60), float(10 + (i / 10) * 50), 56, 20};
            labelRects[i] = GuiRect{buttonRects[i].x, buttonRects[i].y + 22, 56, 20};
        }
    }
    void Event(int64_t type)
    {
        GuiEventData& event = SetTestEvent(*state, type, 35, 20);
        state->BeginOnGUI(ids);
        for (int i = 0; i < kControls; ++i)
        {
            DoButton(*state, buttonRects[i], contents[i], button);
            DoLabel(*state, labelRects[i], contents[i], label);
        }
        state->EndOnGUI();
        CheckClipBalance(state->clipStack, event);
    }
};

Frame& TheFrame()
{
    static Frame frame;
    return frame;
}

void BM_IMGUIFrameOf100ButtonsAndLabels(benchmark::State& st)
{
    Frame& frame = TheFrame();
    auto runFrame = [&frame] {
        frame.Event(kGuiLayout);
        frame.Event(kGuiMouseMove);
        frame.Event(kGuiRepaint);
        ExpireTextMeshCache();
    };
    runFrame();
    uint64_t allocations = 0;
    for (auto _ : st)
    {
        const uint64_t before = EngineAllocationCount();
        runFrame();
        allocations += EngineAllocationCount() - before;
    }
    st.counters["allocations/frame"] = benchmark::Counter(double(allocations) / double(st.iterations()));
}
BENCHMARK(BM_IMGUIFrameOf100ButtonsAndLabels);

// The draws alone: one background per button and the text of every control, laid out through the same cache.
void BM_DrawGUITextureAndTextBaseline(benchmark::State& st)
{
    Frame& frame = TheFrame();
    Texture2D* background = GetGUIClipTexture();
    const GUITextureBorders borders{4, 4, 4, 4};
    TextMeshRequest request;
    request.pixelCorrect = true;
    uint64_t allocations = 0;
    for (auto _ : st)
    {
        const uint64_t before = EngineAllocationCount();
        for (int i = 0; i < kControls; ++i)
        {
            DrawClippedTexture(frame.buttonRects[i], background, ColorRGBAf(1, 1, 1, 1), borders);
            for (const GuiRect* rect : {&frame.buttonRects[i], &frame.labelRects[i]})
                if (const CachedTextMesh* text =
                        GetOrCreateCachedTextMesh(frame.contents[i].text.data(), int32_t(frame.contents[i].text.size()), StaticFont(), request))
                    DrawClippedText(*rect, *text, StaticFont());
        }
        ExpireTextMeshCache();
        allocations += EngineAllocationCount() - before;
    }
    st.counters["allocations/frame"] = benchmark::Counter(double(allocations) / double(st.iterations()));
}
BENCHMARK(BM_DrawGUITextureAndTextBaseline);
} // namespace

BENCHMARK_MAIN();
