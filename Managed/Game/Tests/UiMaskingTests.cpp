// Masks, rectangular clipping, mesh effects and the vertex builder's stream forms over real game objects: rect
// transforms under a world canvas of no size at the origin, so a rectangle's canvas space is its own position.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/RenderingBindings/RenderingBindings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <cmath>
#include <limits>
#include <random>

namespace game_scene_tests
{
namespace
{
using VertexList = System_Collections_Generic_List_1_VelmoEngine_UIVertex;
using ObjectList = System_Collections_Generic_List_1_Object;

// Fixture for the tests below. A test builds an inactive tree under CanvasRoot, sets fields on its
// components, activates the root and then calls RebuildPass, so that components enable together on
// a finished tree. Results are read from the renderers, from the managed fields and from static
// state: the stencil cache, the clipper table, the rebuild queue and the shared work vertices.
// That static state is why SetUp empties it first and why a test that builds several roots
// destroys each one before the next.
class UiMaskingTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        // The work mesh and the stencil materials are made through the mesh and material calls.
        ASSERT_TRUE(InstallMeshBindings());
        ASSERT_TRUE(InstallRenderingBindings());
        ASSERT_TRUE(InstallTextBindings());
        ASSERT_TRUE(StartUiTestRuntime());
        // A player on a device: playing, not the editor, so released materials go at the end of the frame.
        EmbedApiAddInternalCall("VelmoEngine.Application::get_isEditor()", reinterpret_cast<const void*>(+[]() -> bool { return false; }));
        // The unary plus turns the captureless lambda into a plain function pointer, which the
        // cast to const void* needs.
        EmbedApiAddInternalCall("VelmoEngine.Application::get_isPlaying()", reinterpret_cast<const void*>(+[]() -> bool { return true; }));
    }
    void SetUp() override
    {
        // The base fixture is set up first, because the lines after it already call into managed
        // code.
        GameSceneTest::SetUp();
        // The package's statics outlive a test in a whole run: no stencil material, clipper or queued graphic is
        // carried over.
        VelmoEngine_UI_StencilMaterialCache_ClearAll(nullptr);
        System_Collections_Generic_List_1_Object_Clear(VelmoEngine_UI_ClipperTable_get_clippers(nullptr), nullptr);
        // Running a pass is how the queue is emptied: a graphic queued by an earlier test is dealt
        // with here and not counted by a later look at the queue size.
        VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr);
    }

    // The canvas root: a world canvas of no size, so its children's anchors meet at its origin.
    GameObject* CanvasRoot()
    {
        // Having no parent, the root is recorded in nodes and stays inactive until the test calls
        // Activate on it.
        GameObject* go = RectNode("Canvas", 0, 0, nullptr);
        canvas = AddNative<UI::Canvas>(*go);
        return go;
    }
    // A UI element whose lower-left corner sits at (x, y) from its parent's centre.
    GameObject* RectNode(const char* name, float width, float height, GameObject* parent, float x = 0, float y = 0)
    {
        // The object is named and given its rect transform before anything else, since both the
        // parenting and the placement work on that transform.
        GameObject* go = Make<GameObject>();
        go->SetObjectName(name);
        auto* rect = Make<UI::RectTransform>();
        go->AttachComponentQuiet(rect);
        // Parented first: the parent keeps the child's world position, so the placement comes after.
        if (parent != nullptr)
            rect->SetParent(static_cast<Transform*>(parent->GetTransformComponent()));
        // With both anchors on the parent's centre, the size delta is the size itself, and the
        // pivot at (0, 0) makes the anchored position the lower-left corner. A child placed at (0,
        // 0) in a parent covering (0, 0) to (100, 100) therefore starts at (50, 50).
        rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
        rect->SetPivot(Vector2f(0.0f, 0.0f));
        rect->SetSizeDelta(Vector2f(width, height));
        rect->SetAnchoredPosition(Vector2f(x, y));
        // A child is switched on at once but waits for its root, so nothing in the tree enables
        // before the test has finished building it. Only a root goes into nodes; its children hang
        // below it.
        if (parent != nullptr)
            go->Activate();
        else
            nodes.push_back(go->GetInstanceID());
        return go;
    }
    // T only decides how the returned object is viewed; className and namespaze decide what is
    // created. The compiler can't check that the two agree, so T must be the named class or one of
    // its bases, as when a UiTestGraphic is held as a MaskableGraphic.
    template <class T>
    T* Add(GameObject* go, const char* className, const char* namespaze = "VelmoEngine.UI")
    {
        return Managed<T>(Attach(*go, className, namespaze));
    }
    // A plain maskable quad with its canvas renderer.
    struct Drawn
    {
        GameObject* go = nullptr;
        UI::CanvasRenderer* renderer = nullptr;
        VelmoEngine_UI_MaskableGraphic* graphic = nullptr;
    };
    // Adds the canvas renderer before the graphic and keeps both pointers, so a test can compare
    // what the graphic decided with what its renderer was given.
    Drawn Graphic(const char* name, float width, float height, GameObject* parent, float x = 0, float y = 0)
    {
        Drawn d;
        d.go = RectNode(name, width, height, parent, x, y);
        d.renderer = AddNative<UI::CanvasRenderer>(*d.go);
        d.graphic = Add<VelmoEngine_UI_MaskableGraphic>(d.go, "UiTestGraphic", "GameTests.Scenes");
        return d;
    }
    static VelmoEngine_UI_Graphic* AsGraphic(VelmoEngine_UI_MaskableGraphic* g) { return corvan::vm::AsBase<VelmoEngine_UI_Graphic>(g); }
    static VelmoEngine_UI_VertexHelper* NewVertexHelper()
    {
        // The constructor is called by hand after the allocation; a vertex helper must have gone
        // through both before vertices are added.
        auto* vh = corvan::vm::NewObject<VelmoEngine_UI_VertexHelper>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "VertexHelper"));
        VelmoEngine_UI_VertexHelper_ctor(vh, nullptr);
        return vh;
    }
    // Returns the one vertex helper that graphics share as a static while they rebuild. It holds
    // whatever the last rebuilt graphic left there, so read it straight after a pass and in a tree
    // where a single graphic draws.
    static VelmoEngine_UI_VertexHelper* WorkVertices()
    {
        return corvan::vm::StaticFieldsOf<VelmoEngine_UI_Graphic_StaticFields>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "Graphic"))->s_WorkVertices;
    }
    static VelmoEngine_UIVertex Vertex(float x, float y, uint8_t alpha = 255)
    {
        // Value initialisation leaves the uv channels, the normal and the tangent at zero, so a
        // non-zero value found there later was written by the code under test.
        VelmoEngine_UIVertex v{};
        v.position = VelmoEngine_Vector3{x, y, 0};
        v.color = VelmoEngine_Color32{255, 255, 255, alpha};
        return v;
    }
    static void AddQuad(VelmoEngine_UI_VertexHelper* vh, uint8_t alpha = 255)
    {
        // The indices count from the vertices already present, so quads can be stacked: the first
        // gives 0, 1, 2, 2, 3, 0 and a second one 4, 5, 6, 6, 7, 4.
        const int32_t s = vh->m_VertexCount;
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}})
            VelmoEngine_UI_VertexHelper_AddVertex_UIVertex(vh, Vertex(x, y, alpha), nullptr);
        VelmoEngine_UI_VertexHelper_AddTriangle(vh, s, s + 1, s + 2, nullptr);
        VelmoEngine_UI_VertexHelper_AddTriangle(vh, s + 2, s + 3, s, nullptr);
    }
    // Copies the indices in use. The bound is m_IndexCount and not the length of the array, which
    // may have room to spare.
    static std::vector<int32_t> Indices(VelmoEngine_UI_VertexHelper* vh)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < vh->m_IndexCount; ++i)
            out.push_back(corvan::vm::LoadArrayElement<int32_t>(vh->m_Indices, i));
        return out;
    }
    // Reads through the builder's own checked call, so an index outside the vertices raises
    // instead of returning stray memory.
    static VelmoEngine_UIVertex Read(VelmoEngine_UI_VertexHelper* vh, int32_t i)
    {
        VelmoEngine_UIVertex v{};
        VelmoEngine_UI_VertexHelper_ReadVertex(vh, &v, i, nullptr);
        return v;
    }
    // Finds the cache entry that handed out this material, comparing by object identity. The
    // result is null when the material did not come from the cache, so callers check it before
    // reading the entry.
    static VelmoEngine_UI_StencilEntry* EntryOf(VelmoEngine_Material* material)
    {
        ObjectList* entries = VelmoEngine_UI_StencilMaterialCache_get_entries(nullptr);
        for (int32_t i = 0; i < entries->_size; ++i)
        {
            auto* e = reinterpret_cast<VelmoEngine_UI_StencilEntry*>(System_Collections_Generic_List_1_Object_get_Item(entries, i, nullptr));
            if (e->stencilMaterial == material)
                return e;
        }
        return nullptr;
    }
    // Counts the whole cache, not one test's share: the entries of the masks themselves are
    // included along with those of the graphics inside them.
    static int32_t EntryCount() { return VelmoEngine_UI_StencilMaterialCache_get_entries(nullptr)->_size; }
    // A base material carrying the six stencil properties the canvas shader declares.
    VelmoEngine_Material* StencilCapableMaterial()
    {
        // Assigning a float is enough to give the material the property, so no shader has to be
        // loaded. The values themselves don't matter here.
        Material* material = Make<Material>();
        material->SetObjectName("Base");
        for (const char* name : {"_Stencil", "_StencilOp", "_StencilComp", "_StencilReadMask", "_StencilWriteMask", "_ColorMask"})
            material->AssignFloat(ShaderPropertyIdForName(name), 0.0f);
        made.push_back(material->GetInstanceID());
        return reinterpret_cast<VelmoEngine_Material*>(ScriptingWrapperForObject(material));
    }
    // A masking object: a graphic of the base material with a mask.
    struct Masking
    {
        Drawn drawn;
        VelmoEngine_UI_Mask* mask = nullptr;
    };
    // Nesting is made by passing the previous mask's object as the parent; every level gets the
    // same base material, so differences between the stencil materials come from depth alone.
    Masking MaskNode(const char* name, GameObject* parent, VelmoEngine_Material* base)
    {
        Masking m;
        m.drawn = Graphic(name, 100, 100, parent);
        // Writes the field directly, which queues nothing. That is enough while the tree is
        // inactive, because the first rebuild after activation reads the field anyway.
        AsGraphic(m.drawn.graphic)->m_Material = base;
        m.mask = Add<VelmoEngine_UI_Mask>(m.drawn.go, "Mask");
        return m;
    }
    // Runs one canvas update. Graphics queued since the last one are rebuilt and the rect masks'
    // clip rectangles are worked out, so changes made by a test show in meshes, materials and
    // culling after this call.
    static void RebuildPass() { VelmoEngine_UI_CanvasRebuildRegistry_PerformUpdate(nullptr); }

    // Canvas of the latest root. Each call of CanvasRoot overwrites it, and it is good only as
    // long as that root exists.
    UI::Canvas* canvas = nullptr;
};

