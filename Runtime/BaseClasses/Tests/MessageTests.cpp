#include <cstring>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/GameObjectTestSupport.h"

namespace
{
struct Delivery
{
    Object* receiver;
    std::string handler;
    MessageData data;
};
std::vector<Delivery>& Deliveries()
{
    static std::vector<Delivery> deliveries;
    return deliveries;
}

void HandlerA(Object* receiver, int, MessageData& data)
{
    Deliveries().push_back(Delivery{receiver, "A", data});
}
void HandlerB(Object* receiver, int, MessageData& data)
{
    Deliveries().push_back(Delivery{receiver, "B", data});
}
void DefaultHandler(Object* receiver, int, MessageData& data)
{
    Deliveries().push_back(Delivery{receiver, "default", data});
}
bool s_DefaultQueryAnswer = false;
bool DefaultQuery(Object*, int, MessageData&)
{
    return s_DefaultQueryAnswer;
}

// Keys of these tests; made once the registry exists so that parameter types can be looked up.
struct TestKeys
{
    MessageKey ping{"TestPing", kMessageSendToScripts};
    MessageKey quiet{"TestQuiet", kMessageNoOptions};
    MessageKey value{"TestValue", kMessageNoOptions, FindTypeByName("int")};
    MessageKey trackedB{"TestTrackedB", kMessageTracked};
    MessageKey trackedA{"TestTrackedA", kMessageTracked};
    MessageKey triggerFirst{"TestTriggerEnter", kMessageSendToScripts, FindTypeByName("Collider")};
    MessageKey triggerSecond{"TestTriggerEnter", kMessageSendToScripts, FindTypeByName("Collision")};
    MessageKey optionsFirst{"TestOptions", kMessageNoOptions};
    MessageKey optionsSecond{"TestOptions", kMessageSendToScripts};
};
TestKeys& Keys()
{
    static TestKeys* keys = new TestKeys();
    return *keys;
}

class MessageTest : public GameObjectFixture
{
protected:
    static void SetUpTestSuite()
    {
        GameObjectFixture::SetUpTestSuite();
        Keys();
    }

    void SetUp() override
    {
        GameObjectFixture::SetUp();
        Deliveries().clear();
        s_DefaultQueryAnswer = false;
        table.Clear();
        table.Setup(TypeRegistry::Get(), Object::GetTypeRecordStatic());
    }
    void TearDown() override
    {
        table.Clear();
        GameObjectFixture::TearDown();
    }

    std::vector<std::string> Received(const std::vector<Object*>& order) const
    {
        std::vector<std::string> out;
        for (const Delivery& d : Deliveries())
        {
            const size_t at = std::find(order.begin(), order.end(), d.receiver) - order.begin();
            out.push_back(std::to_string(at) + d.handler);
        }
        return out;
    }

    MessageHandlerTable& table = MessageHandlerTableInstance();
};
}  // namespace

TEST_F(MessageTest, KeysAreNumberedTrackedFirstThenByName)
{
    const dynamic_array<MessageKey*>& keys = MessageKeyList();
    ASSERT_GE(keys.size(), 4u);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ(keys[i]->index, static_cast<int32_t>(i));
        if (i == 0)
            continue;
        const bool previousTracked = (keys[i - 1]->options & kMessageTracked) != 0;
        const bool tracked = (keys[i]->options & kMessageTracked) != 0;
        EXPECT_TRUE(previousTracked || !tracked) << keys[i]->name;
        if (previousTracked == tracked)
        {
            EXPECT_LE(std::strcmp(keys[i - 1]->name, keys[i]->name), 0) << keys[i]->name;
        }
    }
    EXPECT_LT(Keys().trackedA.index, Keys().trackedB.index);
    EXPECT_LT(Keys().trackedB.index, TrackedMessageCount());
    EXPECT_GE(kOnLayersChanged.index, TrackedMessageCount());
    EXPECT_EQ(FindMessageKey("OnDidRemoveComponent"), &kOnDidRemoveComponent);
}

TEST_F(MessageTest, ConflictingDefinitionsAreLoggedOncePerLaterKey)
{
    LogRecorder log;
    FinalizeMessageKeys();
    EXPECT_EQ(log.Count("There are conflicting definitions of the message: TestTriggerEnter. The parameter of one message "
                        "has to be the same across all definitions of that message."),
              1);
    EXPECT_EQ(log.Count("There are conflicting options of the message: TestOptions"), 1);
    EXPECT_EQ(log.entries.size(), 2u);
    EXPECT_NE(Keys().triggerFirst.index, Keys().triggerSecond.index);
    EXPECT_NE(Keys().optionsFirst.index, Keys().optionsSecond.index);
}

