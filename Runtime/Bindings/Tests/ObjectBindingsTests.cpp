#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/DeclaredInternalCalls.h"
#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>

namespace
{
class ObjectBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        ASSERT_NE(MeshFilter::GetTypeRecordStatic(), nullptr);
        manager = MakeManager();
    }
    void TearDown() override { DeleteObjectNow(manager); }

    static ScriptingMethodCall BoardCall(const char* name)
    {
        const AssemblyRecord* assembly = EmbedApiFindAssembly(EmbedApiDomainGet(), "BindingsTests");
        ScriptingClassPtr board =
            assembly != nullptr ? ScriptingClassFromName(EmbedApiAssemblyGetImage(assembly), "BindingsTests", "Board") : nullptr;
        EXPECT_NE(board, nullptr);
        return ScriptingMethodCall::InClass(board, name);
    }

    MonoManager* manager = nullptr;
};

const char* ExceptionClassName(ScriptingObjectPtr exception)
{
    return exception != nullptr ? ScriptingClassName(ScriptingObjectGetClass(exception)) : "(none)";
}

TEST_F(ObjectBindingsTest, EveryDeclaredInternalCallOfTheEngineResolvesToItsFunction)
{
    ASSERT_GT(corvan::vm::DeclaredInternalCallCount(), 10u);
    for (unsigned i = 0; i < corvan::vm::DeclaredInternalCallCount(); ++i)
    {
        const corvan::vm::DeclaredInternalCall* call = corvan::vm::DeclaredInternalCallAt(i);
        EXPECT_EQ(corvan::vm::LookupInternalCall(call->longName), call->function) << call->longName;
    }
    // A long name with its signature finds the short one.
    EXPECT_NE(corvan::vm::LookupInternalCall("VelmoEngine.Transform::GetChild(System.Int32)"), nullptr);
}

// The managed method creates "Board", adds a component, moves it, reparents it under "Root" keeping its world
// position, and destroys it, only through the registered calls.
TEST_F(ObjectBindingsTest, ManagedCodeBuildsMovesReparentsAndDestroysAGameObject)
{
    NonFatalExceptions nonFatal;
    ScriptingMethodCall build = BoardCall("Build");
    build.AddObject(ScriptingClassToReflectionType(FindEngineClassByName("MeshFilter")));
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr board = build.Invoke(&exception);
    ASSERT_EQ(exception, nullptr) << ExceptionClassName(exception);
    ASSERT_NE(board, nullptr);

    GameObject* native = static_cast<GameObject*>(static_cast<Object*>(ScriptingObjectToNative(board)));
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetObjectName(), "Board");
    ASSERT_EQ(native->GetComponentCount(), 2u);
    EXPECT_TRUE(native->GetComponentAtIndex(0)->Is<Transform>());
    EXPECT_TRUE(native->GetComponentAtIndex(1)->Is<MeshFilter>());
    Transform& transform = *native->FindComponent<Transform>();
    ASSERT_NE(transform.GetParent(), nullptr);
    GameObject* root = transform.GetParent()->GetGameObject();
    EXPECT_STREQ(root->GetObjectName(), "Root");
    const Vector3f world = transform.ComputeWorldPosition();
    EXPECT_FLOAT_EQ(world.x, 1.0f);
    EXPECT_FLOAT_EQ(world.y, 2.0f);
    EXPECT_FLOAT_EQ(world.z, 3.0f);
    EXPECT_FLOAT_EQ(transform.ReadLocalPosition().x, -9.0f);

    // The child index is checked before the engine is touched.
    ScriptingMethodCall child = BoardCall("ChildOf");
    child.AddObject(ScriptingWrapperForObject(root->FindComponent<Transform>()));
    child.AddInt(1);
    child.logExceptions = false;
    child.Invoke(&exception);
    EXPECT_STREQ(ExceptionClassName(exception), "VelmoException");

    ScriptingMethodCall destroy = BoardCall("Destroy");
    destroy.AddObject(board);
    destroy.Invoke(&exception);
    ASSERT_EQ(exception, nullptr) << ExceptionClassName(exception);
    EXPECT_EQ(root->FindComponent<Transform>()->GetChildCount(), 0u);

    ScriptingMethodCall isNull = BoardCall("IsNull");
    isNull.AddObject(board);
    EXPECT_TRUE(isNull.InvokeReturningBool(&exception));
    EXPECT_EQ(exception, nullptr);

    ScriptingMethodCall name = BoardCall("NameOf");
    name.AddObject(board);
    name.logExceptions = false;
    EXPECT_EQ(name.Invoke(&exception), nullptr);
    EXPECT_STREQ(ExceptionClassName(exception), "NullReferenceException");

    DestroyGameObjectHierarchy(*root);
}
} // namespace
