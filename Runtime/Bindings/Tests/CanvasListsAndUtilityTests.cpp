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

// Fixture that builds managed generic lists by writing their fields directly, so a test can choose
// capacity, size and version separately and then see which of them a stream call changed.
class CanvasListsTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kCanvasBindingsInstalled);
        TrackedObjectsTest::SetUp();
    }
    // The kind selects the managed list type and must agree with the List argument, because the
    // cast is unchecked: the callers pair 0 with vertices, 1 with Vector3, 2 with Color32, 3 with
    // Vector2, 4 with Vector4 and 5 with Int32. With capacity 0 the list keeps the array it was
    // created with and the element class may stay null; otherwise it needs a name. The size stays
    // 0 either way.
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
        // Int32 comes from the core library, while the other element types are engine classes.
        return std::strcmp(name, "Int32") == 0 ? FindClassInAssembly("mscorlib.dll", "System", "Int32") : FindEngineClassByName(name);
    }
    // T must have the layout of the managed element, since the array is read in place. The pointer
    // belongs to the current backing array, so fetch it again after a call that may have replaced
    // that array.
    template<class T, class List>
    static const T* ItemsOf(List* list)
    {
        // A list that never grew has no array: it has no items either.
        if (list->_items == nullptr)
            return nullptr;
        return static_cast<const T*>(ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(list->_items), 0, sizeof(T)));
    }
    template<class List>
    static int32_t Capacity(List* list)
    {
        // This is the length of the backing array, which may be larger than the list's size.
        return ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(list->_items));
    }
    // Vertex i has position (i, 10 i, 0), colour (i, 0, 0, 255), uv3 (0, i) and tangent (0, 0, 0, i).
    static VertexList* Vertices(int32_t count)
    {
        // With a count of 0 no array is allocated and the loop below does not run, so the list is
        // simply empty.
        VertexList* list = NewList<VertexList>(0, "UIVertex", sizeof(UIVertex), count);
        UIVertex* items = const_cast<UIVertex*>(ItemsOf<UIVertex>(list));
        for (int32_t i = 0; i < count; ++i)
        {
            // Fields not assigned below keep the defaults of UIVertex; the splitting test relies
            // on this for the normal.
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
    // The nine lists of one stream call, kept together so that Split and Create pass them in the
    // same order.
    struct Channels
    {
        Vector3List* positions;
        Color32List* colors;
        Vector2List* uv[4];
        Vector3List* normals;
        Vector4List* tangents;
        IndexList* indices;
    };
    // The numbers are element sizes in bytes, for example 12 for three floats and 4 for four
    // colour bytes. They have to match the element class, because the native side steps through
    // the arrays with them.
    static Channels NewChannels(int32_t capacity = 0)
    {
        Channels c{};
        c.positions = NewList<Vector3List>(1, "Vector3", 12, capacity);
        c.colors = NewList<Color32List>(2, "Color32", 4, capacity);
        // The loop variable is a reference to the pointer, so each new list is stored in the
        // struct and not in a copy.
        for (Vector2List*& uv : c.uv)
            uv = NewList<Vector2List>(3, "Vector2", 8, capacity);
        c.normals = NewList<Vector3List>(1, "Vector3", 12, capacity);
        c.tangents = NewList<Vector4List>(4, "Vector4", 16, capacity);
        c.indices = NewList<IndexList>(5, "Int32", 4, capacity);
        return c;
    }
    // Takes vertices apart into the channel lists and also fills the index list; Create is the way
    // back.
    static void Split(VertexList* vertices, const Channels& c)
    {
        VelmoEngine_CanvasRenderer_SplitUIVertexStreams(vertices, c.positions, c.colors, c.uv[0], c.uv[1], c.uv[2], c.uv[3], c.normals, c.tangents,
                                                        c.indices, nullptr);
    }
    // Here the channel lists are the input and the vertex list is the output, with the indices
    // choosing which elements are used.
    static void Create(VertexList* vertices, const Channels& c)
    {
        VelmoEngine_CanvasRenderer_CreateUIVertexStream(vertices, c.positions, c.colors, c.uv[0], c.uv[1], c.uv[2], c.uv[3], c.normals, c.tangents,
                                                        c.indices, nullptr);
    }
};

TEST_F(CanvasListsTest, SplittingReusesALongEnoughArrayAndReplacesAShortOne)
{
    Channels c = NewChannels();
    // Three vertices are split below. A capacity of 8 is enough, so that array must be kept; a
    // capacity of 2 is not, so that one must be replaced by an array of exactly 3.
    c.positions = NewList<Vector3List>(1, "Vector3", 12, 8);
    c.colors = NewList<Color32List>(2, "Color32", 4, 2);
    ManagedArrayHeader* kept = c.positions->_items;
    ManagedArrayHeader* replaced = c.colors->_items;
    // Starting from 7 shows that the version is raised by one and not set to a fixed value.
    c.positions->_version = 7;
    Split(Vertices(3), c);
    EXPECT_EQ(c.positions->_items, kept);
    EXPECT_EQ(Capacity(c.positions), 8);
    EXPECT_EQ(c.positions->_size, 3);
    EXPECT_EQ(c.positions->_version, 8);
    EXPECT_NE(c.colors->_items, replaced);
    EXPECT_EQ(Capacity(c.colors), 3);
    // Vertex 2 has y = 10 * 2 = 20, so this checks the element's place as well as its content.
    EXPECT_FLOAT_EQ(ItemsOf<Vector3f>(c.positions)[2].y, 20.0f);
    EXPECT_EQ(ItemsOf<ColorRGBA32>(c.colors)[1].r, 1);
    EXPECT_FLOAT_EQ(ItemsOf<Vector2f>(c.uv[3])[2].y, 2.0f);
    EXPECT_FLOAT_EQ(ItemsOf<Vector4f>(c.tangents)[1].w, 1.0f);
    EXPECT_FLOAT_EQ(ItemsOf<Vector3f>(c.normals)[0].z, -1.0f) << "the default vertex normal";
    ASSERT_EQ(c.indices->_size, 3);
    // Splitting writes the indices 0, 1, 2 in sequence, so that creating from the same lists gives
    // the vertices back in their order.
    EXPECT_EQ(ItemsOf<int32_t>(c.indices)[2], 2);

    // The channel form leaves the indices alone.
    Channels d = NewChannels();
    // The version starts at a value of its own, so a write to the index list would show even if
    // its size stayed 0.
    d.indices->_version = 4;
    VelmoEngine_CanvasRenderer_SplitUIVertexChannels(Vertices(2), d.positions, d.colors, d.uv[0], d.uv[1], d.uv[2], d.uv[3], d.normals, d.tangents, nullptr);
    EXPECT_EQ(d.positions->_size, 2);
    EXPECT_EQ(d.indices->_size, 0);
    EXPECT_EQ(d.indices->_version, 4);
}

TEST_F(CanvasListsTest, AnEmptyVertexListEmptiesEveryListAndStillBumpsEveryVersion)
{
    Channels c = NewChannels(4);
    // Two lists claim four elements beforehand, so their size of 0 afterwards must come from the
    // call.
    c.positions->_size = 4;
    c.indices->_size = 4;
    Split(Vertices(0), c);
    // The pairs are copied when this list is built, after the split. Only the first one names
    // std::pair; the braces after it take their type from it.
    for (const auto& [size, version] : {std::pair{c.positions->_size, c.positions->_version}, {c.colors->_size, c.colors->_version},
                                        {c.uv[0]->_size, c.uv[0]->_version}, {c.uv[3]->_size, c.uv[3]->_version},
                                        {c.normals->_size, c.normals->_version}, {c.tangents->_size, c.tangents->_version},
                                        {c.indices->_size, c.indices->_version}})
    {
        EXPECT_EQ(size, 0);
        // A new list has version 0. The bump matters even when nothing is stored, because a
        // managed enumerator uses the version to notice that its list has changed.
        EXPECT_EQ(version, 1);
    }
}

TEST_F(CanvasListsTest, IndicesPickTheChannelElementsInTheirOrder)
{
    Channels c = NewChannels();
    Split(Vertices(3), c);
    // The index array is edited in place. Its third entry still holds 2, but with the size lowered
    // to 2 it no longer counts.
    int32_t* order = const_cast<int32_t*>(ItemsOf<int32_t>(c.indices));
    order[0] = 2;
    order[1] = 0;
    c.indices->_size = 2;
    // The target starts without room for any vertex, so creating has to supply the array itself.
    VertexList* built = NewList<VertexList>(0);
    Create(built, c);
    ASSERT_EQ(built->_size, 2);
    EXPECT_EQ(built->_version, 1);
    const UIVertex* vertices = ItemsOf<UIVertex>(built);
    // The first index is 2, so the first vertex is the old vertex 2 with y = 20, red 2 and tangent
    // w 2; the second index is 0 and yields the old vertex 0.
    EXPECT_FLOAT_EQ(vertices[0].position.y, 20.0f);
    EXPECT_EQ(vertices[0].color.r, 2);
    EXPECT_FLOAT_EQ(vertices[0].tangent.w, 2.0f);
    EXPECT_FLOAT_EQ(vertices[1].position.y, 0.0f);
}

TEST_F(CanvasListsTest, AnIndexOutsideAChannelListOrANullListRaisesAndBuildsNothing)
{
    Channels c = NewChannels();
    Split(Vertices(3), c);
    // Index 2 is valid for the lists of three but not for this one, so the shortest channel
    // decides the range.
    c.uv[2]->_size = 2;   // one channel shorter than the rest
    int32_t* order = const_cast<int32_t*>(ItemsOf<int32_t>(c.indices));
    order[0] = 2;
    c.indices->_size = 1;
    VertexList* built = NewList<VertexList>(0);
    EXPECT_EQ(Raised([&] { Create(built, c); }), "IndexOutOfRangeException: Vertex index 2 is outside the channel lists (2 elements).");
    order[0] = -1;
    // For a negative index only the fact of a raise is checked, not its text.
    EXPECT_NE(Raised([&] { Create(built, c); }), "");
    // The raise has to come before the target list is touched: neither its size nor its version
    // may move.
    EXPECT_EQ(built->_size, 0);
    EXPECT_EQ(built->_version, 0);
    // The index is still -1 at this point, yet the null list is what gets reported, so the lists
    // are checked for null before any index is read.
    c.normals = nullptr;
    EXPECT_EQ(Raised([&] { Create(built, c); }), "ArgumentException: A vertex stream list is null.");
}

// Adds rect transforms to the list helpers. Tests drive the managed calls through wrappers and
// read the outcome from the native transform through Native and LayoutOf.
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
        // The position is where the pivot lands. With the default pivot (0, 0) the rectangle
        // therefore reaches from the position to the position plus (100, 50).
        rect->PlaceAtWorldPosition(position);
        return Managed<VelmoEngine_RectTransform>(rect);
    }
    static UI::RectTransform& Native(VelmoEngine_RectTransform* rect)
    {
        // The result is dereferenced at once, so the wrapper must belong to a native transform
        // that is still alive.
        return *static_cast<UI::RectTransform*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(rect)));
    }
    // A child of the parent's transform with the anchors, anchored position, size delta and pivot.
    VelmoEngine_RectTransform* NewChild(VelmoEngine_RectTransform* parent, Vector2f anchorMin, Vector2f anchorMax, Vector2f position, Vector2f size,
                                        Vector2f pivot)
    {
        // The child is not added to gameObjects, because it is destroyed together with its
        // parent's hierarchy.
        GameObject* go = CreateGameObject("Child", "RectTransform", nullptr);
        auto* rect = static_cast<UI::RectTransform*>(go->GetTransformComponent());
        rect->SetParent(&Native(parent), Transform::kLocalPositionStays);
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        rect->SetPivot(pivot);
        return Managed<VelmoEngine_RectTransform>(rect);
    }
    static ManagedArrayHeader* NewCorners(int32_t length)
    {
        auto* array = reinterpret_cast<ManagedArrayHeader*>(ScriptingArrayNew(FindEngineClassByName("Vector3"), sizeof(VelmoEngine_Vector3), length));
        // The corners are preset to -7, a value no test expects from a call, so untouched elements
        // can be recognised.
        for (int32_t i = 0; i < length; ++i)
            static_cast<VelmoEngine_Vector3*>(ManagedArrayElements(array))[i] = VelmoEngine_Vector3{-7, -7, -7};
        return array;
    }
    static const VelmoEngine_Vector3* Corners(ManagedArrayHeader* array) { return static_cast<const VelmoEngine_Vector3*>(ManagedArrayElements(array)); }
    // The layout a rect transform's managed properties show.
    struct Layout
    {
        Vector2f anchorMin, anchorMax, position, size, pivot;
    };
    // Returns copies, so a layout taken before a call stays a snapshot of the old state.
    static Layout LayoutOf(VelmoEngine_RectTransform* rect)
    {
        const UI::RectTransform& r = Native(rect);
        return Layout{r.GetAnchorMin(), r.GetAnchorMax(), r.GetAnchoredPosition(), r.GetSizeDelta(), r.GetPivot()};
    }
};