TEST_F(UiMaskingTest, TheVertexBuilderStreamsQuadsAndFlatTriangleLists)
{
    VelmoEngine_UI_VertexHelper* vh = NewVertexHelper();
    // Two quads go in first so that the array form has to offset its indices: it starts at vertex
    // 8 and brings the total to 3 * 6 = 18 indices.
    AddQuad(vh);
    AddQuad(vh);
    ManagedArrayHeader* quad = EmbedApiArrayNew(ClassIn("VelmoEngine", "VelmoEngine", "UIVertex"), 4);
    auto* corners = static_cast<VelmoEngine_UIVertex*>(ManagedArrayElements(quad));
    for (int i = 0; i < 4; ++i)
        corners[i] = Vertex(float(i), 2.0f);
    // Different numbers in each channel tell them apart afterwards: the array form carries uv1
    // over, while uv2 and uv3 come back as zero.
    corners[0].uv2 = VelmoEngine_Vector2{5, 6};
    corners[0].uv3 = VelmoEngine_Vector2{7, 8};
    corners[0].uv1 = VelmoEngine_Vector2{3, 4};
    VelmoEngine_UI_VertexHelper_AddQuad(vh, quad, nullptr);
    const std::vector<int32_t> indices = Indices(vh);
    ASSERT_EQ(indices.size(), 18u);
    EXPECT_EQ(std::vector<int32_t>(indices.end() - 6, indices.end()), (std::vector<int32_t>{8, 9, 10, 10, 11, 8}));
    const VelmoEngine_UIVertex added = Read(vh, 8);
    EXPECT_EQ(added.uv1.x, 3.0f);
    EXPECT_EQ(added.uv2.x, 0.0f);
    EXPECT_EQ(added.uv3.y, 0.0f);
    // Three quads hold vertices 0 to 11, so this one is number 12.
    VelmoEngine_UI_VertexHelper_AddVertex(vh, VelmoEngine_Vector3{}, VelmoEngine_Color32{}, VelmoEngine_Vector2{}, nullptr);
    EXPECT_EQ(Read(vh, 12).normal.z, -1.0f) << "the three-attribute form gives the back normal";
    EXPECT_EQ(Read(vh, 12).tangent.w, -1.0f);

    // A quad of 4 vertices and 6 indices becomes a flat list of 6; handed back, every vertex has its own index.
    VelmoEngine_UI_VertexHelper* single = NewVertexHelper();
    AddQuad(single);
    // The list starts with no item array and a size of zero; the call has to provide the storage
    // that is read through _items below.
    VertexList stream{};
    VelmoEngine_UI_VertexHelper_ToTriangleStream(single, &stream, nullptr);
    ASSERT_EQ(stream._size, 6);
    // The quad's indices 0, 1, 2, 2, 3, 0 are written out as vertices, so places 3 and 5 repeat
    // the corners (1, 1) and (0, 0).
    const auto* flat = static_cast<const VelmoEngine_UIVertex*>(ManagedArrayElements(stream._items));
    EXPECT_EQ(flat[3].position.x, 1.0f) << "index 2 again";
    EXPECT_EQ(flat[5].position.x, 0.0f) << "index 0 again";
    // Emptied first, so that the counts below come from the stream alone.
    VelmoEngine_UI_VertexHelper_Clear(single, nullptr);
    VelmoEngine_UI_VertexHelper_AddTriangleStream(single, &stream, nullptr);
    // Six and not four: corners that were shared before the flattening are not merged again.
    EXPECT_EQ(single->m_VertexCount, 6);
    EXPECT_EQ(Indices(single), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));

    // Outside the vertices the builder raises instead of reading past its arrays.
    VelmoEngine_UIVertex v{};
    // Six is the first index past the end and -1 the last one before the start, so the two calls
    // test both edges, one by reading and one by writing.
    EXPECT_ANY_THROW(VelmoEngine_UI_VertexHelper_ReadVertex(single, &v, 6, nullptr));
    EXPECT_ANY_THROW(VelmoEngine_UI_VertexHelper_WriteVertex(single, v, -1, nullptr));
}

