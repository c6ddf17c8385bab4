// The managed Mesh class's internal calls, through the generated wrappers: creation, channels and indices between
// managed arrays and the engine mesh, the access messages, and refused arguments.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"
#include "BindingsTests.gen.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/Mesh/Bindings/MeshBindings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// Registered before the runtime starts, as the player does.
const bool kMeshBindingsInstalled = InstallMeshBindings();

// Drives the managed Mesh class through its generated wrappers and checks the engine mesh behind
// it. A test makes the pair with NewMesh, reaches the engine side through MeshOf, passes values in
// with ArrayOf or ListOf and copies results out with Elements. Refused calls are checked as
// exception text through Raised, or as log entries through CapturedLog when the engine only
// reports. The meshes made are kept in a list until TearDown destroys them.
class MeshBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        // The flag is set during static initialisation, before a fixture exists. A failed ASSERT
        // returns from SetUp at once, so the base setup is not started without the bindings.
        ASSERT_TRUE(kMeshBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
    }
    void TearDown() override
    {
        for (Mesh* mesh : made)
            DestroyObjectChecked(mesh, false);
    }

    // The managed object is allocated first and Internal_Create then gives it its engine mesh, so
    // MeshOf is asked only after that call. The engine mesh is noted in made for TearDown.
    VelmoEngine_Mesh* NewMesh()
    {
        auto* managed = reinterpret_cast<VelmoEngine_Mesh*>(ScriptingObjectNew(FindEngineClassByName("Mesh")));
        VelmoEngine_Mesh_Internal_Create(managed, nullptr);
        made.push_back(MeshOf(managed));
        return managed;
    }
    // The downcast to Mesh is unchecked: pass only the managed object of a mesh.
    static Mesh* MeshOf(VelmoEngine_Mesh* managed) { return static_cast<Mesh*>(static_cast<Object*>(ScriptingObjectToNative(&managed->object))); }

    // Copies the values as raw bytes, so T must have exactly the layout of the managed element
    // named by className. A wrong pairing is not noticed here, and one test uses that freedom to
    // pass elements of another class.
    template<class T>
    static System_Array* ArrayOf(const char* className, const std::vector<T>& values)
    {
        // Int32 lives in the core library; the other names are looked up among the engine's
        // classes.
        ScriptingClassPtr klass = std::strcmp(className, "Int32") == 0 ? FindClassInAssembly("mscorlib.dll", "System", "Int32")
                                                                       : FindEngineClassByName(className);
        ScriptingArrayPtr result = ScriptingArrayNew(klass, sizeof(T), int64_t(values.size()));
        // An empty vector may have a null data pointer and the new array has no element 0 to
        // address, so nothing is copied and the zero-length array is returned.
        if (!values.empty())
            std::memcpy(ScriptingArrayElementAddress(result, 0, sizeof(T)), values.data(), values.size() * sizeof(T));
        return reinterpret_cast<System_Array*>(result);
    }
    // A list of the test assembly's kind (1 Vector3, 2 Color32, 3 Vector2, 4 Vector4, 5 int32) holding the values.
    template<class List, class T>
    static List* ListOf(int kind, const char* className, const std::vector<T>& values)
    {
        // The kind and className must name the same element type, because the item array is
        // replaced without a check.
        auto* list = reinterpret_cast<List*>(BindingsTests_ChannelLists_NewList(kind, nullptr));
        list->_items = reinterpret_cast<ManagedArrayHeader*>(ArrayOf(className, values));
        // Replacing the items does not change the list's own count, so it is written by hand. A
        // test may lower it afterwards to make the list shorter than its item array.
        list->_size = int32_t(values.size());
        return list;
    }
    // Copies the elements into a vector, so they can be compared after further calls on the mesh.
    // The stride is sizeof(T): T must be as large as the array's own elements.
    template<class T>
    static std::vector<T> Elements(System_Array* array)
    {
        auto* header = reinterpret_cast<ScriptingArrayPtr>(array);
        const T* first = static_cast<const T*>(ScriptingArrayElementAddress(header, 0, sizeof(T)));
        return std::vector<T>(first, first + ScriptingArrayLength(header));
    }

    // The engine meshes of this test, each entered once by NewMesh and destroyed once by TearDown.
    std::vector<Mesh*> made;
};

