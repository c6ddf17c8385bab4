// The typed forms of lookup, creation and search, called through the records of their MeshFilter and Transform
// instances (one shared body each, T read from the record): what each finds in a small hierarchy with an inactive
// leaf, the lists they fill, the copies they make, and null or a cast error where the untyped result does not fit.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"

#include <string>
#include <vector>

namespace
{
using Records = BindingsTests_TypedForms_Records_UsesRecord;
using List = System_Collections_Generic_List_1_Object;

// root (Transform, MeshFilter) > child (Transform) > leaf (Transform, MeshFilter, inactive)
class TypedLookupTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        // The manager has to exist before wrappers are made, and the records are fetched before a
        // case calls through them. The leaf is switched off last, once the three objects are
        // linked.
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        records = BindingsTests_TypedForms_Records_Uses();
        // The component names are a variable argument list, and the closing nullptr marks its end.
        root = CreateGameObject("Root", "Transform", "MeshFilter", nullptr);
        child = CreateGameObject("Child", "Transform", nullptr);
        leaf = CreateGameObject("Leaf", "Transform", "MeshFilter", nullptr);
        TransformOfNative(child)->SetParent(TransformOfNative(root));
        TransformOfNative(leaf)->SetParent(TransformOfNative(child));
        leaf->Deactivate(0);
    }
    void TearDown() override
    {
        // Copies without a parent are not reached through root, so they are destroyed on their
        // own. root must still be alive here: a case that destroys it has to put another in its
        // place.
        for (GameObject* go : made)
            if (go != nullptr)
                DestroyGameObjectHierarchy(*go);
        DestroyGameObjectHierarchy(*root);
        DeleteObjectNow(manager);
    }
    static Transform* TransformOfNative(GameObject* go) { return static_cast<Transform*>(go->GetTransformComponent()); }
    static VelmoEngine_GameObject* GO(GameObject* go) { return Managed<VelmoEngine_GameObject>(go); }
    // Typed as a component, not as a transform, because the Component forms take their receiver
    // that way.
    static VelmoEngine_Component* TransformOf(GameObject* go) { return Managed<VelmoEngine_Component>(go->GetTransformComponent()); }
    static ScriptingObjectPtr Wrapper(Object* object) { return ScriptingWrapperForObject(object); }

    // The names of the game objects behind an array's or a list's components, in order.
    static std::vector<std::string> Names(ManagedArrayHeader* array, int32_t count)
    {
        std::vector<std::string> names;
        // The count is passed separately because a list's backing array may be longer than the
        // list; slots past _size are not elements.
        for (int32_t i = 0; i < count; ++i)
        {
            auto* native = static_cast<Velmo::Component*>(static_cast<Object*>(
                ScriptingObjectToNative(corvan::vm::LoadArrayElement<CorvanObject*>(array, i))));
            // An element without a native object becomes "(null)", so the comparison fails with a
            // readable list instead of a crash here.
            names.push_back(native != nullptr ? native->GetGameObject()->GetObjectName() : "(null)");
        }
        return names;
    }
    static std::vector<std::string> Names(ManagedArrayHeader* array) { return Names(array, int32_t(corvan::vm::ArrayLength(array))); }
    static std::vector<std::string> Names(List* list) { return Names(list->_items, list->_size); }
    // Reads the class of the array object itself, such as "Transform[]", which also tells what T
    // was when the array was made, even for an empty one.
    static std::string ElementClass(ManagedArrayHeader* array)
    {
        return ScriptingClassName(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array)));
    }
    // Made as a list of transforms but viewed as a list of objects, the type the shared body works
    // on. The tests read no more of it than _items and _size.
    static List* NewList() { return reinterpret_cast<List*>(BindingsTests_TypedForms_NewTransformList(nullptr)); }

    // R cannot be deduced and is not checked against the method, so the caller must name the type
    // the method really returns. The other types are deduced from the arguments as written, which
    // is why a null argument has to be cast to its pointer type.
    template<class R, class... A>
    static R Call(const VmMethodRecord* method, A... arguments)
    {
        return corvan::vm::CallMethod<R>(method, arguments...);
    }
    template<class R, class... A>
    static R CallStatic(const VmMethodRecord* method, A... arguments)
    {
        // The static form has no receiver: the arguments are the method's own from the first one
        // on.
        return corvan::vm::CallStaticMethod<R>(method, arguments...);
    }

