// The UI package's per-frame work over real game objects, each against its plain baseline in the same run:
// - a rebuild pass of 1,000 dirty graphics (image quads without a sprite: each through the vertex builder into the shared mesh and onto its
//   canvas renderer) against filling the same 1,000 meshes and renderers from native code;
// - a layout rebuild of a vertical group of 1,000 children (sizes voted by layout elements, placed by the group)
//   against setting the same rectangles directly;
// - an input-module frame of the mouse over 200 graphics (the graphic raycaster's hits, their sort, hover and move
//   dispatch) against a plain loop testing the same 200 rectangles.
// - 1,000 nine-sliced image meshes against 1,000 simple ones of the same sprite, each rebuilt by a rebuild pass.
// - a rebuild of an unchanged text (the generator's cache answers) against the same rebuild generating the text anew,
//   and the generation step alone answered from the cache against generated anew, in the built-in font.
// The layout rebuild and the input-module frame also run by turns with their baselines in one loop, each side timed
// by the thread's CPU clock. The collector's bytes per call are reported (0 once warmed up).
#include "Managed/Game/Benchmarks/BenchmarkRuntime.h"
#include "Managed/Game/Benchmarks/ByTurns.h"
#include "Managed/Game/Tests/GameScriptingManager.h"
#include "Managed/GameTests/UiFakeInput.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshScriptingEntryPoints.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/SpriteBindings/SpriteBindings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Tools/ContentBuilder/BuiltinFont.h"

#include "Game.gen.h"
#include "GameTests.gen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int32_t kGraphics = 1000;
constexpr int32_t kChildren = 1000;
constexpr int32_t kColumns = 20, kRows = 10; // the input module's 200 graphics

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "UI benchmark: %s\n", what);
    std::exit(1);
}

template <class T>
T* Make()
{
    return game_tests::MakeEngineObject<T>();
}

// One display and a screen of 400 x 200 pixels.
int32_t RelativeMouseAt(int32_t, int32_t, int32_t* x, int32_t* y)
{
    *x = *y = 0;
    return 0;
}
int32_t ScreenWidth() { return 400; }
int32_t ScreenHeight() { return 200; }
// The input module's clock: one 60th of a second a frame, moved by the input frame.
float s_FrameTime = 0.0f;
float FrameTime() { return s_FrameTime; }
int32_t CursorUnlocked() { return 0; }

void StartEngine()
{
    static const bool started = [] {
        InstallCanvasBindings();
        InstallSpriteBindings();
        InstallTextureBindings();
        InstallMeshBindings();
        InstallTextBindings();
        // The text's texture comes from its font's material.
        InstallRenderingBindings();
        const char* arguments[] = {""};
        if (!StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments))
            Fail("the managed runtime did not start");
        RegisterInternalCallList();
        // The test fixtures' graphic and input source are script components of the tests' assembly.
        dynamic_array<core::string> assemblies(kMemScriptManager);
        for (const char* name : {"VelmoEngine.dll", "", "VelmoEngine.UI", "Game", "GameTests"})
            assemblies.push_back(core::string(name));
        LoadScriptingAssemblies(assemblies);
        EmbedApiAddInternalCall("VelmoEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)",
                                corvan::vm::InternalCallOf<&RelativeMouseAt>());
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_width()", corvan::vm::InternalCallOf<&ScreenWidth>());
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_height()", corvan::vm::InternalCallOf<&ScreenHeight>());
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledTime()", corvan::vm::InternalCallOf<&FrameTime>());
        EmbedApiAddInternalCall("VelmoEngine.Cursor::get_lockState()", corvan::vm::InternalCallOf<&CursorUnlocked>());
        game_tests::MakeGameScriptingManager(true);
        TransformChangeDispatch::CreateInstance();
        TransformHierarchyChangeDispatch::CreateInstance();
        UI::CreateCanvasManager();
        return true;
    }();
    (void)started;
}