TEST_F(UiMaskingTest, ShadowAndOutlineDrawTintedCopiesBehindTheOriginals)
{
    GameObject* root = CanvasRoot();
    Drawn d = Graphic("Label", 10, 10, root);
    auto* shadow = Add<VelmoEngine_UI_Shadow>(d.go, "Shadow");
    GameObject* other = RectNode("Outlined", 10, 10, root);
    AddNative<UI::CanvasRenderer>(*other);
    Add<VelmoEngine_UI_MaskableGraphic>(other, "UiTestGraphic", "GameTests.Scenes");
    auto* outline = Add<VelmoEngine_UI_Outline>(other, "Outline");
    root->Activate();

    struct Case
    {
        VelmoEngine_UI_Shadow* effect;
        int32_t vertices;
    };
    // Both effects flatten the quad to 6 vertices first. The shadow adds one copy, 2 * 6 = 12; the
    // outline adds four, 5 * 6 = 30.
    for (const Case& c : {Case{shadow, 12}, Case{corvan::vm::AsBase<VelmoEngine_UI_Shadow>(outline), 30}})
    {
        VelmoEngine_UI_VertexHelper* vh = NewVertexHelper();
        AddQuad(vh, 128);
        // The alpha 0.5 becomes 127 as a byte, and 127 * 128 / 255 = 63.7 is cut to 63. Had it
        // been rounded, the copy would show 64.
        VelmoEngine_UI_Shadow_set_effectColor(c.effect, VelmoEngine_Color{1, 0, 0, 0.5f}, nullptr);
        // Called through the virtual slot, so the outline runs its own version although the case
        // holds it as a Shadow.
        VelmoEngine_UI_BaseMeshEffect_ModifyMesh_Virtual(c.effect, vh);
        ASSERT_EQ(vh->m_VertexCount, c.vertices);
        const VelmoEngine_UIVertex copy = Read(vh, 0);
        EXPECT_EQ(copy.color.r, 255);
        EXPECT_EQ(copy.color.g, 0);
        EXPECT_EQ(copy.color.a, 63) << "127 of the colour times the vertex's 128, over 255";
        EXPECT_EQ(copy.position.x, 1.0f) << "shifted by the default (1, -1)";
        EXPECT_EQ(copy.position.y, -1.0f);
        // The untouched quad takes the last six places, from 6 for the shadow and from 24 for the
        // outline, and begins with the corner at (0, 0).
        const VelmoEngine_UIVertex original = Read(vh, c.vertices - 6);
        EXPECT_EQ(original.color.a, 128) << "the originals follow the copies, drawn on top";
        EXPECT_EQ(original.position.x, 0.0f);
        // The flat list gets one index per vertex, so the last index is the vertex count less one.
        EXPECT_EQ(Indices(vh).back(), c.vertices - 1);
    }
    // The outline's second copy goes the other way on y, its third the other way on x.
    VelmoEngine_UI_VertexHelper* vh = NewVertexHelper();
    AddQuad(vh);
    // Each copy is six vertices long, so 0, 6 and 12 are the first corners of the first three
    // copies. That corner lies at (0, 0), which makes its new position equal to the shift.
    VelmoEngine_UI_Outline_ModifyMesh(outline, vh, nullptr);
    EXPECT_EQ(Read(vh, 6).position.y, 1.0f);
    EXPECT_EQ(Read(vh, 12).position.x, -1.0f);

    // Switched off, the shadow leaves the vertices alone; the position-as-uv1 effect writes its channel regardless.
    VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(shadow), false, nullptr);
    VelmoEngine_UI_VertexHelper* plain = NewVertexHelper();
    AddQuad(plain);
    VelmoEngine_UI_Shadow_ModifyMesh(shadow, plain, nullptr);
    // Still four vertices: a disabled effect doesn't even flatten the quad.
    EXPECT_EQ(plain->m_VertexCount, 4);
    auto* uv1 = Add<VelmoEngine_UI_PositionAsUV1>(d.go, "PositionAsUV1");
    VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(uv1), false, nullptr);
    // Vertex 2 is the corner at (1, 1) and its uv1 started at zero, so finding (1, 1) there shows
    // that the write took place while the component was disabled.
    VelmoEngine_UI_PositionAsUV1_ModifyMesh(uv1, plain, nullptr);
    EXPECT_EQ(Read(plain, 2).uv1.x, 1.0f);
    EXPECT_EQ(Read(plain, 2).uv1.y, 1.0f);
}