TEST_F(RectTransformUtilityTest, WithoutACameraTheRayStartsBehindTheScreenAndRunsAlongZ)
{
    // With a null camera the screen point is used directly as world x and y, and the start is
    // moved back to z = -100.
    const VelmoEngine_Ray ray = VelmoEngine_RectTransformUtility_ScreenPointToRay(nullptr, VelmoEngine_Vector2{3, 4}, nullptr);
    EXPECT_FLOAT_EQ(ray.m_Origin.x, 3.0f);
    EXPECT_FLOAT_EQ(ray.m_Origin.y, 4.0f);
    EXPECT_FLOAT_EQ(ray.m_Origin.z, -100.0f);
    EXPECT_FLOAT_EQ(ray.m_Direction.z, 1.0f);
}

TEST_F(RectTransformUtilityTest, ScreenPointsMeetTheRectanglesPlane)
{
    // Without a camera one pixel is one world unit, so this rectangle covers x 10 to 110 and y 20
    // to 70, and the point (15, 25) is (5, 5) from its pivot.
    VelmoEngine_RectTransform* rect = NewRect(Vector3f(10, 20, 0));
    VelmoEngine_Vector2 local{-1, -1};
    ASSERT_TRUE(VelmoEngine_RectTransformUtility_ScreenPointToLocalPointInRectangle(rect, VelmoEngine_Vector2{15, 25}, nullptr, &local, nullptr));
    EXPECT_FLOAT_EQ(local.x, 5.0f);
    EXPECT_FLOAT_EQ(local.y, 5.0f);
    // The edge is inside; a null rect contains nothing.
    EXPECT_TRUE(VelmoEngine_RectTransformUtility_RectangleContainsScreenPoint(rect, VelmoEngine_Vector2{110, 70}, nullptr, nullptr));
    // One unit past the right edge at 10 + 100 = 110.
    EXPECT_FALSE(VelmoEngine_RectTransformUtility_RectangleContainsScreenPoint(rect, VelmoEngine_Vector2{111, 70}, nullptr, nullptr));
    EXPECT_FALSE(VelmoEngine_RectTransformUtility_RectangleContainsScreenPoint(nullptr, VelmoEngine_Vector2{15, 25}, nullptr, nullptr));

    // A rectangle behind the ray's start is not met: the result stays zero.
    VelmoEngine_RectTransform* behind = NewRect(Vector3f(10, 20, -200));
    // The preset 7 shows that a miss writes zero to the result and does not leave it alone. The
    // rectangle at z = -200 lies behind the ray's start at z = -100, and the ray only runs
    // forward.
    VelmoEngine_Vector3 world{7, 7, 7};
    EXPECT_FALSE(VelmoEngine_RectTransformUtility_ScreenPointToWorldPlanePoint(behind, VelmoEngine_Vector2{15, 25}, nullptr, &world, nullptr));
    EXPECT_EQ(world.x, 0.0f);
    EXPECT_EQ(world.z, 0.0f);
    EXPECT_FALSE(VelmoEngine_RectTransformUtility_ScreenPointToLocalPointInRectangle(behind, VelmoEngine_Vector2{15, 25}, nullptr, &local, nullptr));
    EXPECT_EQ(local.x, 0.0f);
    // Searching with rfind from position 0 tests for a prefix, so only the exception's class is
    // pinned. Unlike the contains test above, this call does not accept a null rectangle.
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
    // The pivot sits half the size inside the inset edge: -(5 + 100 * 0.5) = -55, negative because
    // it is measured leftward from the right edge.
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchoredPosition(right, nullptr).x, -55.0f);

    VelmoEngine_RectTransform* bottom = NewRect(Vector3f(0, 0, 0), Vector2f(0.5f, 0.25f));
    VelmoEngine_RectTransform_SetInsetAndSizeFromEdge(bottom, VelmoEngine_RectEdge_Bottom, 5, 100, nullptr);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchorMin(bottom, nullptr).y, 0.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_sizeDelta(bottom, nullptr).y, 100.0f);
    // From the bottom the pivot's own share counts, and upward is positive: 5 + 100 * 0.25 = 30.
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_anchoredPosition(bottom, nullptr).y, 30.0f);
    EXPECT_FLOAT_EQ(VelmoEngine_RectTransform_get_sizeDelta(bottom, nullptr).x, 100.0f) << "the other axis is left";
}