// A UI element of the size, its lower-left corner at (x, y) from the parent's lower-left corner; a root waits for
// its activation.
UI::RectTransform* Element(const char* name, UI::RectTransform* parent, float width, float height, float x = 0, float y = 0)
{
    GameObject* go = Make<GameObject>();
    go->SetObjectName(name);
    auto* rect = Make<UI::RectTransform>();
    go->AttachComponentQuiet(rect);
    if (parent != nullptr)
        rect->SetParent(parent, Transform::kLocalPositionStays);
    rect->SetAnchorMin(Vector2f(0, 0));
    rect->SetAnchorMax(Vector2f(0, 0));
    rect->SetPivot(Vector2f(0, 0));
    rect->SetSizeDelta(Vector2f(width, height));
    rect->SetAnchoredPosition(Vector2f(x, y));
    // A child is active itself and wakes with its root.
    if (parent != nullptr)
        go->Activate();
    return rect;
}

ZiviDozavadod* Attach(GameObject& go, const char* className, const char* namespaze, const char* image)
{
    MonoScript* script = Make<MonoScript>();
    script->Init(core::string(""), className, namespaze, image, false);
    script->PostLoad(0);
    ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
    go.AddComponentInternal(behaviour);
    behaviour->SetScript(PPtr<MonoScript>(script));
    return behaviour;
}
template <class Managed>
Managed* ManagedOf(ZiviDozavadod* behaviour)
{
    return reinterpret_cast<Managed*>(ScriptingWrapperForObject(behaviour));
}
ZiviDozavadod* AttachUi(GameObject& go, const char* className) { return Attach(go, className, "VelmoEngine.UI", "VelmoEngine.UI.dll"); }

// A canvas root, drawn as an overlay once it is active (a canvas placed before its object was ever active would read
// a transform hierarchy that does not exist yet).
UI::RectTransform* CanvasRoot(const char* name)
{
    UI::RectTransform* root = Element(name, nullptr, 400, 200);
    root->GetGameObject()->AddComponentInternal(Make<UI::Canvas>());
    return root;
}
void ActivateAsOverlay(UI::RectTransform* root)
{
    root->GetGameObject()->Activate();
    root->GetGameObject()->FindComponent<UI::Canvas>()->SetRenderMode(0);
}

// ---- The rebuild pass ----------------------------------------------------------------------------------------------

struct Graphics
{
    std::vector<VelmoEngine_UI_Graphic*> graphics;
    std::vector<UI::CanvasRenderer*> renderers;
    std::vector<Mesh*> meshes; // the baseline's own, one per renderer
};

Graphics& TheGraphics()
{
    static Graphics made = [] {
        StartEngine();
        Graphics g;
        UI::RectTransform* root = CanvasRoot("Rebuild Canvas");
        std::vector<ZiviDozavadod*> behaviours;
        for (int32_t i = 0; i < kGraphics; ++i)
        {
            UI::RectTransform* rect = Element("Quad", root, 8, 8, float(i % 40) * 10.0f, float(i / 40) * 8.0f);
            auto* renderer = Make<UI::CanvasRenderer>();
            rect->GetGameObject()->AddComponentInternal(renderer);
            behaviours.push_back(AttachUi(*rect->GetGameObject(), "ImageGraphic"));
            g.renderers.push_back(renderer);
            g.meshes.push_back(Make<Mesh>());
        }
        ActivateAsOverlay(root);
        for (ZiviDozavadod* behaviour : behaviours)
        {
            g.graphics.push_back(ManagedOf<VelmoEngine_UI_Graphic>(behaviour));
            if (g.graphics.back() == nullptr)
                Fail("a graphic has no managed instance");
        }
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
        return g;
    }();
    return made;
}

void MarkAll(Graphics& g)
{
    for (VelmoEngine_UI_Graphic* graphic : g.graphics)
        VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(graphic);
}

void RebuildPassOfDirtyGraphics(benchmark::State& state)
{
    Graphics& g = TheGraphics();
    for (auto _ : state)
    {
        state.PauseTiming();
        MarkAll(g);
        state.ResumeTiming();
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    }
    state.counters["gc_bytes_per_call"] = game_benchmarks::BytesPerCall([&] {
        MarkAll(g);
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    });
}
BENCHMARK(RebuildPassOfDirtyGraphics)->Unit(benchmark::kMicrosecond);

