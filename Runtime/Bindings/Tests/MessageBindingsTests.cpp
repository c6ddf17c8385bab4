// Messages by method name through every managed overload: each reaches the scripts its walk covers with the value it
// passes, whichever receiver option it is given, and a message nobody takes is quiet.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"

#include "VelmoEngine.gen.h"

#include "Managed/ScriptingTests/ScriptTrace.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <string>
#include <vector>

namespace
{
// Sends messages by method name from managed components and compares the calls the scripts traced
// with the calls expected. SetUp builds a parent and a child with one Receiver script each, so the
// three walks differ: the object alone, the object and its children, or the object and its
// parents. WithReceiver fills the list of scripts and Entry turns a position in it into the trace
// line that script writes. The trace is shared by all scripts, so it is cleared before a call is
// measured.
class MessageBindingsTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        parent = WithReceiver("Parent");
        child = WithReceiver("Child");
        // The link makes the walks tell apart: a broadcast from the parent also reaches the child,
        // and an upward message from the child also reaches the parent.
        child->FindComponent<Transform>()->SetParent(parent->FindComponent<Transform>());
        // Drops anything traced while the objects were being made.
        ScriptTrace().clear();
    }
    void TearDown() override
    {
        // Destroying the parent takes a child still attached with it, so the child is not
        // destroyed separately. That also lets a test destroy the child itself beforehand.
        DestroyGameObjectHierarchy(*parent);
        DeleteObjectNow(manager);
    }

    // Appends the new script to receivers, so the order of the calls in SetUp fixes the positions:
    // the parent's script is 0 and the child's is 1.
    GameObject* WithReceiver(const char* name)
    {
        GameObject* gameObject = CreateGameObjectFromScript(name);
        ScriptingClassPtr script = FindClassInAssembly("ScriptingTests", "ScriptingTests", "Receiver");
        receivers.push_back(VelmoEngine_GameObject_AddComponent(
            Managed<VelmoEngine_GameObject>(gameObject), reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(script)),
            nullptr));
        EXPECT_NE(receivers.back(), nullptr);
        return gameObject;
    }
    // Builds the line a script traces, its instance id and the method: a script with id 12 hearing
    // Ping gives "12:Ping".
    std::string Entry(size_t receiver, const char* method) const
    {
        return std::to_string(ScriptingObjectInstanceID(reinterpret_cast<ScriptingObjectPtr>(receivers[receiver]))) + ":" + method;
    }

    MonoManager* manager = nullptr;
    GameObject* parent = nullptr;
    // Set to null by the test that destroys the child on its own.
    GameObject* child = nullptr;
    std::vector<VelmoEngine_Component*> receivers;  // the parent's script, then the child's
};

using Options = VelmoEngine_SendMessageOptions;
using Call = void (*)(VelmoEngine_Component* from, ManagedStringHeader* name, CorvanObject* value, Options options);