TEST_F(RectTransformUtilityTest, CornersGoCounterClockwiseFromTheLowerLeftAndAShortArrayIsRefused)
{
    // Size 30 x 40 with its pivot placed so that the rectangle is (10, 20, 30, 40).
    VelmoEngine_RectTransform* rect = NewRect(Vector3f(100, 0, 0), Vector2f(-1.0f / 3.0f, -0.5f));
    // The lower left corner is minus the pivot times the size: x 1/3 * 30 = 10 and y 0.5 * 40 =
    // 20. The size is changed after placing, which leaves the pivot at world x 100.
    Native(rect).SetSizeDelta(Vector2f(30, 40));
    // One element more than the four corners, to show that a longer array is accepted and its tail
    // is kept.
    ManagedArrayHeader* corners = NewCorners(5);
    VelmoEngine_RectTransform_GetLocalCornerPoints(rect, corners, nullptr);
    // The order is lower left, upper left, upper right, lower right; callers index the corners by
    // it.
    const float expected[4][2] = {{10, 20}, {10, 60}, {40, 60}, {40, 20}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(Corners(corners)[i].x, expected[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(Corners(corners)[i].y, expected[i][1]) << "corner " << i;
        EXPECT_EQ(Corners(corners)[i].z, 0.0f);
    }
    EXPECT_EQ(Corners(corners)[4].x, -7.0f) << "the fifth element is kept";

    VelmoEngine_RectTransform_GetWorldCornerPoints(rect, corners, nullptr);
    // World corners are the local ones moved by the position: 100 + 10 = 110 in x, while y stays
    // as it is.
    EXPECT_FLOAT_EQ(Corners(corners)[0].x, 110.0f);
    EXPECT_FLOAT_EQ(Corners(corners)[2].y, 60.0f);

    CapturedLog log;
    ManagedArrayHeader* shortArray = NewCorners(3);
    VelmoEngine_RectTransform_GetLocalCornerPoints(rect, shortArray, nullptr);
    VelmoEngine_RectTransform_GetWorldCornerPoints(rect, shortArray, nullptr);
    VelmoEngine_RectTransform_GetWorldCornerPoints(rect, nullptr, nullptr);
    // Each of the three bad calls logs one error and returns; none of them raises, unlike an
    // invalid axis or a null stream list.
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].type, LogType_Error);
    EXPECT_EQ(log.entries[0].message, "Calling GetLocalCornerPoints with an array that is null or has less than 4 elements.");
    EXPECT_EQ(log.entries[2].message, "Calling GetWorldCornerPoints with an array that is null or has less than 4 elements.");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Corners(shortArray)[i].x, -7.0f) << "nothing is written";
}