// The same quads (corners, colours, texture coordinates, two triangles) written into each renderer's own mesh and
// handed to it from native code.
void NativeMeshFill(benchmark::State& state)
{
    Graphics& g = TheGraphics();
    const ColorRGBA32 white(255, 255, 255, 255);
    const ColorRGBA32 colors[4] = {white, white, white, white};
    const Vector3f normal(0, 0, -1);
    const Vector3f normals[4] = {normal, normal, normal, normal};
    const Vector4f tangent(1, 0, 0, -1);
    const Vector4f tangents[4] = {tangent, tangent, tangent, tangent};
    const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const int32_t indices[6] = {0, 1, 2, 2, 3, 0};
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kGraphics; ++i)
        {
            const float x0 = 0, y0 = 0, x1 = 8, y1 = 8;
            const Vector3f corners[4] = {Vector3f(x0, y0, 0), Vector3f(x0, y1, 0), Vector3f(x1, y1, 0), Vector3f(x1, y0, 0)};
            Mesh* mesh = g.meshes[size_t(i)];
            mesh->Clear(true);
            mesh->SetVertices(corners, 4);
            mesh->SetColors32(colors, 4);
            mesh->SetUv(0, uvs, 2, 4);
            mesh->SetNormals(normals, 4);
            mesh->SetTangents(tangents, 4);
            MeshEntry_SetTriangles(*mesh, 0, indices, 6, true);
            g.renderers[size_t(i)]->SetMesh(mesh);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(NativeMeshFill)->Unit(benchmark::kMicrosecond);

// ---- The layout rebuild --------------------------------------------------------------------------------------------

struct Column
{
    UI::RectTransform* root = nullptr;
    VelmoEngine_RectTransform* managedRoot = nullptr;
    std::vector<UI::RectTransform*> children;
    // What the group gives each child, read back after a rebuild.
    std::vector<Vector2f> anchorMin, anchorMax, sizeDelta, position;
};

Column& TheColumn()
{
    static Column made = [] {
        StartEngine();
        Column c;
        c.root = Element("Column", nullptr, 200, 12000);
        ZiviDozavadod* group = AttachUi(*c.root->GetGameObject(), "VerticalLayoutGroup");
        std::vector<ZiviDozavadod*> elements;
        for (int32_t i = 0; i < kChildren; ++i)
        {
            UI::RectTransform* child = Element("Row", c.root, 10, 10);
            elements.push_back(AttachUi(*child->GetGameObject(), "LayoutElement"));
            c.children.push_back(child);
        }
        c.root->GetGameObject()->Activate();
        auto* linear = corvan::vm::AsBase<VelmoEngine_UI_LinearLayoutGroup>(ManagedOf<VelmoEngine_UI_VerticalLayoutGroup>(group));
        linear->m_Spacing = 2;
        linear->m_ExpandChildHeight = false;
        for (int32_t i = 0; i < kChildren; ++i)
            ManagedOf<VelmoEngine_UI_LayoutElement>(elements[size_t(i)])->m_PreferredHeight = float(8 + i % 5);
        c.managedRoot = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(c.root));
        VelmoEngine_UI_LayoutRebuild_RebuildImmediate(c.managedRoot, nullptr);
        for (UI::RectTransform* child : c.children)
        {
            c.anchorMin.push_back(child->GetAnchorMin());
            c.anchorMax.push_back(child->GetAnchorMax());
            c.sizeDelta.push_back(child->GetSizeDelta());
            c.position.push_back(child->GetAnchoredPosition());
        }
        if (c.sizeDelta.back().y != float(8 + (kChildren - 1) % 5) || c.position.back().y >= 0.0f)
            Fail("the group did not lay its children out");
        return c;
    }();
    return made;
}

