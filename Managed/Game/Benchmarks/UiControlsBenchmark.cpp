// The controls' per-event work, each against its plain baseline in the same run:
// - automatic navigation from the middle of 500 selectables in a grid (every candidate scored by dot product over
//   squared distance from the edge point) against a native loop computing the same scores over the same rect
//   transforms; the collector's bytes per call are reported (none expected);
// - one keystroke in a single-line input field holding 1,000 characters (the character validated and inserted, the
//   value-changed event raised, the label refreshed: the whole text laid out to fit the visible range) against one
//   populate of the same 1,000 characters by a text generator with the label's settings.
// The label's font is a static one (every character advances 10 units); the platform code is a desktop player's, so
// the field takes key events.
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"
#include "Managed/Game/Benchmarks/BenchmarkSceneObjects.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/CanvasManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kColumns = 25, kRows = 20;  // 500 selectables, 40 x 20 units each, 50 x 30 apart
constexpr int32_t kFieldCharacters = 1000;

[[noreturn]] void Stop(const char* what)
{
    std::fprintf(stderr, "UI controls benchmark: %s\n", what);
    std::exit(1);
}

float NoTime() { return 0.0f; }
int32_t DesktopPlatform() { return 2; }
int32_t NoFamily() { return 0; }

void StartControls()
{
    static const bool started = [] {
        InstallCanvasBindings();
        InstallSpriteBindings();
        InstallTextureBindings();
        InstallMeshBindings();
        InstallTextBindings();
        const char* arguments[] = {""};
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
            Stop("the managed runtime did not start");
        RegisterInternalCallList();
        RegisterGUIEventInternalCalls();
        RegisterTouchScreenKeyboardInternalCalls();
        RegisterResourcesInternalCalls();  // the factory's texts ask for the built-in font
        dynamic_array<core::string> assemblies(kMemScriptManager);
        for (const char* name : {"VelmoEngine.dll", "", "VelmoEngine.UI", "Game"})
            assemblies.push_back(core::string(name));
        LoadScriptingAssemblies(assemblies);
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledTime()", corvan::vm::InternalCallOf<&NoTime>());
        EmbedApiAddInternalCall("VelmoEngine.Application::get_platform()", corvan::vm::InternalCallOf<&DesktopPlatform>());
        EmbedApiAddInternalCall("VelmoEngine.SystemInfo::get_operatingSystemFamily()", corvan::vm::InternalCallOf<&NoFamily>());
        game_tests::MakeGameScriptingManager(false);
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        UI::CreateCanvasManager();
        return true;
    }();
    (void)started;
}

CorvanObject* UiType(const char* name) { return game_benchmarks::TypeOf(game_benchmarks::ClassIn("VelmoEngine.UI", "VelmoEngine.UI", name)); }

// ---- Automatic navigation ------------------------------------------------------------------------------------------

struct Grid
{
    std::vector<UI::RectTransform*> rects;  // every selectable's, in the order they were enabled
    VelmoEngine_UI_Selectable* middle = nullptr;
    UI::RectTransform* middleRect = nullptr;
};