public:
    // These are public because the list test's lambdas reach them through a TypedLookupTest&, and
    // a derived test class may not use protected members through a reference to its base.
    MonoManager* manager = nullptr;
    Records records{};
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    GameObject* leaf = nullptr;
    // Game objects of copies that have no parent; TearDown destroys them.
    std::vector<GameObject*> made;
};

using Strings = std::vector<std::string>;

TEST_F(TypedLookupTest, SingleLookupsSkipInactiveChildrenUnlessAskedAndAnswerNullForNone)
{
    const auto* inChildren = records.GameObject_GetComponentInChildrenOfType_VelmoEngine_MeshFilter_Void;
    const auto* inChildrenIncluding = records.GameObject_GetComponentInChildrenOfType_VelmoEngine_MeshFilter_System_Boolean;
    const ScriptingObjectPtr leafFilter = Wrapper(leaf->FindComponent<MeshFilter>());
    const ScriptingObjectPtr rootFilter = Wrapper(root->FindComponent<MeshFilter>());
    // The child has no filter of its own and the one below it is inactive, so the default form
    // finds nothing. Passing false gives the same answer, and true brings in the leaf.
    EXPECT_EQ(Call<CorvanObject*>(inChildren, GO(child)), nullptr);
    EXPECT_EQ(Call<CorvanObject*>(inChildrenIncluding, GO(child), false), nullptr);
    EXPECT_EQ(Call<CorvanObject*>(inChildrenIncluding, GO(child), true), leafFilter);
    // The search begins with the receiver itself, so root answers with its own filter.
    EXPECT_EQ(Call<CorvanObject*>(inChildren, GO(root)), rootFilter);
    // The component forms read their game object first.
    EXPECT_EQ(Call<CorvanObject*>(records.Component_GetComponentInChildrenOfType_VelmoEngine_MeshFilter_Void, TransformOf(child)), nullptr);
    EXPECT_EQ(Call<CorvanObject*>(records.Component_GetComponentInChildrenOfType_VelmoEngine_MeshFilter_System_Boolean, TransformOf(child), true),
              leafFilter);
    // Going up, the child has no filter and the next object, root, does.
    EXPECT_EQ(Call<CorvanObject*>(records.Component_GetComponentInParentOfType_VelmoEngine_MeshFilter, TransformOf(child)), rootFilter);
}