void LayoutRebuildOfAVerticalGroup(benchmark::State& state)
{
    Column& c = TheColumn();
    for (auto _ : state)
        VelmoEngine_UI_LayoutRebuild_RebuildImmediate(c.managedRoot, nullptr);
    state.counters["gc_bytes_per_call"] = game_benchmarks::BytesPerCall([&] { VelmoEngine_UI_LayoutRebuild_RebuildImmediate(c.managedRoot, nullptr); });
}
BENCHMARK(LayoutRebuildOfAVerticalGroup)->Unit(benchmark::kMicrosecond);

// The same anchors, sizes and positions set on the same children from native code.
void SetTheRectsDirectly(const Column& c)
{
    for (size_t i = 0; i < c.children.size(); ++i)
    {
        UI::RectTransform* child = c.children[i];
        child->SetAnchorMin(c.anchorMin[i]);
        child->SetAnchorMax(c.anchorMax[i]);
        child->SetSizeDelta(c.sizeDelta[i]);
        child->SetAnchoredPosition(c.position[i]);
    }
    benchmark::ClobberMemory();
}

void SettingTheSameRectsDirectly(benchmark::State& state)
{
    Column& c = TheColumn();
    for (auto _ : state)
        SetTheRectsDirectly(c);
}
BENCHMARK(SettingTheSameRectsDirectly)->Unit(benchmark::kMicrosecond);

// The two above by turns, one rebuild against one direct setting a turn: their ratio under one load and cache state.
void LayoutRebuildAgainstDirectRects(benchmark::State& state)
{
    Column& c = TheColumn();
    game_benchmarks::RunByTurns(
        state, [&] { VelmoEngine_UI_LayoutRebuild_RebuildImmediate(c.managedRoot, nullptr); }, [&] { SetTheRectsDirectly(c); }, [] {}, 1,
        1e-6, "rebuild_us", "direct_us");
}
BENCHMARK(LayoutRebuildAgainstDirectRects)->Unit(benchmark::kMicrosecond);

// ---- The input module ----------------------------------------------------------------------------------------------

struct Pointing
{
    VelmoEngine_EventSystems_EventSystem* system = nullptr;
    // The baseline's copy of the graphics' rectangles and depths.
    struct Box
    {
        float x0, y0, x1, y1;
        int32_t depth;
    };
    std::vector<Box> boxes;
    int32_t step = 0;
};

// The 200 graphics (plain image quads), 20 pixels apart on a 400 x 200 overlay canvas, each a 16 x 16 quad; the mouse visits a new one
// each frame.
VelmoEngine_Vector2 PointOf(int32_t step)
{
    const int32_t i = (step * 37) % (kColumns * kRows);
    return VelmoEngine_Vector2{float(i % kColumns) * 20.0f + 8.0f, float(i / kColumns) * 20.0f + 8.0f};
}

Pointing& ThePointing()
{
    static Pointing made = [] {
        StartEngine();
        Pointing p;
        UI::RectTransform* root = CanvasRoot("Input Canvas");
        AttachUi(*root->GetGameObject(), "GraphicRaycaster");
        for (int32_t i = 0; i < kColumns * kRows; ++i)
        {
            const float x = float(i % kColumns) * 20.0f, y = float(i / kColumns) * 20.0f;
            UI::RectTransform* rect = Element("Target", root, 16, 16, x, y);
            rect->GetGameObject()->AddComponentInternal(Make<UI::CanvasRenderer>());
            AttachUi(*rect->GetGameObject(), "ImageGraphic");
            p.boxes.push_back(Pointing::Box{x, y, x + 16, y + 16, i});
        }
        ActivateAsOverlay(root);
        UI::RectTransform* events = Element("Events", nullptr, 0, 0);
        GameObject* go = events->GetGameObject();
        ZiviDozavadod* system = Attach(*go, "EventSystem", "VelmoEngine.EventSystems", "VelmoEngine.UI.dll");
        ZiviDozavadod* module = Attach(*go, "StandaloneInputModule", "VelmoEngine.EventSystems", "VelmoEngine.UI.dll");
        ZiviDozavadod* source = Attach(*go, "UiFakeInput", "GameTests.Scenes", "GameTests.dll");
        go->Activate();
        auto* fed = ManagedOf<VelmoEngine_EventSystems_InputSource>(source);
        auto* moduleBase = ManagedOf<VelmoEngine_EventSystems_InputModuleBase>(module);
        if (fed == nullptr || moduleBase == nullptr)
            return p;
        moduleBase->inputOverride = fed;
        try
        {
            VelmoEngine_EventSystems_StandaloneInputModule_set_forceModuleActive(ManagedOf<VelmoEngine_EventSystems_StandaloneInputModule>(module), true, nullptr);
            p.system = ManagedOf<VelmoEngine_EventSystems_EventSystem>(system);
            VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
            UI::GetCanvasManager()->UpdateAllCanvasBatches();
            UiFakeInput().mousePresent = true;
            UiFakeInput().mousePosition = PointOf(0);
            VelmoEngine_EventSystems_EventSystem_Update(p.system, nullptr);
        }
        catch (const CorvanExceptionWrapper& wrapper)
        {
            Fail(("the input module's first frame raised " + corvan::vm::ExceptionMessageUtf8(wrapper.exception)).c_str());
        }
        return p;
    }();
    return made;
}