TEST_F(UiMaskingTest, AGraphicRebuildRunsItsEffectsAndTheDistanceSetterClampsAndComparesFirst)
{
    GameObject* root = CanvasRoot();
    Drawn d = Graphic("Label", 10, 10, root);
    auto* shadow = Add<VelmoEngine_UI_Shadow>(d.go, "Shadow");
    root->Activate();
    RebuildPass();
    // The label is the only graphic in the tree, so the shared vertices are its own: 6 for the
    // flattened quad and 6 for the shadow.
    EXPECT_EQ(WorkVertices()->m_VertexCount, 12) << "the quad and its shadow reach the mesh";

    VelmoEngine_UI_CanvasRebuildRegistry* registry = VelmoEngine_UI_CanvasRebuildRegistry_get_instance(nullptr);
    VelmoEngine_UI_Shadow_set_effectDistance(shadow, VelmoEngine_Vector2{700, -1000}, nullptr);
    // Each axis is limited by itself to the range from -600 to 600, and the sign is kept.
    EXPECT_EQ(shadow->m_EffectDistance.x, 600.0f);
    EXPECT_EQ(shadow->m_EffectDistance.y, -600.0f);
    EXPECT_EQ(registry->m_GraphicQueue->_size, 1);
    // Empties the queue again, so the count of 0 below can only mean that neither of the next two
    // calls queued the graphic.
    RebuildPass();
    VelmoEngine_UI_Shadow_set_effectDistance(shadow, VelmoEngine_Vector2{600.000001f, -600}, nullptr);
    VelmoEngine_UI_Shadow_set_effectDistance(shadow, VelmoEngine_Vector2{599.999999f, -600}, nullptr);
    EXPECT_EQ(registry->m_GraphicQueue->_size, 0) << "a change within the vector tolerance marks nothing";
}