TEST_F(TypedLookupTest, ArrayFormsAreTypedAndFollowTheCollectorsTable)
{
    // The children forms list the receiver first and then go down; the parents forms begin at the
    // receiver and go up, hence Leaf, Child, Root.
    const Strings all{"Root", "Child", "Leaf"};
    const Strings active{"Root", "Child"};
    struct Case
    {
        const char* what;
        ManagedArrayHeader* found;
        Strings expected;
    };
    // The calls run while the table is built and the loop merely compares. In the first row the
    // receiver is itself inactive: a lookup of an object's own components does not filter on that.
    const Case cases[] = {
        {"own, inactive object", Call<ManagedArrayHeader*>(records.GameObject_GetComponentsOfType_VelmoEngine_Transform_Void, GO(leaf)), {"Leaf"}},
        {"children", Call<ManagedArrayHeader*>(records.GameObject_GetComponentsInChildrenOfType_VelmoEngine_Transform_System_Boolean, GO(root), false), active},
        {"children with inactive", Call<ManagedArrayHeader*>(records.GameObject_GetComponentsInChildrenOfType_VelmoEngine_Transform_System_Boolean, GO(root), true), all},
        {"parents with inactive", Call<ManagedArrayHeader*>(records.GameObject_GetComponentsInParentOfType_VelmoEngine_Transform_System_Boolean, GO(leaf), true), {"Leaf", "Child", "Root"}},
        {"component's own", Call<ManagedArrayHeader*>(records.Component_GetComponentsOfType_VelmoEngine_Transform_Void, TransformOf(child)), {"Child"}},
        {"component's children", Call<ManagedArrayHeader*>(records.Component_GetComponentsInChildrenOfType_VelmoEngine_Transform_Void, TransformOf(root)), active},
        {"component's children with inactive", Call<ManagedArrayHeader*>(records.Component_GetComponentsInChildrenOfType_VelmoEngine_Transform_System_Boolean, TransformOf(root), true), all},
        {"component's parents", Call<ManagedArrayHeader*>(records.Component_GetComponentsInParentOfType_VelmoEngine_Transform_Void, TransformOf(child)), {"Child", "Root"}},
        {"component's parents with inactive", Call<ManagedArrayHeader*>(records.Component_GetComponentsInParentOfType_VelmoEngine_Transform_System_Boolean, TransformOf(leaf), true), {"Leaf", "Child", "Root"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Names(c.found), c.expected) << c.what;
        // The array has the exact type asked for, not an array of components whose elements happen
        // to be transforms.
        EXPECT_EQ(ElementClass(c.found), "Transform[]") << c.what;
    }
    // A new array on every call.
    const auto* own = records.GameObject_GetComponentsOfType_VelmoEngine_Transform_Void;
    // Compares the arrays themselves, not their contents: a caller may change its array without
    // touching the next answer.
    EXPECT_NE(Call<ManagedArrayHeader*>(own, GO(root)), Call<ManagedArrayHeader*>(own, GO(root)));
}

TEST_F(TypedLookupTest, ListFormsFillTheCallersListAndReturnNothing)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, which lambdas without captures convert to. That is why the
        // records, the list and the fixture arrive as arguments.
        void (*fill)(const Records&, List*, TypedLookupTest&);
        Strings expected;
    };
    // The rows mirror the array forms, with the list as last argument. From child, the form
    // without a flag stops at Child because Leaf is inactive; with true it gives Child and Leaf.
    const Case cases[] = {
        {"own", [](const Records& r, List* l, TypedLookupTest& t) { Call<void>(r.GameObject_GetComponentsOfType_VelmoEngine_Transform_System_Collections_Generic_List_1_T, GO(t.child), l); }, {"Child"}},
        {"children", [](const Records& r, List* l, TypedLookupTest& t) { Call<void>(r.GameObject_GetComponentsInChildrenOfType_VelmoEngine_Transform_System_Boolean_System_Collections_Generic_List_1_T, GO(t.root), false, l); }, {"Root", "Child"}},
        {"children with inactive", [](const Records& r, List* l, TypedLookupTest& t) { Call<void>(r.GameObject_GetComponentsInChildrenOfType_VelmoEngine_Transform_System_Boolean_System_Collections_Generic_List_1_T, GO(t.root), true, l); }, {"Root", "Child", "Leaf"}},
        {"parents", [](const Records& r, List* l, TypedLookupTest& t) { Call<void>(r.GameObject_GetComponentsInParentOfType_VelmoEngine_Transform_System_Boolean_System_Collections_Generic_List_1_T, GO(t.child), false, l); }, {"Child", "Root"}},
        {"component's own", [](const Records& r, List* l, TypedLookupTest& t) { Call<void>(r.Component_GetComponentsOfType_VelmoEngine_Transform_System_Collections_Generic_List_1_T, TransformOf(t.root), l); }, {"Root"}},
        {"component's children", [](const Records& r, List* l, TypedLookupTest& t) { Call<void>(r.Component_GetComponentsInChildrenOfType_VelmoEngine_Transform_System_Collections_Generic_List_1_T, TransformOf(t.child), l); }, {"Child"}},
        {"component's children with inactive", [](const Records& r, List* l, TypedLookupTest& t) { Call<void>(r.Component_GetComponentsInChildrenOfType_VelmoEngine_Transform_System_Boolean_System_Collections_Generic_List_1_T, TransformOf(t.child), true, l); }, {"Child", "Leaf"}},
        {"component's parents with inactive", [](const Records& r, List* l, TypedLookupTest& t) { Call<void>(r.Component_GetComponentsInParentOfType_VelmoEngine_Transform_System_Boolean_System_Collections_Generic_List_1_T, TransformOf(t.leaf), true, l); }, {"Leaf", "Child", "Root"}},
    };
    for (const Case& c : cases)
    {
        // A new list for each row, so what it holds afterwards came from this one call.
        List* list = NewList();
        c.fill(records, list, *this);
        EXPECT_EQ(Names(list), c.expected) << c.what;
    }
}