void InputModuleFrame(Pointing& p)
{
    s_FrameTime += 1.0f / 60.0f;
    UiFakeInput().mousePosition = PointOf(++p.step);
    VelmoEngine_EventSystems_EventSystem_Update(p.system, nullptr);
}

void InputModuleFrameOver200Graphics(benchmark::State& state)
{
    Pointing& p = ThePointing();
    if (p.system == nullptr)
    {
        state.SkipWithError("the benchmark's input source has no managed instance");
        return;
    }
    auto frame = [&] { InputModuleFrame(p); };
    for (auto _ : state)
        frame();
    state.counters["gc_bytes_per_call"] = game_benchmarks::BytesPerCall(frame);
}
BENCHMARK(InputModuleFrameOver200Graphics)->Unit(benchmark::kMicrosecond);

// The same point tested against the same rectangles, the topmost hit kept.
void TestTheRectangles(const Pointing& p, int32_t step)
{
    const VelmoEngine_Vector2 at = PointOf(step);
    int32_t top = -1;
    for (const Pointing::Box& box : p.boxes)
        if (at.x >= box.x0 && at.x <= box.x1 && at.y >= box.y0 && at.y <= box.y1 && box.depth > top)
            top = box.depth;
    benchmark::DoNotOptimize(top);
}

void PlainLoopOverTheSameRectangles(benchmark::State& state)
{
    Pointing& p = ThePointing();
    int32_t step = 0;
    for (auto _ : state)
        TestTheRectangles(p, ++step);
}
BENCHMARK(PlainLoopOverTheSameRectangles);

// The two above by turns, 64 frames against 64 plain loops a turn (a single frame is too short for the clock's read):
// their ratio under one load and cache state.
void InputModuleFrameAgainstPlainLoop(benchmark::State& state)
{
    Pointing& p = ThePointing();
    if (p.system == nullptr)
    {
        state.SkipWithError("the benchmark's input source has no managed instance");
        return;
    }
    constexpr int kPerTurn = 64;
    int32_t step = 0;
    game_benchmarks::RunByTurns(
        state,
        [&] {
            for (int i = 0; i < kPerTurn; ++i)
                InputModuleFrame(p);
        },
        [&] {
            for (int i = 0; i < kPerTurn; ++i)
                TestTheRectangles(p, ++step);
        },
        [] {}, kPerTurn, 1e-6, "frame_us", "plain_loop_us");
}
BENCHMARK(InputModuleFrameAgainstPlainLoop)->Unit(benchmark::kMicrosecond);

// ---- Sliced against simple image meshes ------------------------------------------------------------------------------

// 1,000 images of one sprite on an overlay canvas, each 30 x 20, drawn simple or nine-sliced (a 32-pixel sprite with
// 8-pixel borders): a rebuild pass rebuilds every mesh through the shared vertex helper and hands it to its renderer.
struct SpriteImages
{
    std::vector<VelmoEngine_UI_Graphic*> graphics;
};