// Three floats in a row, the form in which Vector3 elements are copied in and out. The comparison
// is exact, which suits values that are only stored and returned.
struct MeshV3
{
    float x, y, z;
    bool operator==(const MeshV3& o) const { return x == o.x && y == o.y && z == o.z; }
};
// Four bytes per colour, copied as Color32 elements. There is no comparison operator, so tests
// check single members.
struct C32
{
    uint8_t r, g, b, a;
};
// The same colour as four floats, which is how the colour channel reads back when the float type
// is asked for.
struct CF
{
    float r, g, b, a;
};

const auto kVertex = VelmoEngine_Mesh_InternalShaderChannel_Vertex;
// The channel says where data goes and the channel type says in which form it is passed: kColor is
// the colour channel, kColorType the byte form of its values.
const auto kColor = VelmoEngine_Mesh_InternalShaderChannel_Color;
const auto kFloat = VelmoEngine_Mesh_InternalVertexChannelType_Float;
const auto kColorType = VelmoEngine_Mesh_InternalVertexChannelType_Color;

// Sends plain arrays in and reads them back in the same and in another element form, then covers
// the answers for things that are not there: an unknown channel, a submesh past the end, a null
// list.
TEST_F(MeshBindingsTest, ManagedArraysReachTheMeshAndComeBackInTheirElementForm)
{
    VelmoEngine_Mesh* managed = NewMesh();
    Mesh* mesh = MeshOf(managed);
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh->GetInstanceID(), 0);
    EXPECT_TRUE(VelmoEngine_Mesh_get_canAccess(managed, nullptr));

    // The fourth position differs from the first three, so reading past the count of 3 would show
    // in the vertex count and in the array read back.
    const std::vector<MeshV3> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    // Only the count the caller names is read.
    VelmoEngine_Mesh_SetArrayForChannelImpl(managed, kVertex, kFloat, 3, ArrayOf("Vector3", positions), 3, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_EQ(Elements<MeshV3>(VelmoEngine_Mesh_GetAllocArrayFromChannelImpl(managed, kVertex, kFloat, 3, nullptr)),
              std::vector<MeshV3>(positions.begin(), positions.begin() + 3));

    // The value -1 lies outside the named channels and is answered with false, not with an
    // exception.
    EXPECT_FALSE(VelmoEngine_Mesh_HasChannel(managed, VelmoEngine_Mesh_InternalShaderChannel(-1), nullptr));
    EXPECT_FALSE(VelmoEngine_Mesh_HasChannel(managed, kColor, nullptr));
    VelmoEngine_Mesh_SetArrayForChannelImpl(managed, kColor, kColorType, 4, ArrayOf("Color32", std::vector<C32>{{255, 0, 128, 255}, {0, 0, 0, 0}, {1, 2, 3, 4}}),
                                            3, nullptr);
    EXPECT_TRUE(VelmoEngine_Mesh_HasChannel(managed, kColor, nullptr));
    // Colours stored as bytes are scaled to 0..1 when read as floats: 255 gives 1.0 and 128 gives
    // 128 / 255, about 0.502.
    const std::vector<CF> colors = Elements<CF>(VelmoEngine_Mesh_GetAllocArrayFromChannelImpl(managed, kColor, kFloat, 4, nullptr));
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_FLOAT_EQ(colors[0].r, 1.0f);
    EXPECT_FLOAT_EQ(colors[0].b, 128.0f / 255.0f);
    // Read in byte form the colours come back unscaled, so the third one still has alpha 4.
    const std::vector<C32> bytes = Elements<C32>(VelmoEngine_Mesh_GetAllocArrayFromChannelImpl(managed, kColor, kColorType, 4, nullptr));
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[2].a, 4);
    // A texture-coordinate channel has no five-component form.
    EXPECT_EQ(VelmoEngine_Mesh_GetAllocArrayFromChannelImpl(managed, VelmoEngine_Mesh_InternalShaderChannel_TexCoord0, kFloat, 5, nullptr), nullptr);

    // Submesh -1 on three submeshes leaves one holding the new triangles.
    mesh->ResizeSubMeshes(3, true);
    VelmoEngine_Mesh_SetTrianglesImpl(managed, -1, ArrayOf("Int32", std::vector<int32_t>{0, 1, 2}), 3, true, nullptr);
    EXPECT_EQ(VelmoEngine_Mesh_get_subMeshCount(managed, nullptr), 1);
    EXPECT_EQ(Elements<int32_t>(reinterpret_cast<System_Array*>(VelmoEngine_Mesh_GetIndicesImpl(managed, 0, nullptr))),
              (std::vector<int32_t>{0, 1, 2}));
    // One submesh is left, so index 7 is past the end and yields an empty array, not null.
    EXPECT_EQ(ScriptingArrayLength(VelmoEngine_Mesh_GetIndicesImpl(managed, 7, nullptr)), 0);
    EXPECT_EQ(VelmoEngine_Mesh_ExtractArrayFromList(nullptr, nullptr), nullptr);

    VelmoEngine_Mesh_Clear(managed, false, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
}

