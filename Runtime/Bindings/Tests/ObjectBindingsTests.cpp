/*
 * Checks the engine's object, component, transform and logging calls as managed code sees them.
 * Native objects are made first, their managed handles are passed to the generated VelmoEngine
 * functions or to methods of the managed Board class, and the outcome is compared with the native
 * state. Many tests then destroy the native object while keeping the handle, since a handle
 * outlives its engine object and has to answer or raise in a defined way afterwards. Objects are
 * created in shared engine state, so each test destroys the hierarchies it made.
 */
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/DeclaredInternalCalls.h"
#include "Libraries/libcorvan/vm/InternalCalls.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Adds to the scripting object model fixture the manager that the tests run with and a way to call
// the managed Board class.
class ObjectBindingsTest : public ScriptingObjectModelTest
{
protected:
    // The base fixture is set up first, as the type record and the manager are asked for on top of
    // it. A missing MeshFilter record ends the setup here, because the component tests look that
    // class up by name.
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        ASSERT_NE(MeshFilter::GetTypeRecordStatic(), nullptr);
        manager = MakeManager();
    }
    void TearDown() override { DeleteObjectNow(manager); }

    // Finds a method of Board by name in the BindingsTests assembly. The missing class is reported
    // with EXPECT, since GoogleTest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    static ScriptingMethodCall BoardCall(const char* name)
    {
        const AssemblyRecord* assembly = EmbedApiFindAssembly(EmbedApiDomainGet(), "BindingsTests");
        ScriptingClassPtr board =
            assembly != nullptr ? ScriptingClassFromName(EmbedApiAssemblyGetImage(assembly), "BindingsTests", "Board") : nullptr;
        EXPECT_NE(board, nullptr);
        return ScriptingMethodCall::InClass(board, name);
    }

    // Made in SetUp and deleted in TearDown, so every test gets its own.
    MonoManager* manager = nullptr;
};

TEST_F(ObjectBindingsTest, EveryDeclaredInternalCallOfTheEngineResolvesToItsFunction)
{
    // Guards the loop below: with an empty or nearly empty table it would pass without having
    // checked anything.
    ASSERT_GT(corvan::vm::DeclaredInternalCallCount(), 10u);
    for (unsigned i = 0; i < corvan::vm::DeclaredInternalCallCount(); ++i)
    {
        const corvan::vm::DeclaredInternalCall* call = corvan::vm::DeclaredInternalCallAt(i);
        // Each declared name goes through the ordinary lookup and must give the very function it
        // was declared with, so two declarations of one name with different functions would fail
        // here.
        EXPECT_EQ(corvan::vm::LookupInternalCall(call->longName), call->function) << call->longName;
    }
    // A long name with its signature finds the short one.
    EXPECT_NE(corvan::vm::LookupInternalCall("VelmoEngine.Transform::GetChild(System.Int32)"), nullptr);
}

// Managed log messages reach the engine's log at the level of their log type, with the context object's id.
std::vector<std::pair<std::string, int>> s_Logged;
// Copies the message into a string of its own, so the list does not depend on the entry after the
// callback returns. A null message is kept as empty, because a std::string must not be built from
// a null pointer.
void RecordLogEntry(const LogEntry& entry, LogType, bool)
{
    s_Logged.emplace_back(entry.message != nullptr ? entry.message : "", entry.mode);
}

TEST_F(ObjectBindingsTest, ManagedLogMessagesReachTheEngineLogAtTheirLevel)
{
    using InternalLog = void (*)(int32_t, ScriptingStringPtr, ScriptingObjectPtr);
    // The call is looked up by its full managed signature and then used through the matching
    // native function type; the type's parameters must agree with that signature.
    const ShapedInternalCall<InternalLog> log("VelmoEngine.DebugLogHandler::Internal_Log(VelmoEngine.LogType,System.String,VelmoEngine.Object)");
    ASSERT_NE(log, nullptr);
    // The list is shared by the whole program, so it is emptied before recording in case the test
    // runs more than once.
    s_Logged.clear();
    GetEngineCallbacks().logEntry.Register(&RecordLogEntry);
    // Pairs a managed log type with the mode bit it must set. Type 9 lies outside the range 0 to 4
    // and is treated like type 1, as an assertion.
    const struct { int32_t type; int mode; } cases[] = {
        {0, kLogModeScriptError}, {1, kLogModeScriptAssert}, {2, kLogModeWarning}, {3, kLogModeScriptLog}, {4, kLogModeScriptException}, {9, kLogModeScriptAssert}};
    for (const auto& c : cases)
        log(c.type, ScriptingStringFromUtf8(("level " + std::to_string(c.type)).c_str()), nullptr);
    // Unregistering takes the same function pointer as registering. Left in place, the recorder
    // would go on collecting the messages of later tests.
    GetEngineCallbacks().logEntry.Unregister(&RecordLogEntry);
    // The sizes must match before the loop indexes the recorded entries by case number.
    ASSERT_EQ(s_Logged.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(s_Logged[i].first, "level " + std::to_string(cases[i].type));
        // The mode is a set of bits, so the test asks whether the expected bit is present and lets
        // others be set beside it.
        EXPECT_NE(s_Logged[i].second & cases[i].mode, 0) << cases[i].type;
    }
}

