// The canvas module's managed helpers: the vertex-stream lists of CanvasRenderer, the rect-transform utility's screen
// points, SetInsetAndSizeFromEdge, and the profiler calls that do nothing.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"
#include "BindingsTests.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/UIVertex.h"

#include <cstring>
#include <vector>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kCanvasBindingsInstalled = InstallCanvasBindings();

using VertexList = System_Collections_Generic_List_1_VelmoEngine_UIVertex;
using Vector3List = System_Collections_Generic_List_1_VelmoEngine_Vector3;
using Color32List = System_Collections_Generic_List_1_VelmoEngine_Color32;
using Vector2List = System_Collections_Generic_List_1_VelmoEngine_Vector2;
using Vector4List = System_Collections_Generic_List_1_VelmoEngine_Vector4;
using IndexList = System_Collections_Generic_List_1_Int32;

class CanvasListsTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kCanvasBindingsInstalled);
        TrackedObjectsTest::SetUp();
    }
    template<class List>
    static List* NewList(int kind, const char* elementClass = nullptr, size_t elementSize = 0, int32_t capacity = 0)
    {
        auto* list = reinterpret_cast<List*>(BindingsTests_ChannelLists_NewList(kind, nullptr));
        if (capacity > 0)
            list->_items = reinterpret_cast<ManagedArrayHeader*>(ScriptingArrayNew(ElementClass(elementClass), elementSize, capacity));
        return list;
    }
    static ScriptingClassPtr ElementClass(const char* name)
    {
        return std::strcmp(name, "Int32") == 0 ? FindClassInAssembly("mscorlib.dll", "System", "Int32") : FindEngineClassByName(name);
    }
    template<class T, class List>
    static const T* ItemsOf(List* list)
    {
        return static_cast<const T*>(ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(list->_items), 0, sizeof(T)));
    }
    template<class List>
    static int32_t Capacity(List* list)
    {
        return ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(list->_items));
    }
    // Vertex i has position (i, 10 i, 0), colour (i, 0, 0, 255), uv3 (0, i) and tangent (0, 0, 0, i).
    static VertexList* Vertices(int32_t count)
    {
        VertexList* list = NewList<VertexList>(0, "UIVertex", sizeof(UIVertex), count);
        UIVertex* items = const_cast<UIVertex*>(ItemsOf<UIVertex>(list));
        for (int32_t i = 0; i < count; ++i)
        {
            UIVertex v;
            v.position = Vector3f(float(i), 10.0f * float(i), 0.0f);
            v.color = ColorRGBA32(uint8_t(i), 0, 0, 255);
            v.uv3 = Vector2f(0.0f, float(i));
            v.tangent = Vector4f(0.0f, 0.0f, 0.0f, float(i));
            items[i] = v;
        }
        list->_size = count;
        return list;
    }
    struct Channels
    {
        Vector3List* positions;
        Color32List* colors;
        Vector2List* uv[4];
        Vector3List* normals;
        Vector4List* tangents;
        IndexList* indices;
    };
    static Channels NewChannels(int32_t capacity = 0)
    {
        Channels c{};
        c.positions = NewList<Vector3List>(1, "Vector3", 12, capacity);
        c.colors = NewList<Color32List>(2, "Color32", 4, capacity);
        for (Vector2List*& uv : c.uv)
            uv = NewList<Vector2List>(3, "Vector2", 8, capacity);
        c.normals = NewList<Vector3List>(1, "Vector3", 12, capacity);
        c.tangents = NewList<Vector4List>(4, "Vector4", 16, capacity);
        c.indices = NewList<IndexList>(5, "Int32", 4, capacity);
        return c;
    }
    static void Split(VertexList* vertices, const Channels& c)
    {
        VelmoEngine_CanvasRenderer_SplitUIVertexStreams(vertices, c.positions, c.colors, c.uv[0], c.uv[1], c.uv[2], c.uv[3], c.normals, c.tangents,
                                                        c.indices, nullptr);
    }
    static void Create(VertexList* vertices, const Channels& c)
    {
        VelmoEngine_CanvasRenderer_CreateUIVertexStream(vertices, c.positions, c.colors, c.uv[0], c.uv[1], c.uv[2], c.uv[3], c.normals, c.tangents,
                                                        c.indices, nullptr);
    }
};