Grid& TheGrid()
{
    static Grid grid = [] {
        StartControls();
        Grid g;
        auto* selectableType = reinterpret_cast<System_Type*>(UiType("Selectable"));
        auto* rectType = reinterpret_cast<System_Type*>(game_benchmarks::TypeOf(game_benchmarks::ClassIn("VelmoEngine", "VelmoEngine", "RectTransform")));
        for (int32_t i = 0; i < kColumns * kRows; ++i)
        {
            auto* go = corvan::vm::NewObject<VelmoEngine_GameObject>(game_benchmarks::ClassIn("VelmoEngine", "VelmoEngine", "GameObject"));
            VelmoEngine_GameObject_ctor_Name(go, corvan::vm::NewStringFromUtf8("Selectable"), nullptr);
            auto* rect = reinterpret_cast<VelmoEngine_RectTransform*>(VelmoEngine_GameObject_AddComponent(go, rectType, nullptr));
            VelmoEngine_RectTransform_set_sizeDelta(rect, VelmoEngine_Vector2{40.0f, 20.0f}, nullptr);
            VelmoEngine_RectTransform_set_anchoredPosition(rect, VelmoEngine_Vector2{float(i % kColumns) * 50.0f, float(i / kColumns) * 30.0f}, nullptr);
            auto* selectable = reinterpret_cast<VelmoEngine_UI_Selectable*>(VelmoEngine_GameObject_AddComponent(go, selectableType, nullptr));
            auto* native = static_cast<UI::RectTransform*>(reinterpret_cast<Object*>(corvan::vm::AsBase<VelmoEngine_Object>(rect)->cachedPtr));
            g.rects.push_back(native);
            if (i == (kRows / 2) * kColumns + kColumns / 2)
            {
                g.middle = selectable;
                g.middleRect = native;
            }
        }
        if (g.middle == nullptr || VelmoEngine_UI_Selectable_FindNeighbourRight(g.middle, nullptr) == nullptr)
            Stop("the grid's middle finds no neighbour on its right");
        return g;
    }();
    return grid;
}

void AutomaticNavigationOver500Selectables(benchmark::State& state)
{
    Grid& g = TheGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(VelmoEngine_UI_Selectable_FindNeighbourRight(g.middle, nullptr));
    state.counters["gc_bytes_per_call"] = game_benchmarks::BytesPerCall([&] { VelmoEngine_UI_Selectable_FindNeighbourRight(g.middle, nullptr); });
}
BENCHMARK(AutomaticNavigationOver500Selectables)->Unit(benchmark::kMicrosecond);