TEST_F(RectTransformUtilityTest, AnOffsetMovesOneCornerAndKeepsTheOther)
{
    // A corner's offset from its anchor: the lower left one is the position less the pivot's share of the size, the
    // upper right one the position plus the rest.
    auto offsets = [](const Layout& l) {
        // For the first case, position (3, 4), size (20, 10) and pivot (0.5, 0.5) give a lower
        // left offset of (-7, -1) and an upper right one of (13, 9).
        return std::pair{l.position - Scale(l.size, l.pivot), l.position + Scale(l.size, Vector2f(1, 1) - l.pivot)};
    };
    VelmoEngine_RectTransform* parent = NewRect(Vector3f(0, 0, 0));
    struct Case
    {
        // Tells which of the two setters the case calls; the value is the new offset of that
        // corner.
        bool min;
        Vector2f value, pivot;
    } cases[] = {{true, Vector2f(5, 6), Vector2f(0.5f, 0.5f)}, {true, Vector2f(-30, 2), Vector2f(0, 1)},
                 {false, Vector2f(70, 40), Vector2f(0.25f, 0.75f)}, {false, Vector2f(-10, -20), Vector2f(1, 0)}};
    for (const Case& c : cases)
    {
        VelmoEngine_RectTransform* rect = NewChild(parent, Vector2f(0.2f, 0.2f), Vector2f(0.6f, 0.8f), Vector2f(3, 4), Vector2f(20, 10), c.pivot);
        const auto [minBefore, maxBefore] = offsets(LayoutOf(rect));
        // In the first case the lower left corner moves to (5, 6) while (13, 9) stays, so the size
        // becomes (8, 3) and the position (9, 7.5).
        if (c.min)
            VelmoEngine_RectTransform_set_minOffset(rect, VelmoEngine_Vector2{c.value.x, c.value.y}, nullptr);
        else
            VelmoEngine_RectTransform_set_maxOffset(rect, VelmoEngine_Vector2{c.value.x, c.value.y}, nullptr);
        const Layout after = LayoutOf(rect);
        const auto [minAfter, maxAfter] = offsets(after);
        // The last case moves the upper right corner to y = -20, below the lower left one at y =
        // 4. Both corners must still come out as asked, which means a height of -24 and no
        // clamping at zero.
        const Vector2f moved = c.min ? minAfter : maxAfter;
        const Vector2f kept = c.min ? maxAfter : minAfter;
        const Vector2f keptBefore = c.min ? maxBefore : minBefore;
        EXPECT_NEAR(moved.x, c.value.x, 1e-4f) << (c.min ? "min" : "max") << " offset " << c.value.x;
        EXPECT_NEAR(moved.y, c.value.y, 1e-4f);
        EXPECT_NEAR(kept.x, keptBefore.x, 1e-4f) << "the other corner stays";
        EXPECT_NEAR(kept.y, keptBefore.y, 1e-4f);
        // The setters may change only position and size; pivot and anchors are the frame the
        // offsets are measured in.
        EXPECT_EQ(after.pivot, c.pivot);
        EXPECT_EQ(after.anchorMin, Vector2f(0.2f, 0.2f));
    }
}