TEST_F(TypedLookupTest, DestroyedOrDetachedReceiversRaiseBeforeAnyLookup)
{
    GameObject* gone = CreateGameObject("Gone", "Transform", nullptr);
    // Both wrappers are taken while the object lives. Afterwards the managed objects are still
    // there but no longer have a native side, which is the state the calls below are given.
    VelmoEngine_GameObject* goneObject = GO(gone);
    VelmoEngine_Component* goneTransform = TransformOf(gone);
    DestroyGameObjectHierarchy(*gone);
    const std::string nullReference = "NullReferenceException: Object reference not set to an instance of an object.";
    // The component forms must read their game object first, and that step raises for a destroyed
    // component, so no search begins.
    EXPECT_EQ(Raised([&] { Call<ManagedArrayHeader*>(records.Component_GetComponentsInChildrenOfType_VelmoEngine_Transform_Void, goneTransform); }),
              nullReference);
    EXPECT_EQ(Raised([&] { Call<CorvanObject*>(records.Component_GetComponentInParentOfType_VelmoEngine_MeshFilter, goneTransform); }), nullReference);
    // For a destroyed game object, the case asks that something is raised and leaves the message
    // open.
    EXPECT_NE(Raised([&] { Call<ManagedArrayHeader*>(records.GameObject_GetComponentsOfType_VelmoEngine_Transform_Void, goneObject); }), "");
    // The receiver here is null rather than destroyed. The cast gives the template the right
    // argument type.
    EXPECT_EQ(Raised([&] { Call<CorvanObject*>(records.GameObject_AddComponentOfType_VelmoEngine_MeshFilter, (VelmoEngine_GameObject*)nullptr); }),
              nullReference);
}

TEST_F(TypedLookupTest, AddComponentOfTypeAnswersTheNewComponentOrNullWhenRefused)
{
    CorvanObject* added = Call<CorvanObject*>(records.GameObject_AddComponentOfType_VelmoEngine_MeshFilter, GO(child));
    // SetUp gave the child no filter, so one found now must be the one just added. The next line
    // checks that the call returned its wrapper.
    ASSERT_NE(child->FindComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(added, Wrapper(child->FindComponent<MeshFilter>()));
    // A second transform is refused by the engine (logged): null, no exception.
    CorvanObject* refused = nullptr;
    // An empty string from Raised means the call came to its end, so the null in refused is its
    // answer and not just the starting value.
    EXPECT_EQ(Raised([&] { refused = Call<CorvanObject*>(records.GameObject_AddComponentOfType_VelmoEngine_Transform, GO(child)); }), "");
    EXPECT_EQ(refused, nullptr);
}

TEST_F(TypedLookupTest, FindFirstAndAllOfTypeAndTheArrayCast)
{
    // Gets a managed type from a live object's wrapper, so both types below must be taken before
    // root is destroyed.
    auto typeOf = [](Object* object) {
        return reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(ScriptingObjectGetClass(ScriptingWrapperForObject(object))));
    };
    System_Type* meshFilterType = typeOf(root->FindComponent<MeshFilter>());
    System_Type* transformType = typeOf(root->GetTransformComponent());
    // The leaf has a filter too, but it is inactive, which leaves root's as the one that can be
    // found.
    EXPECT_EQ(CallStatic<CorvanObject*>(records.Object_FindFirstOfType_VelmoEngine_MeshFilter), Wrapper(root->FindComponent<MeshFilter>()));
    ManagedArrayHeader* all = CallStatic<ManagedArrayHeader*>(records.Object_FindAllOfType_VelmoEngine_MeshFilter);
    EXPECT_EQ(ElementClass(all), "MeshFilter[]");
    EXPECT_EQ(corvan::vm::ArrayLength(all), 1u);  // the inactive leaf's is not loaded-and-active
    // Takes child and leaf along, so those two members must not be used after this point. The new
    // root has no filter, which leaves the search without a match, and gives TearDown a live
    // object to destroy.
    DestroyGameObjectHierarchy(*root);
    root = CreateGameObject("Root", "Transform", nullptr);
    EXPECT_EQ(CallStatic<CorvanObject*>(records.Object_FindFirstOfType_VelmoEngine_MeshFilter), nullptr);

    const auto* cast = records.Object_CastObjectArray_VelmoEngine_MeshFilter;
    // A null array comes back as null and does not raise.
    EXPECT_EQ(CallStatic<ManagedArrayHeader*>(cast, (ManagedArrayHeader*)nullptr), nullptr);
    ManagedArrayHeader* objects = VelmoEngine_Object_FindObjectsOfType(transformType, nullptr);
    // The cast error needs an element to fail on; an empty array would pass, as the end of this
    // case shows.
    ASSERT_GE(corvan::vm::ArrayLength(objects), 1u);
    // Transforms are no mesh filters: a cast error naming both classes.
    EXPECT_EQ(Raised([&] { CallStatic<ManagedArrayHeader*>(cast, objects); }),
              "InvalidCastException: Unable to cast object of type 'Transform' to type 'MeshFilter'.");
    // Searching for filters now finds none, and casting the empty result still makes an array of
    // the requested type.
    ManagedArrayHeader* none = VelmoEngine_Object_FindObjectsOfType(meshFilterType, nullptr);
    ManagedArrayHeader* typedNone = CallStatic<ManagedArrayHeader*>(cast, none);
    EXPECT_EQ(corvan::vm::ArrayLength(typedNone), 0u);
    EXPECT_EQ(ElementClass(typedNone), "MeshFilter[]");
}