// The same scores from native code: each candidate's rectangle centre in world space against the edge point.
void NativeScoreLoopOver500Rectangles(benchmark::State& state)
{
    Grid& g = TheGrid();
    for (auto _ : state)
    {
        const Vector3f d(1.0f, 0.0f, 0.0f);
        const UI::RectTransform::Rect own = g.middleRect->ComputedRect();
        const Vector3f origin = g.middleRect->TransformPointToWorld(Vector3f(own.x + own.width, own.y + own.height * 0.5f, 0.0f));
        UI::RectTransform* best = nullptr;
        float bestScore = -std::numeric_limits<float>::infinity();
        for (UI::RectTransform* rect : g.rects)
        {
            if (rect == g.middleRect)
                continue;
            const UI::RectTransform::Rect r = rect->ComputedRect();
            const Vector3f v = rect->TransformPointToWorld(Vector3f(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f)) - origin;
            const float dot = d.x * v.x + d.y * v.y + d.z * v.z;
            if (dot <= 0.0f)
                continue;
            const float score = dot / (v.x * v.x + v.y * v.y + v.z * v.z);
            if (score > bestScore)
            {
                best = rect;
                bestScore = score;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(NativeScoreLoopOver500Rectangles)->Unit(benchmark::kMicrosecond);

// ---- A keystroke in a long single-line field -----------------------------------------------------------------------

struct LongField
{
    VelmoEngine_UI_InputField* field = nullptr;
    ManagedStringHeader* text = nullptr;  // 999 characters: one keystroke makes 1,000
    ManagedStringHeader* full = nullptr;  // the 1,000 the keystroke makes
    VelmoEngine_Event* key = nullptr;
};

LongField& TheField()
{
    static LongField f = [] {
        StartControls();
        LongField made;
        VelmoEngine_GameObject* root = VelmoEngine_UI_DefaultControlFactory_CreateInputField(VelmoEngine_UI_DefaultControlFactoryResources{}, nullptr);
        auto* field = reinterpret_cast<VelmoEngine_UI_InputField*>(VelmoEngine_GameObject_GetComponent(root, reinterpret_cast<System_Type*>(UiType("InputField")), nullptr));
        if (field == nullptr)
            Stop("the factory made no input field");
        Font* font = game_benchmarks::Make<Font>();
        MakeStaticTestFont(*font);
        VelmoEngine_UI_Text_set_font(field->m_TextComponent, reinterpret_cast<VelmoEngine_Font*>(ScriptingWrapperForObject(font)), nullptr);
        VelmoEngine_UI_InputField_set_characterValidation(field, VelmoEngine_UI_InputFieldValidation_Alphanumeric, nullptr);
        std::string letters;
        for (int32_t i = 0; i < kFieldCharacters - 1; ++i)
            letters.push_back(char('a' + i % 26));
        made.text = corvan::vm::NewStringFromUtf8(letters.c_str());
        made.full = corvan::vm::NewStringFromUtf8((letters + "a").c_str());
        VelmoEngine_UI_InputField_set_text(field, made.text, nullptr);
        // The texts and the key live in the field's and the placeholder's fields, where the collector sees them.
        field->m_TextBeforeEdit = made.text;
        VelmoEngine_UI_Text_set_text_Virtual(reinterpret_cast<VelmoEngine_UI_Text*>(field->m_Placeholder), made.full);
        // Editing, the caret at the end, as a user typing on.
        field->m_IsEditing = true;
        VelmoEngine_UI_InputField_MoveToEnd(field, false, nullptr);
        VelmoEngine_Event* key = field->m_EventScratch;
        VelmoEngine_Event_set_type(key, VelmoEngine_EventType_KeyDown, nullptr);
        VelmoEngine_Event_set_character(key, u'a', nullptr);
        made.key = key;
        made.field = field;
        return made;
    }();
    return f;
}

void Keystroke(LongField& f)
{
    VelmoEngine_UI_InputField_HandleKey(f.field, f.key, nullptr);
    VelmoEngine_UI_InputField_ForceLabelUpdate(f.field, nullptr);
}

// The text back to 999 characters with the caret at the end, outside the timing; the field's layout of the whole
// text is cleared, as each real keystroke lays out a text it has not laid out before.
void Restore(LongField& f)
{
    f.field->m_Text = f.text;
    f.field->m_AnchorIndex = f.field->m_FocusIndex = kFieldCharacters - 1;
    VelmoEngine_TextGenerator_Invalidate(VelmoEngine_UI_InputField_get_measureGenerator(f.field, nullptr), nullptr);
}

void KeystrokeInA1000CharacterField(benchmark::State& state)
{
    LongField& f = TheField();
    for (auto _ : state)
    {
        Keystroke(f);
        state.PauseTiming();
        if (f.field->m_Text->length != kFieldCharacters)
            Stop("the keystroke did not insert its character");
        Restore(f);
        state.ResumeTiming();
    }
}
BENCHMARK(KeystrokeInA1000CharacterField)->Unit(benchmark::kMicrosecond);

// One generation of the same 1,000 characters with the label's settings (the generator's cache cleared each time).
void PopulateOf1000Characters(benchmark::State& state)
{
    LongField& f = TheField();
    VelmoEngine_UI_Text* label = f.field->m_TextComponent;
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(VelmoEngine_UI_Graphic_get_rectTransform(corvan::vm::AsBase<VelmoEngine_UI_Graphic>(label), nullptr), nullptr);
    const VelmoEngine_TextGenerationSettings settings = VelmoEngine_UI_Text_BuildGenerationSettings(label, VelmoEngine_Vector2{r.m_Width, r.m_Height}, nullptr);
    VelmoEngine_TextGenerator* generator = VelmoEngine_UI_Text_get_layoutTextGenerator(label, nullptr);
    for (auto _ : state)
    {
        state.PauseTiming();
        VelmoEngine_TextGenerator_Invalidate(generator, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(VelmoEngine_TextGenerator_PopulateWithFaults(generator, f.full, settings, nullptr));
    }
}
BENCHMARK(PopulateOf1000Characters)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