// The managed method creates "Board", adds a component, moves it, reparents it under "Root" keeping its world
// position, and destroys it, only through the registered calls.
TEST_F(ObjectBindingsTest, ManagedCodeBuildsMovesReparentsAndDestroysAGameObject)
{
    NonFatalExceptions nonFatal;
    ScriptingMethodCall build = BoardCall("Build");
    // Board's Build gets the component to add as a managed Type object, made from the engine
    // class.
    build.AddObject(ScriptingClassToReflectionType(FindEngineClassByName("MeshFilter")));
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr board = build.Invoke(&exception);
    ASSERT_EQ(exception, nullptr) << ExceptionClassName(exception);
    ASSERT_NE(board, nullptr);

    // The native pointer is taken as an Object first and cast down to GameObject from there; the
    // later tests unwrap handles in the same way.
    GameObject* native = static_cast<GameObject*>(static_cast<Object*>(ScriptingObjectToNative(board)));
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetObjectName(), "Board");
    // The Transform that every new game object here starts with is at index 0, so the added
    // MeshFilter comes second.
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
    // Keeping the world position across the reparenting changes the local one. With a Root that is
    // neither rotated nor scaled, a world x of 1 and a local x of -9 place Root at x = 10.
    EXPECT_FLOAT_EQ(transform.ReadLocalPosition().x, -9.0f);

    // The child index is checked before the engine is touched.
    ScriptingMethodCall child = BoardCall("ChildOf");
    // Root has a single child, at index 0, so index 1 is the first one out of range.
    child.AddObject(ScriptingWrapperForObject(root->FindComponent<Transform>()));
    child.AddInt(1);
    // The exception is the expected result here, so it is not logged as well.
    child.logExceptions = false;
    child.Invoke(&exception);
    EXPECT_STREQ(ExceptionClassName(exception), "VelmoException");

    ScriptingMethodCall destroy = BoardCall("Destroy");
    destroy.AddObject(board);
    destroy.Invoke(&exception);
    // The slot still held the exception of the call before, so this also relies on Invoke setting
    // it back to null when nothing is raised.
    ASSERT_EQ(exception, nullptr) << ExceptionClassName(exception);
    // The child is gone as soon as the managed call returns; no frame has to pass first.
    EXPECT_EQ(root->FindComponent<Transform>()->GetChildCount(), 0u);

    // The managed reference itself is not null. The comparison inside managed code must answer
    // true because the engine object behind it has been destroyed.
    ScriptingMethodCall isNull = BoardCall("IsNull");
    isNull.AddObject(board);
    EXPECT_TRUE(isNull.InvokeReturningBool(&exception));
    EXPECT_EQ(exception, nullptr);

    ScriptingMethodCall name = BoardCall("NameOf");
    name.AddObject(board);
    name.logExceptions = false;
    // When the method raises, Invoke returns null and the exception arrives through the slot.
    EXPECT_EQ(name.Invoke(&exception), nullptr);
    EXPECT_STREQ(ExceptionClassName(exception), "NullReferenceException");

    // Destroying Board left its parent alive, so Root has to be removed separately.
    DestroyGameObjectHierarchy(*root);
}