VelmoEngine_Sprite* SpriteWithBorders(float border)
{
    Texture2D* texture = Make<Texture2D>();
    texture->InitTexture(32, 32, kTexFormatRGBA32, 0, 1, -1, 0);
    Sprite* sprite = Make<Sprite>();
    if (!sprite->Initialize(texture, SpriteRect{0, 0, 32, 32}, Vector2f(0.5f, 0.5f), 100.0f, 0, Vector4f(border, border, border, border)))
        Fail("the benchmark's sprite was refused");
    sprite->PostLoad(0);
    return reinterpret_cast<VelmoEngine_Sprite*>(ScriptingWrapperForObject(sprite));
}

SpriteImages MakeSpriteImages(const char* canvasName, VelmoEngine_UI_ImageDrawMode mode)
{
    StartEngine();
    SpriteImages made;
    UI::RectTransform* root = CanvasRoot(canvasName);
    std::vector<ZiviDozavadod*> behaviours;
    for (int32_t i = 0; i < kGraphics; ++i)
    {
        UI::RectTransform* rect = Element("Panel", root, 30, 20, float(i % 40) * 10.0f, float(i / 40) * 8.0f);
        rect->GetGameObject()->AddComponentInternal(Make<UI::CanvasRenderer>());
        behaviours.push_back(AttachUi(*rect->GetGameObject(), "ImageGraphic"));
    }
    ActivateAsOverlay(root);
    VelmoEngine_Sprite* sprite = SpriteWithBorders(mode == VelmoEngine_UI_ImageDrawMode_Sliced ? 8.0f : 0.0f);
    for (ZiviDozavadod* behaviour : behaviours)
    {
        auto* image = ManagedOf<VelmoEngine_UI_ImageGraphic>(behaviour);
        if (image == nullptr)
            Fail("an image has no managed instance");
        VelmoEngine_UI_ImageGraphic_set_sprite(image, sprite, nullptr);
        VelmoEngine_UI_ImageGraphic_set_drawMode(image, mode, nullptr);
        made.graphics.push_back(corvan::vm::AsBase<VelmoEngine_UI_Graphic>(image));
    }
    VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    return made;
}

void RebuildImageMeshes(benchmark::State& state, SpriteImages& images)
{
    auto pass = [&] {
        for (VelmoEngine_UI_Graphic* graphic : images.graphics)
            VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(graphic);
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    };
    for (auto _ : state)
        pass();
    state.counters["gc_bytes_per_call"] = game_benchmarks::BytesPerCall(pass);
}

void SimpleImageMeshes(benchmark::State& state)
{
    static SpriteImages images = MakeSpriteImages("Simple Canvas", VelmoEngine_UI_ImageDrawMode_Simple);
    RebuildImageMeshes(state, images);
}
BENCHMARK(SimpleImageMeshes)->Unit(benchmark::kMicrosecond);

void SlicedImageMeshes(benchmark::State& state)
{
    static SpriteImages images = MakeSpriteImages("Sliced Canvas", VelmoEngine_UI_ImageDrawMode_Sliced);
    RebuildImageMeshes(state, images);
}
BENCHMARK(SlicedImageMeshes)->Unit(benchmark::kMicrosecond);

// ---- An unchanged text against a full generation -------------------------------------------------------------------

// One label in the built-in font (the content builder's "Arial" over the Debian face) on an overlay canvas; each
// rebuild marks its vertices and runs the rebuild pass, which hands the text's quads to its renderer.
struct Label
{
    VelmoEngine_UI_Text* text = nullptr;
    VelmoEngine_UI_Graphic* graphic = nullptr;
};

