// VelmoEngine.Resources through its wrappers: objects stored under a path in the resource manager, found by type or
// by a component of their game object, and the argument checks of the built-in lookup.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Bindings/Player/PlayerBindings.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Registered before the runtime starts, as the player does.
const bool kResourcesPlayerBindingsInstalled = InstallPlayerBindings();

ManagedStringHeader* ResourceText(const char* text)
{
    return corvan::vm::NewStringFromUtf8(text);
}

System_Type* TypeOf(const char* engineClass)
{
    return reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(FindEngineClassByName(engineClass)));
}

// "Levels/Board" holds a mesh, then a game object with a mesh filter; "Levels/Hidden" an inactive game object.
class ResourcesBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kResourcesPlayerBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        resources = Make<ResourceManager>();
        SetGameManagerInSlot(kResourceManagerSlot, resources);
        mesh = Make<Mesh>();
        board = CreateGameObject("Board", "Transform", "MeshFilter", nullptr);
        hidden = CreateGameObject("Hidden", "Transform", "MeshFilter", nullptr);
        hidden->Deactivate(0);
        resources->AddResource(core::string("levels/board"), mesh->GetInstanceID());
        resources->AddResource(core::string("levels/board"), board->GetInstanceID());
        resources->AddResource(core::string("levels/hidden"), hidden->GetInstanceID());
    }
    void TearDown() override
    {
        SetGameManagerInSlot(kResourceManagerSlot, nullptr);
        DestroyGameObjectHierarchy(*board);
        DestroyGameObjectHierarchy(*hidden);
        DeleteObjectNow(mesh);
        DeleteObjectNow(resources);
        DeleteObjectNow(manager);
    }
    static Object* Native(VelmoEngine_Object* wrapper)
    {
        return NativeOrNull<Object>(reinterpret_cast<ScriptingObjectPtr>(wrapper));
    }

    MonoManager* manager = nullptr;
    ResourceManager* resources = nullptr;
    Mesh* mesh = nullptr;
    GameObject* board = nullptr;
    GameObject* hidden = nullptr;
};

TEST_F(ResourcesBindingsTest, LoadFindsTheFirstStoredObjectOfTheTypeOrAComponentOfIt)
{
    // Any engine object: the first entry, whatever its class.
    EXPECT_EQ(Native(VelmoEngine_Resources_Load_0(ResourceText("Levels/Board"), nullptr)), mesh);
    // The path's letters in any case and "\" as "/".
    EXPECT_EQ(Native(VelmoEngine_Resources_Load_1(ResourceText("LEVELS\\board"), TypeOf("GameObject"), nullptr)), board);
    // The mesh is not a mesh filter and has no components; the game object after it has one.
    EXPECT_EQ(Native(VelmoEngine_Resources_Load_1(ResourceText("levels/board"), TypeOf("MeshFilter"), nullptr)),
              board->GetComponentAtIndex(1));
    // An inactive game object's components count.
    EXPECT_EQ(Native(VelmoEngine_Resources_Load_1(ResourceText("levels/hidden"), TypeOf("Transform"), nullptr)),
              hidden->GetComponentAtIndex(0));
}

TEST_F(ResourcesBindingsTest, NothingMatchingIsNullWithoutAMessage)
{
    CapturedLog log;
    EXPECT_EQ(VelmoEngine_Resources_Load_0(ResourceText("levels/none"), nullptr), nullptr);
    EXPECT_EQ(VelmoEngine_Resources_Load_0(ResourceText("levels"), nullptr), nullptr);  // a prefix of a path is another path
    EXPECT_EQ(VelmoEngine_Resources_Load_1(ResourceText("levels/hidden"), TypeOf("Mesh"), nullptr), nullptr);
    EXPECT_TRUE(log.entries.empty());
    // An entry whose object is gone is passed over.
    resources->AddResource(core::string("levels/gone"), 987654);
    EXPECT_EQ(VelmoEngine_Resources_Load_0(ResourceText("levels/gone"), nullptr), nullptr);
}

TEST_F(ResourcesBindingsTest, ArgumentsAreCheckedBeforeAnyLookup)
{
    EXPECT_EQ(Raised([] { VelmoEngine_Resources_Load_1(ResourceText("levels/board"), nullptr, nullptr); }),
              "NullReferenceException: (null)");
    EXPECT_EQ(Raised([] { VelmoEngine_Resources_GetBuiltinResource(nullptr, ResourceText("Arial.ttf"), nullptr); }),
              "NullReferenceException: (null)");
    EXPECT_EQ(Raised([] { VelmoEngine_Resources_GetBuiltinResource(TypeOf("Mesh"), ResourceText(""), nullptr); }),
              "ArgumentException: Invalid path");
    EXPECT_EQ(Raised([] { VelmoEngine_Resources_GetBuiltinResource(TypeOf("Mesh"), nullptr, nullptr); }),
              "ArgumentException: Invalid path");
}

TEST_F(ResourcesBindingsTest, WithoutAResourceManagerNothingIsFound)
{
    SetGameManagerInSlot(kResourceManagerSlot, nullptr);
    EXPECT_EQ(VelmoEngine_Resources_Load_0(ResourceText("levels/board"), nullptr), nullptr);
    SetGameManagerInSlot(kResourceManagerSlot, resources);
}
} // namespace