// Canvas rects of the inner mask (the outer one is (0, 0, 100, 100)): overlapping ones clip to their overlap,
// touching ones give no area and cull every target.
TEST_F(UiMaskingTest, NestedRectMasksClipToTheirOverlapAndTouchingOnesCullTheirTargets)
{
    struct Case
    {
        float innerX, innerY;
        bool valid, culled;
        VelmoEngine_Rect clip;
    };
    for (const Case& c : {Case{0, 0, true, false, {50, 50, 50, 50}}, Case{50, -50, false, true, {0, 0, 0, 0}}})
    {
        GameObject* root = CanvasRoot();
        GameObject* outer = RectNode("Outer", 100, 100, root, 0, 0);
        Add<VelmoEngine_UI_RectMask2D>(outer, "RectMask2D");
        GameObject* innerNode = RectNode("Inner", 100, 100, outer, c.innerX, c.innerY); // anchored at the outer's centre
        auto* inner = Add<VelmoEngine_UI_RectMask2D>(innerNode, "RectMask2D");
        // In the second case the same offset gives (120, 20) to (140, 40): inside the inner mask,
        // yet culled because the combined clip has no area.
        Drawn d = Graphic("Clipped", 20, 20, innerNode, -30, -30); // inside the overlap: (70, 70) to (90, 90)
        root->Activate();
        RebuildPass();
        EXPECT_EQ(inner->m_LastClipValid, c.valid);
        EXPECT_EQ(inner->m_LastClipRect.m_XMin, c.clip.m_XMin);
        EXPECT_EQ(inner->m_LastClipRect.m_YMin, c.clip.m_YMin);
        EXPECT_EQ(inner->m_LastClipRect.m_Width, c.clip.m_Width);
        EXPECT_EQ(inner->m_LastClipRect.m_Height, c.clip.m_Height);
        EXPECT_EQ(d.renderer->GetCull(), c.culled);
        // The graphic belongs to the nearest rect mask above it, not to the outermost.
        EXPECT_EQ(d.graphic->m_ParentMask, inner);

        // Without the mask the former target draws again, unclipped.
        VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(inner), false, nullptr);
        // No pass runs in between: disabling the mask has to lift the cull from its targets at
        // once. The second case is the one that shows it, as the first was never culled.
        EXPECT_FALSE(d.renderer->GetCull());
        EXPECT_NE(d.graphic->m_ParentMask, inner);
        // Takes this tree's masks and graphics away before the next case builds its own root.
        DestroyGameObjectHierarchy(*root);
    }
}

TEST_F(UiMaskingTest, TheClipperTableKeepsOneEntryEachAndFillsAFreedPlaceWithTheLast)
{
    GameObject* root = CanvasRoot();
    std::vector<VelmoEngine_UI_RectMask2D*> masks;
    for (const char* name : {"A", "B", "C"})
        masks.push_back(Add<VelmoEngine_UI_RectMask2D>(RectNode(name, 10, 10, root), "RectMask2D"));
    root->Activate();
    ObjectList* table = VelmoEngine_UI_ClipperTable_get_clippers(nullptr);
    ASSERT_EQ(table->_size, 3);
    // Activation has registered this mask already, so a second registration must add nothing, and
    // neither may a null one.
    VelmoEngine_UI_ClipperTable_Register(reinterpret_cast<CorvanObject*>(masks[0]), nullptr);
    VelmoEngine_UI_ClipperTable_Register(nullptr, nullptr);
    EXPECT_EQ(table->_size, 3);
    VelmoEngine_UI_ClipperTable_Unregister(reinterpret_cast<CorvanObject*>(masks[0]), nullptr);
    ASSERT_EQ(table->_size, 2);
    // Removing A from A, B, C leaves C, B: the last entry moves into the gap. The order of
    // registration doesn't survive a removal, so no code may rely on it.
    EXPECT_EQ(System_Collections_Generic_List_1_Object_get_Item(table, 0, nullptr), reinterpret_cast<CorvanObject*>(masks[2]));
}