TEST_F(TypedLookupTest, InstantiateCopyFormsCheckTheSourceAndAnswerT)
{
    VelmoEngine_Component* source = TransformOf(child);
    auto nameOf = [](CorvanObject* copy) {
        auto* transform = static_cast<Transform*>(static_cast<Object*>(ScriptingObjectToNative(copy)));
        return transform != nullptr ? std::string(transform->GetGameObject()->GetObjectName()) : std::string("(null)");
    };
    // Wraps a call and hands its result on. Copies with a parent are left out, because they are
    // destroyed with that parent's hierarchy and would otherwise be destroyed twice.
    auto keep = [this](CorvanObject* copy) {
        if (auto* transform = static_cast<Transform*>(static_cast<Object*>(ScriptingObjectToNative(copy))))
            if (transform->GetParent() == nullptr)
                made.push_back(transform->GetGameObject());
        return copy;
    };
    CorvanObject* copy = keep(CallStatic<CorvanObject*>(records.Object_InstantiateCopy_VelmoEngine_Transform_T, source));
    // Copying a component copies the game object it sits on, and the answer is the matching
    // component of the copy. The name gains "(Clone)".
    EXPECT_EQ(nameOf(copy), "Child(Clone)");
    EXPECT_EQ(ScriptingClassName(ScriptingObjectGetClass(copy)), std::string("Transform"));
    // Under a parent, keeping the local placement.
    TransformOfNative(child)->WriteLocalPosition(Vector3f(1, 2, 3));
    Transform* parent = TransformOfNative(leaf);
    // Not passed through keep: the copy hangs below leaf and goes when root does. The parent is
    // also a child of the source, so the copy lands inside the hierarchy it was made from.
    CorvanObject* under = CallStatic<CorvanObject*>(records.Object_InstantiateCopy_VelmoEngine_Transform_T_VelmoEngine_Transform, source,
                                                   reinterpret_cast<VelmoEngine_Transform*>(Wrapper(parent)));
    auto* underNative = static_cast<Transform*>(static_cast<Object*>(ScriptingObjectToNative(under)));
    ASSERT_NE(underNative, nullptr);
    EXPECT_EQ(underNative->GetParent(), parent);
    // Leaf sits under the child that was just moved, so keeping the world position would have
    // given other local numbers than (1, 2, 3).
    EXPECT_EQ(underNative->ReadLocalPosition(), Vector3f(1, 2, 3));

    const std::string nullSource = "ArgumentException: The Object you want to instantiate is null.";
    EXPECT_EQ(Raised([&] { CallStatic<CorvanObject*>(records.Object_InstantiateCopy_VelmoEngine_Transform_T, (CorvanObject*)nullptr); }), nullSource);
    // The form with a parent refuses a null source with the same message, even though its parent
    // is valid.
    EXPECT_EQ(Raised([&] {
                  CallStatic<CorvanObject*>(records.Object_InstantiateCopy_VelmoEngine_Transform_T_VelmoEngine_Transform, (CorvanObject*)nullptr,
                                            reinterpret_cast<VelmoEngine_Transform*>(Wrapper(parent)));
              }),
              nullSource);
    // A null parent through the placement form reaches the engine's clone without the check (which refuses null itself).
    EXPECT_NE(Raised([&] {
                  // The cast nulls tell the template which pointer types the method takes.
                  CallStatic<CorvanObject*>(records.Object_InstantiateCopy_VelmoEngine_Transform_T_VelmoEngine_Transform_System_Boolean,
                                            (CorvanObject*)nullptr, (VelmoEngine_Transform*)nullptr, true);
              }),
              nullSource);
}
} // namespace