TEST_F(CanvasListsTest, SplittingReusesALongEnoughArrayAndReplacesAShortOne)
{
    Channels c = NewChannels();
    c.positions = NewList<Vector3List>(1, "Vector3", 12, 8);
    c.colors = NewList<Color32List>(2, "Color32", 4, 2);
    ManagedArrayHeader* kept = c.positions->_items;
    ManagedArrayHeader* replaced = c.colors->_items;
    c.positions->_version = 7;
    Split(Vertices(3), c);
    EXPECT_EQ(c.positions->_items, kept);
    EXPECT_EQ(Capacity(c.positions), 8);
    EXPECT_EQ(c.positions->_size, 3);
    EXPECT_EQ(c.positions->_version, 8);
    EXPECT_NE(c.colors->_items, replaced);
    EXPECT_EQ(Capacity(c.colors), 3);
    EXPECT_FLOAT_EQ(ItemsOf<Vector3f>(c.positions)[2].y, 20.0f);
    EXPECT_EQ(ItemsOf<ColorRGBA32>(c.colors)[1].r, 1);
    EXPECT_FLOAT_EQ(ItemsOf<Vector2f>(c.uv[3])[2].y, 2.0f);
    EXPECT_FLOAT_EQ(ItemsOf<Vector4f>(c.tangents)[1].w, 1.0f);
    EXPECT_FLOAT_EQ(ItemsOf<Vector3f>(c.normals)[0].z, -1.0f) << "the default vertex normal";
    ASSERT_EQ(c.indices->_size, 3);
    EXPECT_EQ(ItemsOf<int32_t>(c.indices)[2], 2);

    // The channel form leaves the indices alone.
    Channels d = NewChannels();
    d.indices->_version = 4;
    VelmoEngine_CanvasRenderer_SplitUIVertexChannels(Vertices(2), d.positions, d.colors, d.uv[0], d.uv[1], d.uv[2], d.uv[3], d.normals, d.tangents, nullptr);
    EXPECT_EQ(d.positions->_size, 2);
    EXPECT_EQ(d.indices->_size, 0);
    EXPECT_EQ(d.indices->_version, 4);
}

TEST_F(CanvasListsTest, AnEmptyVertexListEmptiesEveryListAndStillBumpsEveryVersion)
{
    Channels c = NewChannels(4);
    c.positions->_size = 4;
    c.indices->_size = 4;
    Split(Vertices(0), c);
    for (const auto& [size, version] : {std::pair{c.positions->_size, c.positions->_version}, {c.colors->_size, c.colors->_version},
                                        {c.uv[0]->_size, c.uv[0]->_version}, {c.uv[3]->_size, c.uv[3]->_version},
                                        {c.normals->_size, c.normals->_version}, {c.tangents->_size, c.tangents->_version},
                                        {c.indices->_size, c.indices->_version}})
    {
        EXPECT_EQ(size, 0);
        EXPECT_EQ(version, 1);
    }
}

TEST_F(CanvasListsTest, IndicesPickTheChannelElementsInTheirOrder)
{
    Channels c = NewChannels();
    Split(Vertices(3), c);
    int32_t* order = const_cast<int32_t*>(ItemsOf<int32_t>(c.indices));
    order[0] = 2;
    order[1] = 0;
    c.indices->_size = 2;
    VertexList* built = NewList<VertexList>(0);
    Create(built, c);
    ASSERT_EQ(built->_size, 2);
    EXPECT_EQ(built->_version, 1);
    const UIVertex* vertices = ItemsOf<UIVertex>(built);
    EXPECT_FLOAT_EQ(vertices[0].position.y, 20.0f);
    EXPECT_EQ(vertices[0].color.r, 2);
    EXPECT_FLOAT_EQ(vertices[0].tangent.w, 2.0f);
    EXPECT_FLOAT_EQ(vertices[1].position.y, 0.0f);
}

TEST_F(CanvasListsTest, AnIndexOutsideAChannelListOrANullListRaisesAndBuildsNothing)
{
    Channels c = NewChannels();
    Split(Vertices(3), c);
    c.uv[2]->_size = 2;   // one channel shorter than the rest
    int32_t* order = const_cast<int32_t*>(ItemsOf<int32_t>(c.indices));
    order[0] = 2;
    c.indices->_size = 1;
    VertexList* built = NewList<VertexList>(0);
    EXPECT_EQ(Raised([&] { Create(built, c); }), "IndexOutOfRangeException: Vertex index 2 is outside the channel lists (2 elements).");
    order[0] = -1;
    EXPECT_NE(Raised([&] { Create(built, c); }), "");
    EXPECT_EQ(built->_size, 0);
    EXPECT_EQ(built->_version, 0);
    c.normals = nullptr;
    EXPECT_EQ(Raised([&] { Create(built, c); }), "ArgumentException: A vertex stream list is null.");
}

class RectTransformUtilityTest : public CanvasListsTest
{
protected:
    // A rect transform at the world position with the pivot, size 100 x 50, and its managed wrapper.
    VelmoEngine_RectTransform* NewRect(const Vector3f& position, const Vector2f& pivot = Vector2f(0, 0))
    {
        GameObject* go = CreateGameObject("Rect", "RectTransform", nullptr);
        gameObjects.push_back(go);
        auto* rect = static_cast<UI::RectTransform*>(go->GetTransformComponent());
        rect->SetPivot(pivot);
        rect->SetSizeDelta(Vector2f(100, 50));
        rect->PlaceAtWorldPosition(position);
        return Managed<VelmoEngine_RectTransform>(rect);
    }
};