TEST_F(MessageTest, HandlersAreInheritedAndDefaultHandlersServeScriptMessages)
{
    table.RegisterHandler(FindTypeByName("Collider"), Keys().ping, &HandlerA, nullptr);
    table.RegisterHandler(FindTypeByName("Collider"), Keys().quiet, &HandlerA, nullptr);
    table.RegisterHandler(FindTypeByName("SphereCollider"), Keys().ping, &HandlerB, nullptr);
    table.RegisterDefaultHandler(FindTypeByName("MeshFilter"), &DefaultHandler, &DefaultQuery);
    table.Build();

    GameObject* go = MakeNode("Node");
    const std::vector<Object*> order = {Add(go, "BoxCollider"), Add(go, "SphereCollider"), Add(go, "MeshFilter"), Add(go, "Light")};

    go->SendMessage(Keys().ping);
    EXPECT_EQ(Received(order), (std::vector<std::string>{"0A", "1B", "2default"}));

    Deliveries().clear();
    go->SendMessage(Keys().quiet);
    EXPECT_EQ(Received(order), (std::vector<std::string>{"0A", "1A"}));

    Deliveries().clear();
    MessageData none;
    SendMessageToObject(*order[1], Keys().quiet, none);
    SendMessageToObject(*order[3], Keys().ping, none);
    EXPECT_EQ(Received(order), (std::vector<std::string>{"1A"}));

    // A game object without a component of a handling class hears nothing.
    Deliveries().clear();
    GameObject* bare = MakeNode("Bare");
    Add(bare, "Light");
    bare->SendMessage(Keys().ping);
    EXPECT_TRUE(Deliveries().empty());
}

TEST_F(MessageTest, HandlerWithAnotherParameterTypeIsNeverCalled)
{
    table.RegisterHandler(FindTypeByName("Light"), Keys().value, &HandlerA, FindTypeByName("float"));
    table.RegisterHandler(FindTypeByName("MeshFilter"), Keys().value, &HandlerB, FindTypeByName("int"));
    LogRecorder log;
    table.Build();
    const std::string expected = "The message: TestValue in the class with type index: " +
                                 std::to_string(FindTypeByName("Light")->runtimeTypeIndex) +
                                 " uses a parameter type that is different from the message's parameter type: float != int.";
    EXPECT_EQ(log.Count(expected), 1);
    EXPECT_EQ(log.entries.size(), 1u);

    GameObject* go = MakeNode("Node");
    const std::vector<Object*> order = {Add(go, "Light"), Add(go, "MeshFilter")};
    MessageData data = MessageData::WithInt(FindTypeByName("int"), 42);
    go->SendMessageAny(Keys().value, data);
    EXPECT_EQ(Received(order), (std::vector<std::string>{"1B"}));
    EXPECT_EQ(Deliveries()[0].data.intValue, 42);
    EXPECT_FALSE(table.HasHandler(FindTypeByName("Light")->runtimeTypeIndex, Keys().value));
}

namespace
{
enum class Edit { RemoveSelf, RemoveEarlier, Append, InsertAtFront, DestroyObject };
Edit s_Edit;
GameObject* s_EditedObject = nullptr;
Velmo::Component* s_Extra = nullptr;
bool s_EditDone = false;

void EditingHandler(Object* receiver, int index, MessageData& data)
{
    HandlerA(receiver, index, data);
    GameObject* go = s_EditedObject;
    const int at = go->IndexOfComponent(static_cast<Velmo::Component*>(receiver));
    if (s_EditDone || at != (s_Edit == Edit::RemoveEarlier ? 2 : 1))
        return;
    s_EditDone = true;
    switch (s_Edit)
    {
        case Edit::RemoveSelf: go->RemoveComponentAtIndex(static_cast<size_t>(at)); break;
        case Edit::RemoveEarlier: go->RemoveComponentAtIndex(1); break;
        case Edit::Append: go->AddComponentInternal(s_Extra); break;
        case Edit::InsertAtFront: go->AddComponentAtFront(s_Extra); break;
        case Edit::DestroyObject: DestroyObjectChecked(go, false); break;
    }
}
}  // namespace