TEST_F(RectTransformUtilityTest, SizeKeepingAnchorsTakesTheParentsShareOff)
{
    VelmoEngine_RectTransform* parent = NewRect(Vector3f(0, 0, 0));   // 100 x 50
    // The anchors span half of the parent's width and all of its height, so the parent contributes
    // 50 in x and 50 in y.
    VelmoEngine_RectTransform* rect = NewChild(parent, Vector2f(0.25f, 0), Vector2f(0.75f, 1), Vector2f(0, 0), Vector2f(0, 0), Vector2f(0.5f, 0.5f));
    // The size delta is the wanted size less the anchors' share: 150 - 50 = 100.
    VelmoEngine_RectTransform_SetSizeKeepingAnchors(rect, VelmoEngine_RectAxis_Horizontal, 150, nullptr);
    EXPECT_FLOAT_EQ(Native(rect).GetSizeDelta().x, 100.0f);
    EXPECT_FLOAT_EQ(Native(rect).ComputedRect().width, 150.0f);
    VelmoEngine_RectTransform_SetSizeKeepingAnchors(rect, VelmoEngine_RectAxis_Vertical, 20, nullptr);
    // 20 - 50 = -30: a negative size delta is normal for a rectangle smaller than its anchor span.
    EXPECT_FLOAT_EQ(Native(rect).GetSizeDelta().y, -30.0f);
    EXPECT_FLOAT_EQ(Native(rect).ComputedRect().height, 20.0f);
    const VelmoEngine_Vector2 parentSize = VelmoEngine_RectTransform_GetParentRectSize(rect, nullptr);
    EXPECT_FLOAT_EQ(parentSize.x, 100.0f);
    EXPECT_FLOAT_EQ(parentSize.y, 50.0f);

    // Under a plain transform the parent counts as no size: the size delta is the size.
    VelmoEngine_RectTransform* root = NewRect(Vector3f(0, 0, 0));
    GameObject* plain = CreateGameObject("Plain", "Transform", nullptr);
    gameObjects.push_back(plain);
    Native(root).SetParent(static_cast<Transform*>(plain->GetTransformComponent()));
    // Fully stretched anchors would take off the parent's whole size if it had one. With a parent
    // size of 0 nothing is taken off, so 40 stays 40.
    Native(root).SetAnchorMin(Vector2f(0, 0));
    Native(root).SetAnchorMax(Vector2f(1, 1));
    EXPECT_EQ(VelmoEngine_RectTransform_GetParentRectSize(root, nullptr).x, 0.0f);
    VelmoEngine_RectTransform_SetSizeKeepingAnchors(root, VelmoEngine_RectAxis_Horizontal, 40, nullptr);
    EXPECT_FLOAT_EQ(Native(root).GetSizeDelta().x, 40.0f);

    // The axis is used as a component index, and 2 is the first value outside a two-component
    // vector. The call raises before it writes, so the height delta from above is still there.
    EXPECT_EQ(Raised([&] { VelmoEngine_RectTransform_SetSizeKeepingAnchors(rect, static_cast<VelmoEngine_RectAxis>(2), 10, nullptr); }),
              "IndexOutOfRangeException: Invalid Vector2 index!");
    EXPECT_FLOAT_EQ(Native(rect).GetSizeDelta().y, -30.0f) << "nothing written";
}