// The fast path writes its answer into the pointer before the address it is given, null before it raises; the typed
// lookups GetComponent<T>() return that slot.
TEST_F(ObjectBindingsTest, TheFastPathFillsTheCallersSlotAndLeavesNullInItWhenItRaises)
{
    // Three game objects cover the outcomes: Owner has the component, Bare does not, and Gone is
    // destroyed before the calls are made.
    GameObject* owner = CreateGameObjectFromScript("Owner");
    Velmo::Component* filter = AddComponentByName(*owner, "MeshFilter", nullptr);
    ASSERT_NE(filter, nullptr);
    GameObject* bare = CreateGameObjectFromScript("Bare");
    GameObject* gone = CreateGameObjectFromScript("Gone");
    // The handles are taken while Gone still exists; after the destruction there is no native
    // object left to get them from.
    auto* goneObject = Managed<VelmoEngine_GameObject>(gone);
    auto* goneTransform = Managed<VelmoEngine_Component>(gone->GetTransformComponent());
    DestroyGameObjectHierarchy(*gone);

    auto* meshFilterType = reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(FindEngineClassByName("MeshFilter")));
    auto* expected = reinterpret_cast<VelmoEngine_Component*>(ScriptingWrapperForObject(filter));
    // A real, non-null reference that is never a right answer. It fills the slots beforehand, so a
    // slot that was not written can be told from one that was set to null. It is compared but not
    // used as a component.
    auto* stale = reinterpret_cast<VelmoEngine_Component*>(ScriptingWrapperForObject(bare));
    const char* kNoMessage = "NullReferenceException: Object reference not set to an instance of an object.";
    // One row per call. A row with a component uses the Component form, one with a game object the
    // GameObject form, and one with neither uses the Component form with a null receiver. An empty
    // raised text means that no exception is expected.
    struct Case
    {
        const char* what;
        VelmoEngine_GameObject* gameObject;   // the GameObject form, or
        VelmoEngine_Component* component;     // the Component form
        System_Type* type;
        VelmoEngine_Component* result;
        const char* raised;
    } cases[] = {
        {"found on the game object", Managed<VelmoEngine_GameObject>(owner), nullptr, meshFilterType, expected, ""},
        {"found beside the transform", nullptr, Managed<VelmoEngine_Component>(owner->GetTransformComponent()), meshFilterType, expected, ""},
        {"absent", Managed<VelmoEngine_GameObject>(bare), nullptr, meshFilterType, nullptr, ""},
        {"destroyed game object", goneObject, nullptr, meshFilterType, nullptr, kNoMessage},
        {"destroyed component", nullptr, goneTransform, meshFilterType, nullptr, kNoMessage},
        {"null receiver", nullptr, nullptr, meshFilterType, nullptr, kNoMessage},
        {"null type", Managed<VelmoEngine_GameObject>(owner), nullptr, nullptr, nullptr, "ArgumentException: Type cannot be null."},
    };
    for (const Case& c : cases)
    {
        // The function gets the address of slot[1] and must write to slot[0], the pointer just
        // before it. Both start as stale, so a write to the wrong place shows.
        VelmoEngine_Component* slot[2] = {stale, stale};
        VelmoEngine_Component* returned = stale;
        const intptr_t oneFurther = reinterpret_cast<intptr_t>(&slot[1]);
        EXPECT_EQ(Raised([&] {
                      returned = c.component != nullptr || c.gameObject == nullptr
                                     ? VelmoEngine_Component_GetComponentFastPath(c.component, c.type, oneFurther, nullptr)
                                     : VelmoEngine_GameObject_GetComponentFastPath(c.gameObject, c.type, oneFurther, nullptr);
                  }),
                  c.raised)
            << c.what;
        EXPECT_EQ(slot[0], c.result) << c.what;
        EXPECT_EQ(slot[1], stale) << c.what;  // nothing past the slot
        // If the call raises, the assignment to returned does not happen and it keeps its stale
        // value, so it is compared only for calls that came back.
        if (*c.raised == '\0')
        {
            EXPECT_EQ(returned, c.result) << c.what;
        }
    }

    // The typed lookups: the slot's value, null when absent, NullReferenceException for a destroyed receiver.
    NonFatalExceptions nonFatal;
    // The same outcomes seen from managed code: MeshFilterOf takes a game object and
    // MeshFilterBeside a component. Here a null raised means no exception.
    const struct
    {
        const char* method;
        ScriptingObjectPtr receiver;
        ScriptingObjectPtr result;
        const char* raised;
    } typed[] = {
        {"MeshFilterOf", Managed<CorvanObject>(owner), reinterpret_cast<ScriptingObjectPtr>(expected), nullptr},
        {"MeshFilterOf", Managed<CorvanObject>(bare), nullptr, nullptr},
        {"MeshFilterBeside", ScriptingWrapperForObject(owner->GetTransformComponent()), reinterpret_cast<ScriptingObjectPtr>(expected), nullptr},
        {"MeshFilterBeside", reinterpret_cast<ScriptingObjectPtr>(goneTransform), nullptr, "NullReferenceException"},
    };
    for (const auto& t : typed)
    {
        ScriptingMethodCall call = BoardCall(t.method);
        call.AddObject(t.receiver);
        call.logExceptions = false;
        ScriptingObjectPtr exception = nullptr;
        EXPECT_EQ(call.Invoke(&exception), t.result) << t.method;
        // EXPECT_STREQ counts two null pointers as equal and a null and a text as different, so
        // one comparison covers both the raising and the quiet rows.
        EXPECT_STREQ(exception != nullptr ? ExceptionClassName(exception) : nullptr, t.raised) << t.method;
    }
    // Gone was destroyed before the calls, so only the other two remain.
    DestroyGameObjectHierarchy(*owner);
    DestroyGameObjectHierarchy(*bare);
}