TEST_F(RectTransformUtilityTest, WithoutACameraTheRayStartsBehindTheScreenAndRunsAlongZ)
{
    const VelmoEngine_Ray ray = VelmoEngine_RectTransformUtility_ScreenPointToRay(nullptr, VelmoEngine_Vector2{3, 4}, nullptr);
    EXPECT_FLOAT_EQ(ray.m_Origin.x, 3.0f);
    EXPECT_FLOAT_EQ(ray.m_Origin.y, 4.0f);
    EXPECT_FLOAT_EQ(ray.m_Origin.z, -100.0f);
    EXPECT_FLOAT_EQ(ray.m_Direction.z, 1.0f);
}

TEST_F(RectTransformUtilityTest, ScreenPointsMeetTheRectanglesPlane)
{
    VelmoEngine_RectTransform* rect = NewRect(Vector3f(10, 20, 0));
    VelmoEngine_Vector2 local{-1, -1};
    ASSERT_TRUE(VelmoEngine_RectTransformUtility_ScreenPointToLocalPointInRectangle(rect, VelmoEngine_Vector2{15, 25}, nullptr, &local, nullptr));
    EXPECT_FLOAT_EQ(local.x, 5.0f);
    EXPECT_FLOAT_EQ(local.y, 5.0f);
    // The edge is inside; a null rect contains nothing.
    EXPECT_TRUE(VelmoEngine_RectTransformUtility_RectangleContainsScreenPoint(rect, VelmoEngine_Vector2{110, 70}, nullptr, nullptr));
    EXPECT_FALSE(VelmoEngine_RectTransformUtility_RectangleContainsScreenPoint(rect, VelmoEngine_Vector2{111, 70}, nullptr, nullptr));
    EXPECT_FALSE(VelmoEngine_RectTransformUtility_RectangleContainsScreenPoint(nullptr, VelmoEngine_Vector2{15, 25}, nullptr, nullptr));

    // A rectangle behind the ray's start is not met: the result stays zero.
    VelmoEngine_RectTransform* behind = NewRect(Vector3f(10, 20, -200));
    VelmoEngine_Vector3 world{7, 7, 7};
    EXPECT_FALSE(VelmoEngine_RectTransformUtility_ScreenPointToWorldPlanePoint(behind, VelmoEngine_Vector2{15, 25}, nullptr, &world, nullptr));
    EXPECT_EQ(world.x, 0.0f);
    EXPECT_EQ(world.z, 0.0f);
    EXPECT_FALSE(VelmoEngine_RectTransformUtility_ScreenPointToLocalPointInRectangle(behind, VelmoEngine_Vector2{15, 25}, nullptr, &local, nullptr));
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_EQ(Raised([&] { VelmoEngine_RectTransformUtility_ScreenPointToWorldPlanePoint(nullptr, VelmoEngine_Vector2{0, 0}, nullptr, &world, nullptr); })
                  .rfind("NullReferenceException", 0),
              0u);
}

TEST_F(RectTransformUtilityTest, SetInsetAndSizeFromEdgeAnchorsToTheEdge)
{
    VelmoEngine_RectTransform* right = NewRect(Vector3f(0, 0, 0), Vector2f(0.5f, 0.5f));
    VelmoEngine_RectTransform_SetInsetAndSizeFromEdge(right, VelmoEngine_RectEdge_Right, 5, 100, nullptr);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchorMin(right, nullptr).x, 1.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchorMax(right, nullptr).x, 1.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_sizeDelta(right, nullptr).x, 100.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchoredPosition(right, nullptr).x, -55.0f);

    VelmoEngine_RectTransform* bottom = NewRect(Vector3f(0, 0, 0), Vector2f(0.5f, 0.25f));
    VelmoEngine_RectTransform_SetInsetAndSizeFromEdge(bottom, VelmoEngine_RectEdge_Bottom, 5, 100, nullptr);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchorMin(bottom, nullptr).y, 0.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_sizeDelta(bottom, nullptr).y, 100.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchoredPosition(bottom, nullptr).y, 30.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_sizeDelta(bottom, nullptr).x, 100.0f) << "the other axis is left";
}

TEST_F(RectTransformUtilityTest, TheProfilerCallsTakeTheirArgumentsAndDoNothing)
{
    CapturedLog log;
    VelmoEngine_UISystemProfilerApi_BeginSample(VelmoEngine_UISystemProfilerApi_SampleType_Layout, nullptr);
    VelmoEngine_UISystemProfilerApi_AddMarker(nullptr, nullptr, nullptr);
    VelmoEngine_UISystemProfilerApi_EndSample(VelmoEngine_UISystemProfilerApi_SampleType_Render, nullptr);
    EXPECT_TRUE(log.entries.empty());
}
}  // namespace