namespace
{
// Looks the class up by name in the ScriptingTests assembly and namespace and answers its managed
// type, the form in which the attribute search takes its argument.
System_Type* ScriptClassType(const char* name)
{
    return reinterpret_cast<System_Type*>(
        ScriptingClassToReflectionType(FindClassInAssembly("ScriptingTests", "ScriptingTests", name)));
}
} // namespace

// FirstAttributeOfType<SingleComponentAttribute> runs the shared code with T from its record: the attribute of a
// class or of one of its bases, as T; null for a class without one; a null type raises.
TEST_F(TypedLookupTest, FirstAttributeOfTypeFindsInheritedAttributesAsT)
{
    const auto* first = records.AttributeHelperEngine_FirstAttributeOfType_VelmoEngine_SingleComponentAttribute;
    // Two carriers, so that a class with the attribute on a base is covered as well as the base.
    // The name in the output tells which one failed.
    for (const char* carrier : {"SingleBase", "SingleChild"})
    {
        CorvanObject* found = CallStatic<CorvanObject*>(first, ScriptClassType(carrier));
        ASSERT_NE(found, nullptr) << carrier;
        // The search could answer a different attribute, so the class of the result is compared
        // with T.
        EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(found)), "SingleComponentAttribute") << carrier;
    }
    // A class without the attribute is an ordinary answer, unlike the null type below, which
    // raises.
    EXPECT_EQ(CallStatic<CorvanObject*>(first, ScriptClassType("LifeScript")), nullptr);
    EXPECT_EQ(Raised([&] { CallStatic<CorvanObject*>(first, static_cast<System_Type*>(nullptr)); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

// GetBuiltinResourceOfType<Mesh> checks its path as the untyped lookup does and answers null for a name no built-in
// resource has.
TEST_F(TypedLookupTest, GetBuiltinResourceOfTypeChecksThePathAndAnswersNullForAnUnknownName)
{
    const auto* builtin = records.Resources_GetBuiltinResourceOfType_VelmoEngine_Mesh;
    auto text = [](const char* value) { return reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8(value)); };
    // An empty and a null path are refused alike, with one message for both.
    EXPECT_EQ(Raised([&] { CallStatic<CorvanObject*>(builtin, text("")); }), "ArgumentException: Invalid path");
    EXPECT_EQ(Raised([&] { CallStatic<CorvanObject*>(builtin, static_cast<ManagedStringHeader*>(nullptr)); }),
              "ArgumentException: Invalid path");
    // The path is well formed and just names nothing, so the answer is null: callers can tell a
    // miss from a bad argument.
    EXPECT_EQ(CallStatic<CorvanObject*>(builtin, text("No Such Mesh.fbx")), nullptr);
}