Label& TheLabel()
{
    static Label made = [] {
        StartEngine();
        Label l;
        Shader* carrier = static_cast<Shader*>(Object::Produce(Shader::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        static BuiltinFontObjects font;
        std::string error;
        if (!MakeBuiltinFont(kBuiltinFontFile, *carrier, font, error))
            Fail(("the built-in font: " + error).c_str());
        UI::RectTransform* root = CanvasRoot("Text Canvas");
        UI::RectTransform* rect = Element("Label", root, 360, 40, 20, 80);
        rect->GetGameObject()->AddComponentInternal(Make<UI::CanvasRenderer>());
        ZiviDozavadod* behaviour = AttachUi(*rect->GetGameObject(), "Text");
        ActivateAsOverlay(root);
        l.text = ManagedOf<VelmoEngine_UI_Text>(behaviour);
        if (l.text == nullptr)
            Fail("the label has no managed instance");
        l.graphic = corvan::vm::AsBase<VelmoEngine_UI_Graphic>(l.text);
        VelmoEngine_UI_Text_set_font(l.text, reinterpret_cast<VelmoEngine_Font*>(ScriptingWrapperForObject(font.font)), nullptr);
        VelmoEngine_UI_Text_set_fontSize(l.text, 24, nullptr);
        VelmoEngine_UI_Text_set_text(l.text, corvan::vm::NewStringFromUtf8("Level 12: turn every tile to close the loop"), nullptr);
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
        auto* verts = VelmoEngine_TextGenerator_get_vertexList(VelmoEngine_UI_Text_get_textGenerator(l.text, nullptr), nullptr);
        if (verts == nullptr || verts->_size < 4 * 30)
            Fail("the label generated no glyph quads");
        return l;
    }();
    return made;
}

void RebuildLabel(benchmark::State& state, bool anew)
{
    Label& l = TheLabel();
    auto rebuild = [&] {
        if (anew)
            VelmoEngine_TextGenerator_Invalidate(VelmoEngine_UI_Text_get_textGenerator(l.text, nullptr), nullptr);
        VelmoEngine_UI_Graphic_MarkVerticesDirty_Virtual(l.graphic);
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    };
    for (auto _ : state)
        rebuild();
    state.counters["gc_bytes_per_call"] = game_benchmarks::BytesPerCall(rebuild);
}

void UnchangedTextRebuild(benchmark::State& state) { RebuildLabel(state, false); }
BENCHMARK(UnchangedTextRebuild)->Unit(benchmark::kMicrosecond);

void TextRebuildGeneratingAnew(benchmark::State& state) { RebuildLabel(state, true); }
BENCHMARK(TextRebuildGeneratingAnew)->Unit(benchmark::kMicrosecond);

// The text's own generation step alone: the generator asked for the label's text with the label's settings, answered
// from its cache or generated anew. (The rebuilds above add the mesh the text's quads are copied into.)
void GenerateLabel(benchmark::State& state, bool anew)
{
    Label& l = TheLabel();
    const VelmoEngine_Rect r = VelmoEngine_RectTransform_get_rect(VelmoEngine_UI_Graphic_get_rectTransform(l.graphic, nullptr), nullptr);
    const VelmoEngine_TextGenerationSettings settings = VelmoEngine_UI_Text_BuildGenerationSettings(l.text, VelmoEngine_Vector2{r.m_Width, r.m_Height}, nullptr);
    VelmoEngine_TextGenerator* generator = VelmoEngine_UI_Text_get_textGenerator(l.text, nullptr);
    ManagedStringHeader* text = VelmoEngine_UI_Text_get_text(l.text, nullptr);
    auto generate = [&] {
        if (anew)
            VelmoEngine_TextGenerator_Invalidate(generator, nullptr);
        benchmark::DoNotOptimize(VelmoEngine_TextGenerator_PopulateAndLog(generator, text, settings, nullptr, nullptr));
    };
    for (auto _ : state)
        generate();
    state.counters["gc_bytes_per_call"] = game_benchmarks::BytesPerCall(generate);
}

void UnchangedTextGeneration(benchmark::State& state) { GenerateLabel(state, false); }
BENCHMARK(UnchangedTextGeneration)->Unit(benchmark::kMicrosecond);

void FullTextGeneration(benchmark::State& state) { GenerateLabel(state, true); }
BENCHMARK(FullTextGeneration)->Unit(benchmark::kMicrosecond);
} // namespace