TEST_F(UiMaskingTest, NestedMasksTakeOneStencilBitEachAndAGraphicInsideReadsThemAll)
{
    VelmoEngine_Material* base = StencilCapableMaterial();
    // Confirms that the managed query sees the property set on the native material; the stencil
    // checks below build on it.
    ASSERT_TRUE(VelmoEngine_Material_HasPropertyId(base, ShaderPropertyIdForName("_Stencil"), nullptr));
    GameObject* root = CanvasRoot();
    std::vector<Masking> masks;
    GameObject* parent = root;
    for (const char* name : {"Mask 0", "Mask 1", "Mask 2"})
    {
        masks.push_back(MaskNode(name, parent, base));
        parent = masks.back().drawn.go;
    }
    Drawn inside = Graphic("Inside", 10, 10, parent);
    AsGraphic(inside.graphic)->m_Material = base;
    root->Activate();
    RebuildPass();

    // A mask at depth i writes bit 1 << i together with the bits of the masks around it: 1, then 1
    // + 2 = 3, then 1 + 2 + 4 = 7. The unmask material of an inner mask goes back to the bits of
    // its parents, 1 and 3; the outermost has no parent and uses its own 1.
    const int32_t maskRefs[] = {1, 3, 7}, unmaskRefs[] = {1, 1, 3};
    for (size_t i = 0; i < masks.size(); ++i)
    {
        VelmoEngine_UI_StencilEntry* mask = EntryOf(masks[i].mask->m_MaskMaterial);
        VelmoEngine_UI_StencilEntry* unmask = EntryOf(masks[i].mask->m_UnmaskMaterial);
        ASSERT_NE(mask, nullptr) << i;
        ASSERT_NE(unmask, nullptr) << i;
        EXPECT_EQ(mask->stencilRef, maskRefs[i]) << i;
        EXPECT_EQ(unmask->stencilRef, unmaskRefs[i]) << i;
        EXPECT_EQ(mask->stencilOp, 2) << "replace";
        // The renderer knows native materials by instance ID while the mask holds a managed
        // wrapper, so the wrapper is turned into its native object before the two are compared.
        EXPECT_EQ(masks[i].drawn.renderer->GetMaterialID(0),
                  static_cast<Object*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(masks[i].mask->m_MaskMaterial)))->GetInstanceID());
        EXPECT_EQ(masks[i].drawn.renderer->GetPopMaterialCount(), 1);
    }
    // The graphic lies under all three masks. It draws where the bits 1, 2 and 4 are all set, and
    // with a write mask of 0 it leaves the stencil as it found it.
    VelmoEngine_UI_StencilEntry* reader = EntryOf(inside.graphic->m_MaskMaterial);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->stencilRef, 7);
    EXPECT_EQ(reader->readMask, 7);
    EXPECT_EQ(reader->writeMask, 0);
    EXPECT_EQ(reader->stencilOp, 0) << "keep";
    EXPECT_EQ(reader->compareFunction, 3) << "equal";
    EXPECT_EQ(reader->colorMask, 15);
}

TEST_F(UiMaskingTest, GraphicsUnderOneMaskShareOneStencilMaterialUntilBothLetItGo)
{
    VelmoEngine_Material* base = StencilCapableMaterial();
    GameObject* root = CanvasRoot();
    Masking m = MaskNode("Mask", root, base);
    // Both graphics sit at the same depth and use the same base material, so they ask for
    // identical stencil settings and get one entry between them.
    Drawn a = Graphic("A", 10, 10, m.drawn.go);
    Drawn b = Graphic("B", 10, 10, m.drawn.go);
    AsGraphic(a.graphic)->m_Material = base;
    AsGraphic(b.graphic)->m_Material = base;
    root->Activate();
    RebuildPass();
    ASSERT_NE(a.graphic->m_MaskMaterial, nullptr);
    EXPECT_EQ(a.graphic->m_MaskMaterial, b.graphic->m_MaskMaterial);
    // The pointer is kept because the entry is read once more after it has left the cache's list,
    // where EntryOf could no longer find it.
    VelmoEngine_UI_StencilEntry* shared = EntryOf(a.graphic->m_MaskMaterial);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->refCount, 2);
    // The mask has entries of its own in the cache, so the later checks compare with this count
    // and not with zero.
    const int32_t before = EntryCount();
    VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(a.graphic), false, nullptr);
    // Disabling gives up the material at once, without a pass; the entry stays as long as the
    // other graphic holds it.
    EXPECT_EQ(shared->refCount, 1);
    EXPECT_EQ(EntryCount(), before);
    VelmoEngine_Behaviour_set_enabled(reinterpret_cast<VelmoEngine_Behaviour*>(b.graphic), false, nullptr);
    EXPECT_EQ(EntryCount(), before - 1) << "the last holder destroys it";
    EXPECT_EQ(shared->baseMaterial, nullptr);
}

TEST_F(UiMaskingTest, ANinthNestedMaskDrawsItsBaseMaterialAndWritesNoStencil)
{
    VelmoEngine_Material* base = StencilCapableMaterial();
    GameObject* root = CanvasRoot();
    std::vector<Masking> masks;
    GameObject* parent = root;
    for (int i = 0; i < 9; ++i)
    {
        masks.push_back(MaskNode("Mask", parent, base));
        parent = masks.back().drawn.go;
    }
    root->Activate();
    RebuildPass();
    // Eight masks use up the bits 1 to 128 of an eight-bit stencil. A ninth would need 256, so it
    // gets no stencil material and its renderer receives the base material unchanged.
    EXPECT_NE(masks[7].mask->m_MaskMaterial, nullptr);
    EXPECT_EQ(EntryOf(masks[7].mask->m_MaskMaterial)->stencilRef, 255) << "depth 7: bit 128 and the seven below";
    EXPECT_EQ(masks[8].mask->m_MaskMaterial, nullptr);
    EXPECT_EQ(masks[8].drawn.renderer->GetMaterialID(0), static_cast<Object*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(base)))->GetInstanceID());
}