// Runs each refused call on one shared mesh and compares the whole exception text. The mesh starts
// without vertices, so a count of 0 after each case shows that a refused array was not stored in
// part.
TEST_F(MeshBindingsTest, RefusedArgumentsRaiseAndLeaveTheMeshAsItWas)
{
    VelmoEngine_Mesh* managed = NewMesh();
    Mesh* mesh = MeshOf(managed);
    const std::vector<MeshV3> two = {{1, 2, 3}, {4, 5, 6}};
    struct Case
    {
        const char* what;
        // The calls capture the locals above by reference, so the table must not outlive this test
        // body.
        std::function<void()> call;
        const char* raised;
    };
    // The sizes decide the cases: two positions against a count of 3, and 4-byte Color32 elements
    // where three floats need 12 bytes. In the last case the count of 2 is no whole triangle
    // either, but the element type is what gets reported.
    const Case cases[] = {
        {"null receiver", [&] { VelmoEngine_Mesh_Clear(nullptr, false, nullptr); }, "NullReferenceException: Object reference not set to an instance of an object."},
        {"count past the array",
         [&] { VelmoEngine_Mesh_SetArrayForChannelImpl(managed, kVertex, kFloat, 3, ArrayOf("Vector3", two), 3, nullptr); },
         "ArgumentException: Array size 3 is larger than the array passed (2)."},
        {"negative count",
         [&] { VelmoEngine_Mesh_SetArrayForChannelImpl(managed, kVertex, kFloat, 3, ArrayOf("Vector3", two), -1, nullptr); },
         "ArgumentException: Array size can't be negative."},
        {"elements too small",
         [&] { VelmoEngine_Mesh_SetArrayForChannelImpl(managed, kVertex, kFloat, 3, ArrayOf("Color32", std::vector<C32>(2)), 2, nullptr); },
         "ArgumentException: The array's elements are smaller than mesh channel 0 needs."},
        {"triangles of another type",
         [&] { VelmoEngine_Mesh_SetTrianglesImpl(managed, 0, ArrayOf("Vector3", two), 2, true, nullptr); },
         "ArgumentException: Triangles must be an array of Int32."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Raised(c.call), c.raised);
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
    }
}