// GetInstanceID reads the id from the engine object; the engine is asked for the offset on the first read only.
TEST_F(ObjectBindingsTest, TheInstanceIdIsReadFromTheEngineObjectAtAnOffsetAskedForOnce)
{
    GameObject* native = CreateGameObjectFromScript("Id");
    auto* handle = Managed<VelmoEngine_Object>(native);
    // The offset counts from the start of the Object part, so the pointer is converted to Object
    // before it is read as bytes.
    const auto* bytes = reinterpret_cast<const char*>(static_cast<Object*>(native));
    int32_t atEight = 0;
    // Copied with memcpy because reading an int32_t through a char pointer's address would break
    // the language's aliasing rules.
    std::memcpy(&atEight, bytes + 8, sizeof atEight);
    ASSERT_EQ(atEight, native->GetInstanceID());  // the layout the managed read relies on

    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_Object_StaticFields>(FindEngineClassByName("Object"));
    // -1 marks the offset as not yet asked for. Setting it makes the next read a first one, even
    // if an earlier test has already filled it in.
    statics->instanceIdOffset = -1;
    EXPECT_EQ(VelmoEngine_Object_GetInstanceID(handle, nullptr), native->GetInstanceID());
    EXPECT_EQ(statics->instanceIdOffset, 8);
    // Later reads use the kept offset and do not ask again: a different kept offset shows in what they read.
    statics->instanceIdOffset = 12;
    // The expected value is whatever four bytes lie at offset 12 of the same object. Their meaning
    // does not matter; matching them proves that the kept offset was used.
    int32_t atTwelve = 0;
    std::memcpy(&atTwelve, bytes + 12, sizeof atTwelve);
    EXPECT_EQ(VelmoEngine_Object_GetInstanceID(handle, nullptr), atTwelve);
    // The field is static and shared by all objects, so the right offset must be put back or every
    // later id would be read from the wrong place.
    statics->instanceIdOffset = 8;

    // The hash is the managed object's own and outlives the engine object; the id reads 0 once that is gone.
    const int32_t hash = VelmoEngine_Object_GetHashCode(handle, nullptr);
    DestroyGameObjectHierarchy(*native);
    // A destroyed object gives the id 0 without raising, while a null receiver, checked below,
    // raises.
    EXPECT_EQ(VelmoEngine_Object_GetInstanceID(handle, nullptr), 0);
    EXPECT_EQ(VelmoEngine_Object_GetHashCode(handle, nullptr), hash);
    EXPECT_EQ(Raised([&] { VelmoEngine_Object_GetInstanceID(nullptr, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(ObjectBindingsTest, TheParameterlessConstructorMakesANewGameObjectWithATransformOnly)
{
    // ScriptingObjectNew allocates the managed object without running a constructor; the
    // constructor called next creates the engine object and ties the two together.
    VelmoEngine_GameObject* made = reinterpret_cast<VelmoEngine_GameObject*>(ScriptingObjectNew(FindEngineClassByName("GameObject")));
    VelmoEngine_GameObject_ctor(made, nullptr);
    GameObject* native = static_cast<GameObject*>(static_cast<Object*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(made))));
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetObjectName(), "New Game Object");
    ASSERT_EQ(native->GetComponentCount(), 1u);
    EXPECT_TRUE(native->GetComponentAtIndex(0)->Is<Transform>());
    EXPECT_EQ(VelmoEngine_Object_GetInstanceID(reinterpret_cast<VelmoEngine_Object*>(made), nullptr), native->GetInstanceID());
    DestroyGameObjectHierarchy(*native);
    // Destroying the native side is noticed through the handle: the id that matched a moment ago
    // now reads 0.
    EXPECT_EQ(VelmoEngine_Object_GetInstanceID(reinterpret_cast<VelmoEngine_Object*>(made), nullptr), 0);
}

// GameObject(name, types) adds one component per type, in array order, after the Transform; a null array raises
// once the game object exists.
TEST_F(ObjectBindingsTest, TheTypeArrayConstructorAddsTheComponentsInOrder)
{
    // Receiver is a script class while MeshFilter belongs to the engine, so the array mixes both
    // kinds of component type.
    ScriptingClassPtr script = FindClassInAssembly("ScriptingTests", "ScriptingTests", "Receiver");
    ASSERT_NE(script, nullptr);
    ScriptingArrayPtr types = ScriptingArrayNew(FindCorlibClassOrLog("System", "Type"), sizeof(void*), 2);
    ScriptingArraySetObject(types, 0, ScriptingClassToReflectionType(FindEngineClassByName("MeshFilter")));
    ScriptingArraySetObject(types, 1, ScriptingClassToReflectionType(script));
    // Three components are the Transform plus the two types. With a null array the one component
    // is the Transform, since the exception comes after the game object was made.
    struct
    {
        ScriptingArrayPtr types;
        const char* raised;
        size_t components;
    } cases[] = {{types, "", 3}, {nullptr, "NullReferenceException: Object reference not set to an instance of an object.", 1}};
    for (const auto& c : cases)
    {
        auto* made = reinterpret_cast<VelmoEngine_GameObject*>(ScriptingObjectNew(FindEngineClassByName("GameObject")));
        EXPECT_EQ(Raised([&] {
                      VelmoEngine_GameObject_ctor_NameComponents(made, reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("Made")),
                                                                 reinterpret_cast<ManagedArrayHeader*>(c.types), nullptr);
                  }),
                  c.raised);
        // The native object is fetched in the raising case too; it exists, carries its name and
        // must be destroyed like the other.
        auto* native = static_cast<GameObject*>(static_cast<Object*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(made))));
        ASSERT_NE(native, nullptr);
        EXPECT_STREQ(native->GetObjectName(), "Made");
        ASSERT_EQ(native->GetComponentCount(), c.components);
        EXPECT_TRUE(native->GetComponentAtIndex(0)->Is<Transform>());
        if (c.components == 3)
        {
            EXPECT_TRUE(native->GetComponentAtIndex(1)->Is<MeshFilter>());
            // The script component is recognised by the managed class of its wrapper, where the
            // engine component above is recognised by its native type.
            EXPECT_EQ(ScriptingObjectGetClass(ScriptingWrapperForObject(native->GetComponentAtIndex(2))), script);
        }
        DestroyGameObjectHierarchy(*native);
    }
}