// Runs 13 overloads with both receiver options, each with a method the script has and one it
// lacks, 52 calls in all. The option must change neither who is reached nor what is logged.
TEST_F(MessageBindingsTest, EveryOverloadReachesItsWalkWithItsValueWhateverTheOptions)
{
    // Which object's script makes the call: the parent for messages going down, the child for
    // those going up.
    enum From { kParent, kChild };
    struct Case
    {
        const char* overload;
        // A plain function pointer, which the lambdas convert to because they capture nothing.
        // They share one signature, and an overload without a value or options leaves that
        // parameter unused.
        Call call;
        bool passesValue;
        From from;
        std::vector<size_t> reached;  // receivers, in call order
    };
    // The order in reached is checked too: a broadcast from the parent gives {0, 1}, parent first,
    // and an upward message from the child gives {1, 0}, caller first.
    const Case cases[] = {
        {"SendMessage(name, value, options)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options o) { VelmoEngine_Component_SendMessage(c, n, v, o, nullptr); },
         true, kParent, {0}},
        {"SendMessage(name, value)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options) { VelmoEngine_Component_SendMessageValue(c, n, v, nullptr); },
         true, kParent, {0}},
        {"SendMessage(name)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject*, Options) { VelmoEngine_Component_SendMessageName(c, n, nullptr); },
         false, kParent, {0}},
        {"SendMessage(name, options)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject*, Options o) { VelmoEngine_Component_SendMessageOptions(c, n, o, nullptr); },
         false, kParent, {0}},
        {"BroadcastMessage(name, value, options)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options o) { VelmoEngine_Component_BroadcastMessage(c, n, v, o, nullptr); },
         true, kParent, {0, 1}},
        {"BroadcastMessage(name, value)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options) { VelmoEngine_Component_BroadcastMessageValue(c, n, v, nullptr); },
         true, kParent, {0, 1}},
        {"BroadcastMessage(name)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject*, Options) { VelmoEngine_Component_BroadcastMessageName(c, n, nullptr); },
         false, kParent, {0, 1}},
        {"BroadcastMessage(name, options)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject*, Options o) { VelmoEngine_Component_BroadcastMessageOptions(c, n, o, nullptr); },
         false, kParent, {0, 1}},
        {"SendMessageUpwards(name, value, options)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options o) { VelmoEngine_Component_SendMessageUpwards(c, n, v, o, nullptr); },
         true, kChild, {1, 0}},
        {"SendMessageUpwards(name, value)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options) { VelmoEngine_Component_SendMessageUpwardsValue(c, n, v, nullptr); },
         true, kChild, {1, 0}},
        {"SendMessageUpwards(name)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject*, Options) { VelmoEngine_Component_SendMessageUpwardsName(c, n, nullptr); },
         false, kChild, {1, 0}},
        {"SendMessageUpwards(name, options)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject*, Options o) { VelmoEngine_Component_SendMessageUpwardsOptions(c, n, o, nullptr); },
         false, kChild, {1, 0}},
        {"GameObject.SendMessage(name, value, options)",
         [](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options o) {
             // The message goes through the child's game object and stays on it, so the parent's
             // script is not expected.
             VelmoEngine_GameObject_SendMessage(VelmoEngine_Component_get_gameObject(c, nullptr), n, v, o, nullptr);
         },
         true, kChild, {1}},
    };
    CorvanObject* value = reinterpret_cast<CorvanObject*>(ScriptingStringFromUtf8("payload"));
    for (const Case& c : cases)
        for (Options options : {VelmoEngine_SendMessageOptions_RequireReceiver, VelmoEngine_SendMessageOptions_DontRequireReceiver})
            for (bool receiverPresent : {true, false})
            {
                SCOPED_TRACE(std::string(c.overload) + (options == 0 ? " require" : " don't require") +
                             (receiverPresent ? " present" : " absent"));
                // A script method taking the value when the overload passes one, a parameterless one when not.
                const char* method = receiverPresent ? (c.passesValue ? "TakeObject" : "Ping") : "NoSuchMethod";
                // Stays empty for the absent method, so the same comparison then demands that no
                // script was called.
                std::vector<std::string> expected;
                if (receiverPresent)
                    for (size_t receiver : c.reached)
                        expected.push_back(Entry(receiver, method));
                ScriptTrace().clear();
                CapturedLog log;
                c.call(receivers[c.from == kParent ? 0 : 1], ScriptingStringFromUtf8(method), value, options);
                EXPECT_EQ(ScriptTrace(), expected);
                // The streamed text is evaluated only when the expectation fails, so front() is
                // reached only with an entry present.
                EXPECT_TRUE(log.entries.empty()) << log.entries.front().message;
            }
}

// A null method name is read as the empty name, which no script method has; a component whose game object is gone
// raises before the engine is touched.
TEST_F(MessageBindingsTest, ANullNameReachesNobodyAndAGoneObjectRaises)
{
    // Each lambda has a type of its own. The explicit Call gives the list one element type,
    // without which the loop would not compile.
    for (Call call : {Call([](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options o) { VelmoEngine_Component_SendMessage(c, n, v, o, nullptr); }),
                      Call([](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options o) { VelmoEngine_Component_BroadcastMessage(c, n, v, o, nullptr); }),
                      Call([](VelmoEngine_Component* c, ManagedStringHeader* n, CorvanObject* v, Options o) { VelmoEngine_Component_SendMessageUpwards(c, n, v, o, nullptr); })})
    {
        // An empty string from Raised means that nothing was thrown, even though a receiver is
        // required and none is found.
        EXPECT_EQ(Raised([&] { call(receivers[1], nullptr, nullptr, VelmoEngine_SendMessageOptions_RequireReceiver); }), "");
        EXPECT_TRUE(ScriptTrace().empty());
    }
    EXPECT_EQ(Raised([&] { VelmoEngine_GameObject_SendMessage(Managed<VelmoEngine_GameObject>(child), nullptr, nullptr,
                                                              VelmoEngine_SendMessageOptions_RequireReceiver, nullptr); }), "");

    // The managed reference is kept while its object is destroyed, leaving a component without an
    // engine side.
    VelmoEngine_Component* gone = receivers[1];
    DestroyGameObjectHierarchy(*child);
    // The pointer would dangle after the destruction; TearDown goes through the parent and does
    // not need it.
    child = nullptr;
    EXPECT_EQ(Raised([&] { VelmoEngine_Component_SendMessageName(gone, ScriptingStringFromUtf8("Ping"), nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_TRUE(ScriptTrace().empty());
}
} // namespace