TEST_F(MessageTest, SendingReachesEveryComponentOnceWhileHandlersEditTheList)
{
    table.RegisterHandler(FindTypeByName("MeshFilter"), Keys().quiet, &EditingHandler, nullptr);
    table.Build();
    struct Case
    {
        Edit edit;
        std::vector<std::string> expected;  // positions in {first, second, third, extra}
    };
    const Case cases[] = {
        {Edit::RemoveSelf, {"0A", "1A", "2A"}},
        {Edit::RemoveEarlier, {"0A", "1A", "2A"}},
        {Edit::Append, {"0A", "1A", "2A", "3A"}},
        {Edit::InsertAtFront, {"0A", "1A", "2A"}},
        // The game object and its other components are gone: nobody else hears it.
        {Edit::DestroyObject, {"0A"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.edit));
        GameObject* go = MakeNode("Node");
        std::vector<Object*> order = {Add(go, "MeshFilter"), Add(go, "MeshFilter"), Add(go, "MeshFilter")};
        TestComponent* extra = MakeComponent("MeshFilter");
        order.push_back(extra);
        s_Edit = c.edit;
        s_EditedObject = go;
        s_Extra = extra;
        s_EditDone = false;
        Deliveries().clear();
        go->SendMessage(Keys().quiet);
        EXPECT_EQ(Received(order), c.expected);
    }
}

TEST_F(MessageTest, ObjectModelMessagesCarryTheirArguments)
{
    table.RegisterHandler(FindTypeByName("Light"), kOnDidRemoveComponent, &HandlerA, Velmo::Component::GetTypeRecordStatic());
    table.RegisterHandler(FindTypeByName("Light"), kOnLayersChanged, &HandlerB, nullptr);
    table.Build();
    GameObject* go = MakeNode("Node");
    TestComponent* light = Add(go, "Light");
    TestComponent* filter = Add(go, "MeshFilter");

    go->RemoveComponentAtIndex(static_cast<size_t>(go->IndexOfComponent(filter)));
    EXPECT_EQ(filter->GetGameObject(), nullptr);
    go->SetLayer(3);
    go->SetLayer(40);
    go->SetTag(2);
    ASSERT_EQ(Deliveries().size(), 3u);
    EXPECT_EQ(Deliveries()[0].receiver, light);
    EXPECT_EQ(Deliveries()[0].data.objectValue, filter);
    EXPECT_EQ(Deliveries()[0].data.type, Velmo::Component::GetTypeRecordStatic());
    EXPECT_EQ(Deliveries()[1].handler, "B");
    EXPECT_EQ(Deliveries()[2].handler, "B");
}

TEST_F(MessageTest, SendingWhileForbiddenWarnsAndStillDelivers)
{
    table.RegisterHandler(FindTypeByName("MeshFilter"), Keys().quiet, &HandlerA, nullptr);
    table.Build();
    GameObject* go = MakeNode("Node");
    Add(go, "MeshFilter");
    const uint32_t previous = ExchangeObjectGuardFlags(kObjectGuardForbidSendMessage);
    LogRecorder log;
    go->SendMessage(Keys().quiet);
    ExchangeObjectGuardFlags(previous);
    ASSERT_EQ(log.Count("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate"), 1);
    EXPECT_EQ(log.entries[0].type, LogType_Warning);
    EXPECT_EQ(log.entries[0].instanceID, go->GetInstanceID());
    EXPECT_EQ(Deliveries().size(), 1u);
}

TEST_F(MessageTest, CanHandleMessageAsksTheDefaultHandlerForScriptMessages)
{
    table.RegisterDefaultHandler(FindTypeByName("MeshFilter"), &DefaultHandler, &DefaultQuery);
    table.RegisterHandler(FindTypeByName("Light"), Keys().quiet, &HandlerA, nullptr);
    table.Build();
    GameObject* go = MakeNode("Node");
    Add(go, "MeshFilter");
    EXPECT_FALSE(go->CanHandleMessage(Keys().ping));
    s_DefaultQueryAnswer = true;
    EXPECT_TRUE(go->CanHandleMessage(Keys().ping));
    EXPECT_FALSE(go->CanHandleMessage(Keys().quiet));
    Add(go, "Light");
    EXPECT_TRUE(go->CanHandleMessage(Keys().quiet));
}

TEST_F(MessageTest, NothingIsDeliveredBeforeBuildOrAfterClear)
{
    table.RegisterHandler(FindTypeByName("MeshFilter"), Keys().quiet, &HandlerA, nullptr);
    GameObject* go = MakeNode("Node");
    Add(go, "MeshFilter");
    go->SendMessage(Keys().quiet);
    EXPECT_TRUE(Deliveries().empty());
    table.Build();
    table.Clear();
    go->SendMessage(Keys().quiet);
    EXPECT_TRUE(Deliveries().empty());
    EXPECT_EQ(table.GetClassCount(), 0);
}