TEST_F(ObjectBindingsTest, ActivityPathsHideFlagsAndExistence)
{
    // Book is placed under Shelf, so that "Shelf/Book" is a valid path and switching the parent
    // off shows its effect on the child.
    GameObject* shelf = CreateGameObjectFromScript("Shelf");
    GameObject* book = CreateGameObjectFromScript("Book");
    book->FindComponent<Transform>()->SetParent(shelf->FindComponent<Transform>());
    auto* managedShelf = Managed<VelmoEngine_GameObject>(shelf);
    auto* managedBook = Managed<VelmoEngine_GameObject>(book);
    auto* path = reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8("Shelf/Book"));

    EXPECT_EQ(VelmoEngine_GameObject_Find(path, nullptr), managedBook);
    VelmoEngine_GameObject_SetActive(managedShelf, false, nullptr);
    // Switching Shelf off clears its own flag. Book keeps its own flag but is no longer active in
    // the hierarchy, because that also needs every parent to be active.
    EXPECT_FALSE(VelmoEngine_GameObject_get_activeSelf(managedShelf, nullptr));
    EXPECT_TRUE(VelmoEngine_GameObject_get_activeSelf(managedBook, nullptr));
    EXPECT_FALSE(VelmoEngine_GameObject_get_activeInHierarchy(managedBook, nullptr));
    EXPECT_EQ(VelmoEngine_GameObject_Find(path, nullptr), nullptr);  // only active objects are found
    VelmoEngine_GameObject_SetActive(managedShelf, true, nullptr);
    EXPECT_TRUE(VelmoEngine_GameObject_get_activeInHierarchy(managedBook, nullptr));
    // A null name is read as the empty path, which names nothing.
    for (ManagedStringHeader* nothing : {static_cast<ManagedStringHeader*>(nullptr), ScriptingStringFromUtf8("")})
        EXPECT_EQ(Raised([&] { EXPECT_EQ(VelmoEngine_GameObject_Find(nothing, nullptr), nullptr); }), "");

    // Hide flags keep their low seven bits.
    auto* bookObject = corvan::vm::AsBase<VelmoEngine_Object>(managedBook);
    // 61 is 0111101 in binary and fits in seven bits, so it reads back unchanged.
    VelmoEngine_Object_set_hideFlags(bookObject, static_cast<VelmoEngine_HideFlags>(61), nullptr);
    EXPECT_EQ(static_cast<int32_t>(VelmoEngine_Object_get_hideFlags(bookObject, nullptr)), 61);
    // 0x1C2 is 1 1100 0010 in binary. Keeping the low seven bits leaves 100 0010, which is 0x42.
    VelmoEngine_Object_set_hideFlags(bookObject, static_cast<VelmoEngine_HideFlags>(0x1C2), nullptr);
    EXPECT_EQ(static_cast<int32_t>(VelmoEngine_Object_get_hideFlags(bookObject, nullptr)), 0x42);
    // The flags are cleared so that they have no bearing on the searches that follow.
    VelmoEngine_Object_set_hideFlags(bookObject, static_cast<VelmoEngine_HideFlags>(0), nullptr);

    // Searches by type: the live game objects of the scene; a type with no live object gives null as the first.
    ScriptingObjectPtr gameObjectType = ScriptingClassToReflectionType(FindEngineClassByName("GameObject"));
    ManagedArrayHeader* all = VelmoEngine_Object_FindObjectsOfType(reinterpret_cast<System_Type*>(gameObjectType), nullptr);
    // The search may return other live game objects too, so the test looks for Book among the
    // results and does not rely on their count or order.
    bool sawBook = false;
    for (uint32_t i = 0; i < corvan::vm::ArrayLength(all); ++i)
        sawBook = sawBook || corvan::vm::LoadArrayElement<VelmoEngine_GameObject*>(all, i) == managedBook;
    EXPECT_TRUE(sawBook);
    auto* cameraType = reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(FindEngineClassByName("Camera")));
    EXPECT_EQ(VelmoEngine_Object_FindFirstObjectOfType(cameraType, nullptr), nullptr);

    // The id is read while Book exists, because destroying Shelf destroys its children as well and
    // the native pointer may not be used after that.
    const int32_t bookId = book->GetInstanceID();
    EXPECT_TRUE(VelmoEngine_Object_DoesObjectWithInstanceIDExist(bookId, nullptr));
    // 0 is the id a destroyed object reads as, and no live object answers to it.
    EXPECT_FALSE(VelmoEngine_Object_DoesObjectWithInstanceIDExist(0, nullptr));
    DestroyGameObjectHierarchy(*shelf);
    EXPECT_FALSE(VelmoEngine_Object_DoesObjectWithInstanceIDExist(bookId, nullptr));
    EXPECT_EQ(Raised([&] { VelmoEngine_Object_get_hideFlags(bookObject, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

// Array queries cast the search's result to Component[]; Component's members forward to its game object and raise
// before the engine when there is none.
TEST_F(ObjectBindingsTest, ComponentArraysAndTheMembersComponentForwards)
{
    GameObject* owner = CreateGameObjectFromScript("Owner");
    GameObject* child = CreateGameObjectFromScript("Child");
    child->FindComponent<Transform>()->SetParent(owner->FindComponent<Transform>());
    Velmo::Component* ownerFilter = AddComponentByName(*owner, "MeshFilter", nullptr);
    AddComponentByName(*child, "MeshFilter", nullptr);
    // With the child inactive, the searches that skip inactive objects can be told from those that
    // include them.
    child->Deactivate(0);
    auto* type = reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(FindEngineClassByName("MeshFilter")));
    auto* ownerTransform = Managed<VelmoEngine_Component>(owner->GetTransformComponent());
    auto* childTransform = Managed<VelmoEngine_Component>(child->GetTransformComponent());
    // A null array counts as -1, so it cannot pass for an empty result.
    auto count = [](ManagedArrayHeader* array) { return array != nullptr ? static_cast<int>(corvan::vm::ArrayLength(array)) : -1; };

    EXPECT_EQ(count(VelmoEngine_GameObject_GetComponentsOfType(Managed<VelmoEngine_GameObject>(owner), type, nullptr)), 1);
    EXPECT_EQ(count(VelmoEngine_Component_GetComponentsOfType(childTransform, type, nullptr)), 1);  // inactive, own only
    // Two filters exist below Owner, counting its own. The plain search skips the inactive child
    // and finds 1; the form called with true finds both.
    EXPECT_EQ(count(VelmoEngine_Component_GetComponentsInChildrenOfType(ownerTransform, type, nullptr)), 1);
    EXPECT_EQ(count(VelmoEngine_Component_GetComponentsInChildrenOfTypeIncluding(ownerTransform, type, true, nullptr)), 2);
    // Searching upwards from the child starts with the child's own filter and goes on to Owner's,
    // which makes 2.
    EXPECT_EQ(count(VelmoEngine_Component_GetComponentsInParentOfTypeIncluding(childTransform, type, true, nullptr)), 2);
    EXPECT_EQ(VelmoEngine_Component_GetComponentOfType(ownerTransform, type, nullptr), Managed<VelmoEngine_Component>(ownerFilter));
    // Searches among children and parents begin at the game object itself, so both return Owner's
    // own filter.
    EXPECT_EQ(VelmoEngine_Component_GetComponentInChildren(ownerTransform, type, nullptr), Managed<VelmoEngine_Component>(ownerFilter));
    EXPECT_EQ(VelmoEngine_Component_GetComponentInParent(ownerTransform, type, nullptr), Managed<VelmoEngine_Component>(ownerFilter));

    DestroyGameObjectHierarchy(*owner);
    // The plus turns each lambda into an ordinary function pointer. Lambdas have distinct types
    // and could not share this list otherwise.
    for (auto call : {+[](VelmoEngine_Component* c, System_Type* t) { VelmoEngine_Component_GetComponentOfType(c, t, nullptr); },
                      +[](VelmoEngine_Component* c, System_Type* t) { VelmoEngine_Component_GetComponentsOfType(c, t, nullptr); },
                      +[](VelmoEngine_Component* c, System_Type* t) { VelmoEngine_Component_GetComponentInParent(c, t, nullptr); }})
        EXPECT_EQ(Raised([&] { call(ownerTransform, type); }),
                  "NullReferenceException: Object reference not set to an instance of an object.");
}

// A script behaviour switched off leaves its updates; the flags read back through the managed properties.
TEST_F(ObjectBindingsTest, BehavioursSwitchOnAndOff)
{
    GameObject* owner = CreateGameObjectFromScript("Switch");
    ScriptingClassPtr script = FindClassInAssembly("ScriptingTests", "ScriptingTests", "Receiver");
    // The behaviour is added through the managed call with the script's Type, and the returned
    // component is then used as a Behaviour.
    auto* behaviour = reinterpret_cast<VelmoEngine_Behaviour*>(VelmoEngine_GameObject_AddComponent(
        Managed<VelmoEngine_GameObject>(owner), reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(script)), nullptr));
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(VelmoEngine_Behaviour_get_enabled(behaviour, nullptr));
    EXPECT_TRUE(VelmoEngine_Behaviour_get_isActiveAndEnabled(behaviour, nullptr));
    VelmoEngine_Behaviour_set_enabled(behaviour, false, nullptr);
    EXPECT_FALSE(VelmoEngine_Behaviour_get_enabled(behaviour, nullptr));
    EXPECT_FALSE(VelmoEngine_Behaviour_get_isActiveAndEnabled(behaviour, nullptr));
    // The behaviour is switched on again before its game object is switched off. This separates
    // the two properties: enabled stays true, while isActiveAndEnabled needs both and turns false.
    VelmoEngine_Behaviour_set_enabled(behaviour, true, nullptr);
    owner->Deactivate(0);
    EXPECT_TRUE(VelmoEngine_Behaviour_get_enabled(behaviour, nullptr));
    EXPECT_FALSE(VelmoEngine_Behaviour_get_isActiveAndEnabled(behaviour, nullptr));
    DestroyGameObjectHierarchy(*owner);
    EXPECT_EQ(Raised([&] { VelmoEngine_Behaviour_get_enabled(behaviour, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(ObjectBindingsTest, HierarchyCallsCheckTheirIndexesAndKeepSiblingOrder)
{
    GameObject* root = CreateGameObjectFromScript("Root");
    Transform* rootTransform = root->FindComponent<Transform>();
    Transform* children[3];
    // Each child is attached after the ones before it, so children[2] is the last sibling when the
    // reordering starts.
    for (Transform*& child : children)
    {
        child = CreateGameObjectFromScript("Child")->FindComponent<Transform>();
        child->SetParent(rootTransform);
    }
    VelmoEngine_Transform* managedRoot = Managed<VelmoEngine_Transform>(rootTransform);
    VelmoEngine_Transform* last = Managed<VelmoEngine_Transform>(children[2]);
    EXPECT_EQ(VelmoEngine_Transform_get_childCount(managedRoot, nullptr), 3);
    // With three children the valid indexes are 0 to 2; -1 and 3 are the nearest values outside on
    // either side.
    for (int32_t index : {-1, 3})
        EXPECT_EQ(Raised([&] { VelmoEngine_Transform_GetChild(managedRoot, index, nullptr); }),
                  "VelmoException: Transform child out of bounds")
            << index;
    // A transform counts as a child of itself. The relation goes upwards only, and a null parent
    // gives false instead of raising.
    EXPECT_TRUE(VelmoEngine_Transform_IsChildOf(last, last, nullptr));
    EXPECT_TRUE(VelmoEngine_Transform_IsChildOf(last, managedRoot, nullptr));
    EXPECT_FALSE(VelmoEngine_Transform_IsChildOf(managedRoot, last, nullptr));
    EXPECT_FALSE(VelmoEngine_Transform_IsChildOf(last, nullptr, nullptr));

    // A negative index is the first place; one past the end the last.
    VelmoEngine_Transform_SetSiblingIndex(last, -1, nullptr);
    EXPECT_EQ(rootTransform->GetChild(0), children[2]);
    EXPECT_EQ(VelmoEngine_Transform_GetSiblingIndex(last, nullptr), 0);
    // With three children, 99 ends up as index 2, the last place, so no exception is raised and no
    // gap appears.
    VelmoEngine_Transform_SetSiblingIndex(last, 99, nullptr);
    EXPECT_EQ(rootTransform->GetChild(2), children[2]);

    // The zero quaternion is stored as no rotation.
    VelmoEngine_Quaternion zero{0, 0, 0, 0};
    VelmoEngine_Transform_INTERNAL_set_localRotation(last, &zero, nullptr);
    // The native side is read to see what was stored: w is 1 and x is 0, the quaternion that
    // leaves a direction unchanged. Four zeros do not describe a rotation at all.
    const Quaternionf stored = children[2]->ReadLocalRotation();
    EXPECT_EQ(stored.w, 1.0f);
    EXPECT_EQ(stored.x, 0.0f);
    DestroyGameObjectHierarchy(*root);
}

// A null class name reads as the empty one: no script has it, so the engine logs that and answers null.
TEST_F(ObjectBindingsTest, ANullScriptableObjectClassNameIsLoggedAsUnknown)
{
    CapturedLog log;
    // Two checks in one: the inner one asks for a null result, the outer empty text says that
    // nothing was raised.
    EXPECT_EQ(Raised([&] { EXPECT_EQ(VelmoEngine_ScriptableObject_CreateInstance(nullptr, nullptr), nullptr); }), "");
    ASSERT_EQ(log.entries.size(), 1u);
    // The two spaces after "of" are where the empty class name was put in.
    EXPECT_EQ(log.entries[0].message, "Instance of  couldn't be created because there is no script with that name.");
}

TEST_F(ObjectBindingsTest, ADetachedComponentRaisesInsteadOfAnsweringNull)
{
    // Made directly and not through a game object, so the component is alive but has no owner.
    MeshFilter* detached = Make<MeshFilter>();
    VelmoEngine_Component* component = Managed<VelmoEngine_Component>(detached);
    ASSERT_NE(component, nullptr);
    // The handle is valid and the engine object exists; the exception reports the missing owner,
    // which a returned null would hide from the caller.
    EXPECT_EQ(Raised([&] { VelmoEngine_Component_get_gameObject(component, nullptr); }),
              "VelmoException: The component is not attached to any game object!");
    EXPECT_EQ(Raised([&] { VelmoEngine_Component_get_transform(component, nullptr); }),
              "VelmoException: The component is not attached to any game object!");
    // Once the component itself is deleted, the same call raises a different exception: a missing
    // engine object is reported as a null reference, not as a detached component.
    DeleteObjectNow(detached);
    EXPECT_EQ(Raised([&] { VelmoEngine_Component_get_transform(component, nullptr); }), "NullReferenceException: "
              "Object reference not set to an instance of an object.");
}
} // namespace
