// Automatic layout's cost in a GUI frame: an OnGUI of 100 laid-out buttons (GUIAutoLayout.LayoutButton in one
// column) and a text field, run for one mouse move and a repaint, each after its layout event as the dispatcher runs
// them, against the same 100 buttons at fixed rects (GUI.Button) with the same text field and the same four events. The styles have fixed sizes and the static box font, so the
// figure is the layout's and the controls' managed work with the native style drawing on the null device.
// Collector bytes per frame are counted after a warm-up (the goal is no growth after the first frame).
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Bindings/Benchmarks/BenchmarkRuntime.h"
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Tests/GuiTestEvent.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TextRendering/Benchmarks/StaticBoxFont.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int kButtons = 100;
constexpr int32_t kOwner = 4200;

struct Frame
{
    VelmoEngine_GUIStyle* button = nullptr;
    VelmoEngine_GUIStyle* field = nullptr;
    VelmoEngine_GUIContent* contents[kButtons] = {};
    ManagedStringHeader* texts[kButtons] = {};
    ManagedStringHeader* fieldText = nullptr;
    GuiControlIdList ids;

    static VelmoEngine_GUIStyle* FixedStyle(float width, float height)
    {
        auto* style = reinterpret_cast<VelmoEngine_GUIStyle*>(ScriptingObjectNew(FindEngineClassByName("GUIStyle")));
        VelmoEngine_GUIStyle_ctor(style, nullptr);
        VelmoEngine_GUIStyle_set_fixedWidth(style, width, nullptr);
        VelmoEngine_GUIStyle_set_fixedHeight(style, height, nullptr);
        VelmoEngine_GUIStyle_set_stretchWidth(style, false, nullptr);
        return style;
    }

    Frame()
    {
        if (!InstallIMGUIBindings())
        {
            std::fprintf(stderr, "The GUI's bindings were not installed.\n");
            std::exit(1);
        }
        StartBenchmarkRuntimeOrExit();
        // The engine's classes are found by name through the scripting manager's assembly list.
        dynamic_array<core::string> names(kMemScriptManager);
        names.push_back(core::string("VelmoEngine.dll"));
        MonoManager* manager =
            static_cast<MonoManager*>(Object::Produce(MonoManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        manager->SetAssemblyNames(names);
        manager->PostLoad(0);
        // The text is the static box font's (the benchmark loads no content).
        SetStyleDefaultFont(StaticFont());
        CreateGuiStates();
        VelmoEngine_Event_Internal_MakeMasterEventCurrent(0, nullptr);
        button = FixedStyle(56, 20);
        field = FixedStyle(200, 20);
        for (int i = 0; i < kButtons; ++i)
        {
            char text[16];
            std::snprintf(text, sizeof(text), "Button%02d", i);
            texts[i] = corvan::vm::NewStringFromUtf8(text);
            // Kept by the collector through the benchmark: the frames reuse them as an OnGUI reuses its fields.
            contents[i] = reinterpret_cast<VelmoEngine_GUIContent*>(ScriptingObjectNew(FindEngineClassByName("GUIContent")));
            VelmoEngine_GUIContent_ctor_Text(contents[i], texts[i], nullptr);
        }
        fieldText = corvan::vm::NewStringFromUtf8("field");
        for (void* kept : {static_cast<void*>(button), static_cast<void*>(field), static_cast<void*>(fieldText)})
            (void)corvan::gc::GCHandleNew(static_cast<CorvanObject*>(kept), false);
        for (int i = 0; i < kButtons; ++i)
        {
            (void)corvan::gc::GCHandleNew(&contents[i]->object, false);
            (void)corvan::gc::GCHandleNew(reinterpret_cast<CorvanObject*>(texts[i]), false);
        }
    }

    template <typename Body>
    void Event(int64_t type, bool layout, Body body)
    {
        GuiDisplayState& display = *GetGuiDisplayState(0);
        SetTestEvent(display, type, 35, 20);
        // The managed event reads the master event's record, as in an OnGUI call.
        VelmoEngine_Event_set_type(VelmoEngine_Event_get_current(nullptr), static_cast<VelmoEngine_EventType>(type), nullptr);
        display.BeginOnGUI(ids);
        VelmoEngine_GUIUtility_BeginGUI(0, kOwner, layout ? 1 : 0, nullptr);
        body();
        VelmoEngine_GUIUtility_EndGUI(layout ? 1 : 0, nullptr);
        display.EndOnGUI();
    }
    template <typename Body>
    void Run(bool layout, Body body)
    {
        // As the dispatcher runs a behaviour: a layout event before each of the mouse move and the repaint.
        for (int64_t type : {kGuiLayout, kGuiMouseMove, kGuiLayout, kGuiRepaint})
            Event(type, layout, body);
    }
    void LaidOut()
    {
        Run(true, [&] {
            VelmoEngine_GUIAutoLayout_BeginColumn(nullptr, nullptr);
            for (int i = 0; i < kButtons; ++i)
                benchmark::DoNotOptimize(VelmoEngine_GUIAutoLayout_LayoutButton_Styled(contents[i], button, nullptr, nullptr));
            VelmoEngine_GUIAutoLayout_EndColumn(nullptr);
            fieldText = VelmoEngine_GUI_TextFieldControl(VelmoEngine_Rect{300, 10, 200, 20}, fieldText, false, field, nullptr);
        });
    }
    void Fixed()
    {
        Run(false, [&] {
            for (int i = 0; i < kButtons; ++i)
                benchmark::DoNotOptimize(VelmoEngine_GUI_Button(VelmoEngine_Rect{0, float(i * 20), 56, 20}, texts[i], button, nullptr));
            fieldText = VelmoEngine_GUI_TextFieldControl(VelmoEngine_Rect{300, 10, 200, 20}, fieldText, false, field, nullptr);
        });
    }
};

Frame& TheFrame()
{
    static Frame s_Frame;
    return s_Frame;
}

void BM_GUIFrameOf100LaidOutButtonsAndATextField(benchmark::State& state)
{
    Frame& frame = TheFrame();
    frame.LaidOut();
    for (auto _ : state)
        frame.LaidOut();
    state.counters["collector bytes per frame"] = CollectorBytesPerCall([&] { frame.LaidOut(); }, 50);
}
BENCHMARK(BM_GUIFrameOf100LaidOutButtonsAndATextField)->Unit(benchmark::kMicrosecond);

void BM_GUIFrameOf100ButtonsAtFixedRectsAndATextField(benchmark::State& state)
{
    Frame& frame = TheFrame();
    frame.Fixed();
    for (auto _ : state)
        frame.Fixed();
    state.counters["collector bytes per frame"] = CollectorBytesPerCall([&] { frame.Fixed(); }, 50);
}
BENCHMARK(BM_GUIFrameOf100ButtonsAtFixedRectsAndATextField)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