// Each call below logs one error, so entry i belongs to call i and the order of the calls matters
// to the checks.
TEST_F(MeshBindingsTest, AccessMessagesNameTheChannelAndTheMesh)
{
    VelmoEngine_Mesh* managed = NewMesh();
    Mesh* mesh = MeshOf(managed);
    mesh->SetObjectName("grid");
    mesh->SetIsReadable(false);
    // Capturing starts once the mesh is named and made unreadable, so the entries hold only what
    // the calls below report.
    CapturedLog log;
    VelmoEngine_Mesh_PrintErrorCantAccessMesh(managed, VelmoEngine_Mesh_InternalShaderChannel_Normal, nullptr);
    VelmoEngine_Mesh_PrintErrorCantAccessMeshForIndices(managed, nullptr);
    VelmoEngine_Mesh_PrintErrorBadSubmeshIndexTriangles(managed, nullptr);
    // A null receiver is accepted here: the message is still logged, and its entry carries
    // instance id 0 because there is no mesh to point to.
    VelmoEngine_Mesh_PrintErrorBadSubmeshIndexIndices(nullptr, nullptr);
    VelmoEngine_Mesh_RecalculateBounds(managed, nullptr);
    EXPECT_FALSE(VelmoEngine_Mesh_get_canAccess(managed, nullptr));
    // ASSERT, because entries 0 to 4 are indexed below.
    ASSERT_EQ(log.entries.size(), 5u);
    EXPECT_EQ(log.entries[0].message, "Not allowed to access normals on mesh 'grid' (isReadable is false; Read/Write must be enabled in import settings)");
    EXPECT_EQ(log.entries[1].message,
              "Not allowed to access triangles/indices on mesh 'grid' (isReadable is false; Read/Write must be enabled in import settings)");
    EXPECT_EQ(log.entries[2].message, "Failed getting triangles. Submesh index is out of bounds.");
    EXPECT_EQ(log.entries[2].instanceID, mesh->GetInstanceID());
    EXPECT_EQ(log.entries[3].message, "Failed getting indices. Submesh index is out of bounds.");
    EXPECT_EQ(log.entries[3].instanceID, 0);
    EXPECT_EQ(log.entries[4].message, "Not allowed to call RecalculateBounds() on mesh 'grid'");
    // The error bits are tested through the mask, so an entry may carry other mode bits as well.
    for (const auto& entry : log.entries)
        EXPECT_EQ(entry.mode & kLogModeError, kLogModeError);
}

// Goes through the overloads taking managed lists and reads back through the matching properties,
// then clears the channels with null lists.
TEST_F(MeshBindingsTest, ListFormsSetTheirCountOfElementsAndTheChannelsReadBack)
{
    VelmoEngine_Mesh* managed = NewMesh();
    Mesh* mesh = MeshOf(managed);
    // The item array is longer than the list: only the count is set.
    auto* positions = ListOf<System_Collections_Generic_List_1_VelmoEngine_Vector3>(1, "Vector3", std::vector<MeshV3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}});
    positions->_size = 3;
    VelmoEngine_Mesh_SetVertices(managed, positions, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_EQ(Elements<MeshV3>(reinterpret_cast<System_Array*>(VelmoEngine_Mesh_get_vertices(managed, nullptr))),
              (std::vector<MeshV3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));

    VelmoEngine_Mesh_SetColors(managed, ListOf<System_Collections_Generic_List_1_VelmoEngine_Color32>(2, "Color32", std::vector<C32>{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}),
                               nullptr);
    const std::vector<C32> colors = Elements<C32>(reinterpret_cast<System_Array*>(VelmoEngine_Mesh_get_colors32(managed, nullptr)));
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[2].r, 9);

    struct V2
    {
        float x, y;
    };
    auto* uvs = ListOf<System_Collections_Generic_List_1_VelmoEngine_Vector2>(3, "Vector2", std::vector<V2>{{0.5f, 0.25f}, {1, 1}, {0, 1}});
    CapturedLog log;
    // The two indices lie just outside 0..3, and each logs one error without raising.
    for (int32_t index : {-1, 4})
        VelmoEngine_Mesh_SetUVs(managed, index, uvs, nullptr);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].message, "The uv index must be 0, 1, 2 or 3.");
    // Channels 0 and 3 are checked because clamping would have moved -1 to 0 and 4 to 3.
    EXPECT_FALSE(VelmoEngine_Mesh_HasChannel(managed, VelmoEngine_Mesh_InternalShaderChannel_TexCoord0, nullptr));
    EXPECT_FALSE(VelmoEngine_Mesh_HasChannel(managed, VelmoEngine_Mesh_InternalShaderChannel_TexCoord3, nullptr));
    VelmoEngine_Mesh_SetUVs(managed, 0, uvs, nullptr);
    const std::vector<V2> read = Elements<V2>(reinterpret_cast<System_Array*>(VelmoEngine_Mesh_get_uv(managed, nullptr)));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_FLOAT_EQ(read[0].y, 0.25f);

    VelmoEngine_Mesh_SetTriangles_1(managed, ListOf<System_Collections_Generic_List_1_Int32>(5, "Int32", std::vector<int32_t>{2, 1, 0}), 0, nullptr);
    EXPECT_EQ(Elements<int32_t>(reinterpret_cast<System_Array*>(VelmoEngine_Mesh_GetIndicesImpl(managed, 0, nullptr))), (std::vector<int32_t>{2, 1, 0}));

    // A null list clears the channel (the triangles first, which refer to the vertices).
    VelmoEngine_Mesh_SetNormals(managed, nullptr, nullptr);
    EXPECT_FALSE(VelmoEngine_Mesh_HasChannel(managed, VelmoEngine_Mesh_InternalShaderChannel_Normal, nullptr));
    VelmoEngine_Mesh_SetTriangles_1(managed, nullptr, 0, nullptr);
    EXPECT_EQ(ScriptingArrayLength(VelmoEngine_Mesh_GetIndicesImpl(managed, 0, nullptr)), 0);
    VelmoEngine_Mesh_SetVertices(managed, nullptr, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
}