// Random trees of rect masks, stencil masks, graphics and effects with sizes and positions from outside (NaN,
// infinities, negative and huge values), switched on and off between passes: every pass completes, every clip
// rectangle handed out has a finite area or is invalid, and once everything is off no stencil material is left.
TEST_F(UiMaskingTest, RandomMaskTreesWithBadGeometrySurviveEveryPass)
{
    // The fixed seed repeats the same draws on each run, so the round and pass printed with a
    // failure lead back to the tree that caused it.
    std::mt19937 random(20261219);
    // Usable sizes such as 37.5 and 100 are mixed in, so some masks do get a valid clip rectangle
    // and the checks below have something to look at.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         -50.0f, 0.0f, 1e30f, 37.5f, 100.0f};
    auto pick = [&] { return bad[random() % (sizeof bad / sizeof bad[0])]; };
    VelmoEngine_Material* base = StencilCapableMaterial();
    for (int round = 0; round < 40; ++round)
    {
        GameObject* root = CanvasRoot();
        // The parent is picked from everything made so far, root included, so the trees range from
        // twelve siblings to a single chain twelve deep.
        std::vector<GameObject*> objects{root};
        std::vector<VelmoEngine_Behaviour*> toggles;
        std::vector<VelmoEngine_UI_RectMask2D*> rectMasks;
        for (int i = 0; i < 12; ++i)
        {
            GameObject* parent = objects[random() % objects.size()];
            Drawn d = Graphic("Node", pick(), pick(), parent, pick(), pick());
            AsGraphic(d.graphic)->m_Material = base;
            objects.push_back(d.go);
            toggles.push_back(reinterpret_cast<VelmoEngine_Behaviour*>(d.graphic));
            // Three of the five outcomes add a component and the other two leave a plain graphic.
            // Whatever is added also joins toggles, since the final count relies on every holder
            // being switched off.
            switch (random() % 5)
            {
            case 0: rectMasks.push_back(Add<VelmoEngine_UI_RectMask2D>(d.go, "RectMask2D")); toggles.push_back(reinterpret_cast<VelmoEngine_Behaviour*>(rectMasks.back())); break;
            case 1: toggles.push_back(reinterpret_cast<VelmoEngine_Behaviour*>(Add<VelmoEngine_UI_Mask>(d.go, "Mask"))); break;
            case 2: toggles.push_back(reinterpret_cast<VelmoEngine_Behaviour*>(Add<VelmoEngine_UI_Outline>(d.go, "Outline"))); break;
            default: break;
            }
        }
        root->Activate();
        for (int pass = 0; pass < 4; ++pass)
        {
            ASSERT_NO_THROW(RebuildPass()) << round << " " << pass;
            for (VelmoEngine_UI_RectMask2D* mask : rectMasks)
                if (mask->m_LastClipValid)
                {
                    // The finite test is needed beside the comparison: NaN already fails a
                    // greater-than check, but infinity would pass it.
                    EXPECT_TRUE(std::isfinite(mask->m_LastClipRect.m_Width) && mask->m_LastClipRect.m_Width > 0.0f) << round;
                    EXPECT_TRUE(std::isfinite(mask->m_LastClipRect.m_Height) && mask->m_LastClipRect.m_Height > 0.0f) << round;
                }
            // The flips come after the checks, so the first pass sees everything enabled. One
            // component may be drawn twice and end up as it was. Those after the fourth pass are
            // followed by no further pass, so the switching off below can meet work still waiting
            // in the queue.
            for (int flips = 0; flips < 3; ++flips)
            {
                VelmoEngine_Behaviour* b = toggles[random() % toggles.size()];
                VelmoEngine_Behaviour_set_enabled(b, !VelmoEngine_Behaviour_get_enabled(b, nullptr), nullptr);
            }
        }
        for (VelmoEngine_Behaviour* b : toggles)
            VelmoEngine_Behaviour_set_enabled(b, false, nullptr);
        // Zero is the right count because SetUp cleared the cache and each earlier round passed
        // this same check. No pass runs before it: disabling alone has to return the materials.
        EXPECT_EQ(EntryCount(), 0) << "round " << round << ": every holder let its stencil material go";
        DestroyGameObjectHierarchy(*root);
    }
}

// The game's letter spacing is a mesh effect: the text's own rebuild moves its quads, no caller needs to.
TEST_F(UiMaskingTest, AUiTextWithLetterSpacingIsDrawnSpacedByItsOwnRebuild)
{
    GameObject* root = CanvasRoot();
    // The 400 by 200 rectangle, shifted by (-200, -100), is centred on the canvas origin.
    GameObject* label = RectNode("Label", 400, 200, root, -200, -100);
    AddNative<UI::CanvasRenderer>(*label);
    auto* text = Add<VelmoEngine_UI_Text>(label, "Text");
    // The effect is attached before the first measurement, so the difference between the two
    // passes comes from the spacing value and not from adding a component.
    auto* spacing = Add<Game_LetterSpacing>(label, "LetterSpacing", "Game");
    root->Activate();
    Font* font = Make<Font>();
    MakeStaticTestFont(*font);
    made.push_back(font->GetInstanceID());
    VelmoEngine_UI_Text_set_font(text, reinterpret_cast<VelmoEngine_Font*>(ScriptingWrapperForObject(font)), nullptr);
    VelmoEngine_UI_Text_set_fontSize(text, 40, nullptr);
    VelmoEngine_UI_Text_set_text(text, corvan::vm::NewStringFromUtf8("abc"), nullptr);
    // Collects the left edge of each character from the first of its four vertices; an incomplete
    // group at the end is left out. It reads the shared work vertices, so it has to be called
    // right after a pass.
    auto lefts = [] {
        VelmoEngine_UI_VertexHelper* vh = WorkVertices();
        std::vector<float> out;
        for (int32_t q = 0; q + 3 < vh->m_VertexCount; q += 4)
            out.push_back(Read(vh, q).position.x);
        return out;
    };
    RebuildPass();
    const std::vector<float> plain = lefts();
    ASSERT_EQ(plain.size(), 3u);
    // 10 hundredths of the size 40 give 4 units. The setter must also queue the text by itself,
    // because nothing else here asks for the rebuild that the next pass performs.
    Game_LetterSpacing_set_spacing(spacing, 10.0f, nullptr); // a tenth of the font size, 4 units a character
    RebuildPass();
    const std::vector<float> spaced = lefts();
    ASSERT_EQ(spaced.size(), 3u);
    // Spacing adds up along the line: the first character stays, the second moves by 4 and the
    // third by 8.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(spaced[i] - plain[i], 4.0f * float(i), 1e-3f) << i;
}