TEST_F(RectTransformUtilityTest, MirroringKeepingPositionTurnsOnlyThePivotWhileChildrenMirrorWhole)
{
    VelmoEngine_RectTransform* rect = NewRect(Vector3f(0, 0, 0), Vector2f(0.25f, 0.5f));
    Native(rect).SetAnchorMin(Vector2f(0.1f, 0.2f));
    Native(rect).SetAnchorMax(Vector2f(0.3f, 0.4f));
    Native(rect).SetAnchoredPosition(Vector2f(5, 7));
    // The child starts with the same pivot, anchors and position as its parent, so the different
    // results come from the keep flag, which applies only to the rectangle passed in.
    VelmoEngine_RectTransform* child = NewChild(rect, Vector2f(0.1f, 0.2f), Vector2f(0.3f, 0.4f), Vector2f(5, 7), Vector2f(10, 10), Vector2f(0.25f, 0.5f));
    VelmoEngine_RectTransform* grandchild = NewChild(child, Vector2f(0, 0), Vector2f(0, 1), Vector2f(2, 3), Vector2f(4, 4), Vector2f(0, 0));

    // The first flag keeps the rectangle's own placement, the second carries the mirroring on to
    // its descendants.
    VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis(rect, 0, true, true, nullptr);
    const Layout own = LayoutOf(rect);
    EXPECT_FLOAT_EQ(own.pivot.x, 0.75f);
    EXPECT_FLOAT_EQ(own.pivot.y, 0.5f);
    EXPECT_FLOAT_EQ(own.anchorMin.x, 0.1f) << "kept";
    EXPECT_FLOAT_EQ(own.position.x, 5.0f) << "kept";

    const Layout mirrored = LayoutOf(child);
    EXPECT_FLOAT_EQ(mirrored.pivot.x, 0.75f);
    EXPECT_FLOAT_EQ(mirrored.position.x, -5.0f);
    // Mirroring takes each anchor from 1 and exchanges the two: the new minimum is 1 - 0.3 = 0.7
    // and the new maximum 1 - 0.1 = 0.9. Without the exchange the minimum would end up above the
    // maximum.
    EXPECT_FLOAT_EQ(mirrored.anchorMin.x, 0.7f);
    EXPECT_FLOAT_EQ(mirrored.anchorMax.x, 0.9f);
    EXPECT_FLOAT_EQ(mirrored.anchorMin.y, 0.2f) << "the other axis is left";
    EXPECT_FLOAT_EQ(mirrored.position.y, 7.0f);
    const Layout deeper = LayoutOf(grandchild);
    // The grandchild was anchored to the left edge, with both anchors at 0, and ends on the right
    // edge, with both at 1. The recursion therefore goes below the direct children.
    EXPECT_FLOAT_EQ(deeper.anchorMin.x, 1.0f);
    EXPECT_FLOAT_EQ(deeper.anchorMax.x, 1.0f);
    EXPECT_FLOAT_EQ(deeper.pivot.x, 1.0f);

    // Not recursive: the children stay; a null rectangle is passed over; an axis other than 0 or 1 raises.
    VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis(rect, 1, false, false, nullptr);
    // Without the keep flag the rectangle's own placement mirrors too: 1 - 0.4 = 0.6 for the
    // anchor, and the position changes sign.
    EXPECT_FLOAT_EQ(LayoutOf(rect).anchorMin.y, 0.6f);
    EXPECT_FLOAT_EQ(LayoutOf(rect).position.y, -7.0f);
    EXPECT_FLOAT_EQ(LayoutOf(child).anchorMin.y, 0.2f);
    VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis(nullptr, 0, false, true, nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_RectTransformUtility_MirrorLayoutOnAxis(rect, 2, false, false, nullptr); }).rfind("IndexOutOfRangeException", 0), 0u);
}

