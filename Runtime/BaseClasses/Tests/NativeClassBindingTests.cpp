#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Calls;

// A class module of the test: binds itself from a static initialiser, as engine classes do.
class BoundCamera : public Object
{
    VELMO_NATIVE_CLASS(BoundCamera)

    BoundCamera(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    static void InitializeClass() { s_Calls.push_back("init camera"); }
    static void CleanupClass() { s_Calls.push_back("cleanup camera"); }
};
}  // namespace

VELMO_DEFINE_NATIVE_CLASS(BoundCamera, 20, &ProduceNativeObject<BoundCamera>, &BoundCamera::InitializeClass, nullptr, &BoundCamera::CleanupClass)

TEST(NativeClassBinding, BoundClassesRegisterTheirOwnRecordsWithoutMovingAnyIndex)
{
    // Bindings last for the process, as a static initialiser's do: a later run of the case finds its own.
    static TypeRecord textMesh, renderer;
    static const bool textMeshBound = BindNativeClass(102, NativeClassBinding{&textMesh, nullptr, 64, nullptr, nullptr, nullptr});
    // Renderer is abstract: a bound factory does not make it instantiable.
    static const bool rendererBound =
        BindNativeClass(25, NativeClassBinding{&renderer, &ProduceNativeObject<BoundCamera>, 64, nullptr, nullptr, nullptr});
    ASSERT_TRUE(textMeshBound);
    ASSERT_TRUE(rendererBound);
    {
        RecordedLogEntries log;
        TypeRecord other;
        EXPECT_FALSE(BindNativeClass(102, NativeClassBinding{&other, nullptr, 0, nullptr, nullptr, nullptr}));
        // Bound by the object model's own class.
        EXPECT_FALSE(BindNativeClass(2, NativeClassBinding{&other, nullptr, 0, nullptr, nullptr, nullptr}));
        EXPECT_FALSE(BindNativeClass(7, NativeClassBinding{&other, nullptr, 0, nullptr, nullptr, nullptr}));
        EXPECT_FALSE(BindNativeClass(4, NativeClassBinding{nullptr, nullptr, 0, nullptr, nullptr, nullptr}));
        EXPECT_EQ(log.Count(), 4u);
    }

    InitializeObjectModule();
    RegisterNativeClassList();
    TypeRegistry::Get()->InitializeRuntimeTypeIndices();

    const TypeRecord* camera = FindTypeByName("Camera");
    EXPECT_EQ(camera, BoundCamera::GetTypeRecordStatic());
    EXPECT_EQ(FindTypeByClassID(20), camera);
    EXPECT_EQ(FindTypeByName("NamedObject"), NamedObject::GetTypeRecordStatic());
    EXPECT_EQ(FindTypeByName("TextMesh"), &textMesh);
    EXPECT_STREQ(textMesh.className, "TextMesh");
    EXPECT_STREQ(textMesh.classNamespace, "TextRenderingPrivate");
    EXPECT_EQ(textMesh.size, 64);
    EXPECT_EQ(textMesh.base, Velmo::Component::GetTypeRecordStatic());
    EXPECT_EQ(FindTypeByName("SpriteRenderer")->base, &renderer);
    EXPECT_EQ(renderer.base, Velmo::Component::GetTypeRecordStatic());
    EXPECT_EQ(camera->base, Behaviour::GetTypeRecordStatic());
    EXPECT_TRUE(camera->isSealed);
    EXPECT_EQ(camera->size, static_cast<int32_t>(sizeof(BoundCamera)));

    struct Case
    {
        const char* name;
        uint32_t index, descendants;
    };
    const Case cases[] = {{"Object", 0, 100}, {"Component", 2, 40}, {"Behaviour", 3, 22}, {"Transform", 40, 2}, {"NamedObject", 43, 30}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindTypeByName(c.name)->runtimeTypeIndex, c.index) << c.name;
        EXPECT_EQ(FindTypeByName(c.name)->descendantCount, c.descendants) << c.name;
    }

    Object* made = Object::Produce(camera, 0, kMemBaseObject, ObjectCreationMode::Register);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Is<BoundCamera>());
    EXPECT_TRUE(made->Is<Behaviour>());
    DeleteObjectNow(made);
    EXPECT_EQ(Object::Produce(&renderer, 0, kMemBaseObject, ObjectCreationMode::Register), nullptr);

    s_Calls.clear();
    TypeRegistry::Get()->CallInitializeCallbacks();
    TypeRegistry::Get()->CallCleanupCallbacks();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"init camera", "cleanup camera"}));
    CleanupObjectModule();
}