TEST_F(UiMaskingTest, ThePropertySetterStoresOnlyChanges)
{
    VelmoEngine_Color c{0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_FALSE(VelmoEngine_UI_PropertySetter_SetColorIfChanged(&c, VelmoEngine_Color{0.5f, 0.5f, 0.5f, 1.0f}, nullptr));
    // The next float above 0.5 is the smallest change there is, so colours are compared exactly,
    // with no tolerance.
    EXPECT_TRUE(VelmoEngine_UI_PropertySetter_SetColorIfChanged(&c, VelmoEngine_Color{0.5f, 0.5f, std::nextafter(0.5f, 1.0f), 1.0f}, nullptr));
    EXPECT_EQ(c.b, std::nextafter(0.5f, 1.0f));
    float f = std::nanf("");
    // NaN counts as equal to NaN here. With a plain == it would differ from itself, and each
    // repeated set would be reported as a change.
    EXPECT_FALSE(VelmoEngine_UI_PropertySetter_SetFloatIfChanged(&f, std::nanf(""), nullptr));
    EXPECT_TRUE(VelmoEngine_UI_PropertySetter_SetFloatIfChanged(&f, 1.0f, nullptr));
    CorvanObject* ref = nullptr;
    EXPECT_FALSE(VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(&ref, nullptr, nullptr));
    // A second string with the same text is made below. It is another object, so the result of
    // false shows that the comparison goes by content and not by address.
    CorvanObject* s = reinterpret_cast<CorvanObject*>(corvan::vm::NewStringFromUtf8("a"));
    EXPECT_TRUE(VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(&ref, s, nullptr));
    EXPECT_FALSE(VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(&ref, reinterpret_cast<CorvanObject*>(corvan::vm::NewStringFromUtf8("a")), nullptr))
        << "the current object's own equality";
}
// An enabled mask lets a raycast through only inside its rectangle; a disabled one asks nothing. The mask's rectangle
// is (0, 0) to (100, 100); the graphic under it reaches from (-100, -100) to (200, 200).
TEST_F(UiMaskingTest, AMaskLetsRaycastsThroughOnlyInsideItsRectangle)
{
    struct Case
    {
        const char* name;
        bool stencil, enabled;
        float x, y;
        bool accepted;
    };
    // Every point lies inside the graphic, so a refusal can only come from the mask. The points
    // (99, 1) and (101, 50) sit just inside and just outside the mask's border.
    const Case cases[] = {
        {"inside a rect mask", false, true, 50, 50, true},     {"beside a rect mask", false, true, 150, 50, false},
        {"below a rect mask", false, true, 50, -50, false},    {"beside a disabled rect mask", false, false, 150, 50, true},
        {"inside a stencil mask", true, true, 99, 1, true},    {"beside a stencil mask", true, true, 101, 50, false},
        {"beside a disabled stencil mask", true, false, 101, 50, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* root = CanvasRoot();
        GameObject* maskNode = RectNode("Mask", 100, 100, root, 0, 0);
        VelmoEngine_Behaviour* mask = c.stencil ? reinterpret_cast<VelmoEngine_Behaviour*>(Add<VelmoEngine_UI_Mask>(maskNode, "Mask"))
                                                : reinterpret_cast<VelmoEngine_Behaviour*>(Add<VelmoEngine_UI_RectMask2D>(maskNode, "RectMask2D"));
        Drawn d = Graphic("Below", 300, 300, maskNode, -150, -150);
        root->Activate();
        // Disabled only after activation, so the mask has been live and goes through its own
        // disabling first.
        VelmoEngine_Behaviour_set_enabled(mask, c.enabled, nullptr);
        const VelmoEngine_Vector2 at{c.x, c.y};
        // Asked directly, a disabled mask answers true for a point outside its rectangle. No pass
        // is needed before the question, as the answer follows from the transforms.
        EXPECT_EQ(VelmoEngine_IRaycastLocationFilter_AcceptsRaycastAt_Interface(reinterpret_cast<CorvanObject*>(mask), at, nullptr), c.accepted);
        // The same point is put to the graphic, which has to ask the filters on its parents too;
        // its answer must match the mask's.
        EXPECT_EQ(VelmoEngine_UI_Graphic_AcceptsRaycast_Virtual(AsGraphic(d.graphic), at, nullptr), c.accepted) << "the graphic's filter walk asks it";
        DestroyGameObjectHierarchy(*root);
    }
}

} // namespace
} // namespace game_scene_tests