TEST_F(RectTransformUtilityTest, SwappingAxesTransposesPivotAndSizeAndThenThePlacement)
{
    VelmoEngine_RectTransform* rect = NewRect(Vector3f(0, 0, 0), Vector2f(0.25f, 0.5f));
    VelmoEngine_RectTransform* child = NewChild(rect, Vector2f(0.1f, 0.2f), Vector2f(0.3f, 0.4f), Vector2f(5, 7), Vector2f(10, 20), Vector2f(0, 1));
    const Layout before = LayoutOf(rect);
    // As with mirroring, the keep flag spares only the anchors and position of the rectangle
    // passed in, while its children are transposed completely.
    VelmoEngine_RectTransformUtility_SwapLayoutAxes(rect, true, true, nullptr);
    const Layout own = LayoutOf(rect);
    EXPECT_EQ(own.pivot, Vector2f(0.5f, 0.25f));
    // The size starts as 100 x 50 from NewRect, so width and height trade places.
    EXPECT_EQ(own.size, Vector2f(50, 100));
    EXPECT_EQ(own.anchorMin, before.anchorMin) << "kept";
    EXPECT_EQ(own.position, before.position) << "kept";
    const Layout swapped = LayoutOf(child);
    EXPECT_EQ(swapped.pivot, Vector2f(1, 0));
    EXPECT_EQ(swapped.size, Vector2f(20, 10));
    EXPECT_EQ(swapped.position, Vector2f(7, 5));
    // Each anchor swaps its own x and y, so the minimum stays below the maximum and no exchange
    // between the two is needed.
    EXPECT_EQ(swapped.anchorMin, Vector2f(0.2f, 0.1f));
    EXPECT_EQ(swapped.anchorMax, Vector2f(0.4f, 0.3f));
    const VelmoEngine_Vector2 xy = VelmoEngine_RectTransformUtility_SwapXY(VelmoEngine_Vector2{1, 2}, nullptr);
    EXPECT_EQ(xy.x, 2.0f);
    EXPECT_EQ(xy.y, 1.0f);
    // A null rectangle is passed over, so the check here is simply that the call returns.
    VelmoEngine_RectTransformUtility_SwapLayoutAxes(nullptr, false, true, nullptr);
}