// Reads one channel through the typed getter in forms that fit and forms that do not. The results
// to tell apart are null for an impossible dimension, an empty array for an absent or unreadable
// channel, and an exception for an array of another class.
TEST_F(MeshBindingsTest, ChannelArraysOfAnotherFormAnAbsentChannelOrAnUnreadableMesh)
{
    VelmoEngine_Mesh* managed = NewMesh();
    Mesh* mesh = MeshOf(managed);
    mesh->SetObjectName("grid");
    VelmoEngine_Mesh_SetVertices(managed, ListOf<System_Collections_Generic_List_1_VelmoEngine_Vector3>(1, "Vector3", std::vector<MeshV3>{{1, 2, 3}, {4, 5, 6}}), nullptr);
    // The generic getter needs a method record that fixes its element type; the one get_vertices
    // uses is for Vector3.
    const VmMethodRecord* asVector3 = VelmoEngine_Mesh_get_vertices_Uses().Mesh_GetAllocArrayFromChannel_VelmoEngine_Vector3;
    const auto read = [&](VelmoEngine_Mesh_InternalShaderChannel channel, int32_t dim) {
        return VelmoEngine_Mesh_GetAllocArrayFromChannel_Vector3(managed, channel, kFloat, dim, asVector3);
    };
    EXPECT_EQ(read(kVertex, 5), nullptr) << "no five-component form";
    EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(read(VelmoEngine_Mesh_InternalShaderChannel_Normal, 3))), 0) << "absent channel";
    // Two components make a Vector2 array, which fails the cast to Vector3[]. Finding the name at
    // position 0 is a prefix test, so the rest of the message is left open.
    EXPECT_EQ(Raised([&] { read(kVertex, 2); }).rfind("InvalidCastException", 0), 0u) << "a Vector2 array is no Vector3[]";
    EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(read(kVertex, 3))), 2);

    mesh->SetIsReadable(false);
    CapturedLog log;
    // On an unreadable mesh the getter logs one error and returns an empty array, so callers need
    // no null check for this case.
    ManagedArrayHeader* unreadable = read(kVertex, 3);
    ASSERT_NE(unreadable, nullptr);
    EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(unreadable)), 0);
    // On a readable mesh a null list clears the vertices. Here it logs the second error and both
    // vertices stay.
    VelmoEngine_Mesh_SetVertices(managed, nullptr, nullptr);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].message, "Not allowed to access vertices on mesh 'grid' (isReadable is false; Read/Write must be enabled in import settings)");
    EXPECT_EQ(mesh->GetVertexCount(), 2u) << "an unreadable mesh keeps its vertices";
}
}  // namespace
