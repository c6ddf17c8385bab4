// The editor-player connection singleton: one object while it lives, hidden with flags 61, a new one after its
// engine side was destroyed.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "VelmoEngine.gen.h"

#include "BindingsTests.gen.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"

#include <string>
#include <vector>

namespace
{
using Connection = VelmoEngine_Networking_PlayerConnection_PlayerConnection;

// The tests drive the generated connection code directly: they fetch the object through
// GetInstance and read its fields. Player changes go in through CallByName, which invokes a
// looked-up method with a player id. They come out in two places: the connection's own list,
// copied by ConnectedPlayers, and the text written by the subscribed IntCallback listener, drained
// by TakeListenerLog. The connection outlives a single call, so both tests destroy the instance
// they end with.
class PlayerConnectionTest : public ScriptBehaviourTest
{
};

TEST_F(PlayerConnectionTest, IsOneObjectUntilItIsDestroyed)
{
    Connection* first = VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr), first);
    EXPECT_EQ(static_cast<int32_t>(VelmoEngine_Object_get_hideFlags(corvan::vm::AsBase<VelmoEngine_Object>(first), nullptr)), 61);
    // ASSERT rather than EXPECT, because the next line reads through this pointer and a null must
    // stop the test first.
    ASSERT_NE(first->m_PlayerEditorConnectionEvents, nullptr);
    EXPECT_NE(first->m_PlayerEditorConnectionEvents->messageTypeSubscribers, nullptr);
    EXPECT_NE(first->m_connectedPlayers, nullptr);

    // From here on, first is only compared by address and never read.
    VelmoEngine_Object_DestroyImmediate(corvan::vm::AsBase<VelmoEngine_Object>(first), true, nullptr);
    Connection* second = VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(static_cast<int32_t>(VelmoEngine_Object_get_hideFlags(corvan::vm::AsBase<VelmoEngine_Object>(second), nullptr)), 61);
    EXPECT_EQ(VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr), second);
    VelmoEngine_Object_DestroyImmediate(corvan::vm::AsBase<VelmoEngine_Object>(second), true, nullptr);
}

// Taking must also empty the log: the second test expects "49" and later just "4". A null log
// counts as empty text.
std::string TakeListenerLog()
{
    ManagedStringHeader* log = BindingsTests_EventListeners_Take(nullptr);
    return log != nullptr ? corvan::vm::StringToUtf8(log) : std::string();
}

std::vector<int32_t> ConnectedPlayers(Connection* connection)
{
    // A copy, so a result stays as it was when later callbacks change the list. The loop stops at
    // _size, the number of ids held.
    std::vector<int32_t> ids;
    auto* players = connection->m_connectedPlayers;
    for (int32_t i = 0; i < players->_size; ++i)
        ids.push_back(System_Collections_Generic_List_1_Int32_get_Item(players, i, nullptr));
    return ids;
}

// The engine's side reaches the two callbacks by name, as the connection does when a player comes and goes.
void CallByName(const CoreScriptingMethod& method, int32_t playerId)
{
    // A failed ASSERT returns from this helper only; the calling test runs on and fails at its own
    // expectations.
    ASSERT_TRUE(method.IsCallable());
    ScriptingMethodCall call(method.method);
    // The call is given the address of the parameter, which stays valid until Invoke has returned.
    call.AddValueByAddress(&playerId);
    call.Invoke(nullptr);
}

TEST_F(PlayerConnectionTest, ConnectionChangesJoinTheListAndReachTheirEventsListeners)
{
    const auto records = BindingsTests_EventListeners_Records_Uses();
    // Drops whatever was logged earlier, so the first expectation sees this test's ids alone.
    TakeListenerLog();
    Connection* connection = VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr);
    auto* events = connection->m_PlayerEditorConnectionEvents;
    ASSERT_NE(events->connectionEvent, nullptr);
    ASSERT_NE(events->disconnectionEvent, nullptr);
    EXPECT_NE(static_cast<void*>(events->connectionEvent), static_cast<void*>(events->disconnectionEvent));
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Subscribe, &events->connectionEvent->object,
                                 BindingsTests_EventListeners_IntCallback(nullptr));

    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    CallByName(core.playerConnection_ConnectedCallbackInternal, 4);
    CallByName(core.playerConnection_ConnectedCallbackInternal, 9);
    // Ids are logged without a separator, so 4 then 9 reads "49".
    EXPECT_EQ(TakeListenerLog(), "49");
    EXPECT_EQ(ConnectedPlayers(connection), (std::vector<int32_t>{4, 9}));

    // Only the disconnection event's listeners hear a player leave, and it leaves the list.
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Subscribe, &events->disconnectionEvent->object,
                                 BindingsTests_EventListeners_IntCallback(nullptr));
    // Both events now have a listener. If a departure also raised the connection event, the log
    // would read "44".
    CallByName(core.playerConnection_DisconnectedCallback, 4);
    EXPECT_EQ(TakeListenerLog(), "4");
    EXPECT_EQ(ConnectedPlayers(connection), (std::vector<int32_t>{9}));

    // A callback after the singleton was destroyed reaches the new one, whose list and events start empty.
    VelmoEngine_Object_DestroyImmediate(corvan::vm::AsBase<VelmoEngine_Object>(connection), true, nullptr);
    // GetInstance is not called between the destruction and this callback, so the callback itself
    // must bring the new object into being.
    CallByName(core.playerConnection_ConnectedCallbackInternal, 5);
    EXPECT_EQ(TakeListenerLog(), "");
    Connection* second = VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr);
    EXPECT_EQ(ConnectedPlayers(second), (std::vector<int32_t>{5}));
    VelmoEngine_Object_DestroyImmediate(corvan::vm::AsBase<VelmoEngine_Object>(second), true, nullptr);
}
} // namespace