TEST_F(RectTransformUtilityTest, TheDefaultVertexIsWhiteAndFacesTheCamera)
{
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_UIVertex_StaticFields>(FindEngineClassByName("UIVertex"));
    const VelmoEngine_Color32 white = statics->whiteColor;
    // The bytes are promoted to int before adding, so nothing wraps, and the sum 1020 can only be
    // reached if all four are 255.
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4 * 255);
    const VelmoEngine_UIVertex& v = statics->defaultVertex;
    EXPECT_EQ(v.normal.x, 0.0f);
    // The normal points along -z, toward a viewer who looks along +z; the native default used by
    // the splitting test is the same.
    EXPECT_EQ(v.normal.z, -1.0f);
    EXPECT_EQ(v.tangent.x, 1.0f);
    EXPECT_EQ(v.tangent.w, -1.0f);
    EXPECT_EQ(statics->defaultTangent.w, -1.0f);
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.a, 255);
    EXPECT_EQ(v.position.x + v.position.y + v.position.z, 0.0f);
    EXPECT_EQ(v.uv0.x + v.uv1.y + v.uv2.x + v.uv3.y, 0.0f);
}

TEST_F(RectTransformUtilityTest, TheProfilerCallsTakeTheirArgumentsAndDoNothing)
{
    // The log is captured before the first call so that a message from any of the three would be
    // seen. The marker gets a null name and a null object and has to accept both.
    CapturedLog log;
    VelmoEngine_UISystemProfilerApi_BeginSample(VelmoEngine_UISystemProfilerApi_SampleType_Layout, nullptr);
    VelmoEngine_UISystemProfilerApi_AddMarker(nullptr, nullptr, nullptr);
    VelmoEngine_UISystemProfilerApi_EndSample(VelmoEngine_UISystemProfilerApi_SampleType_Render, nullptr);
    EXPECT_TRUE(log.entries.empty());
}
}  // namespace
