// The editor-player connection singleton: one object while it lives, hidden with flags 61, a new one after its
// engine side was destroyed.
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

namespace
{
using Connection = VelmoEngine_Networking_PlayerConnection_PlayerConnection;

class PlayerConnectionTest : public ScriptBehaviourTest
{
};

TEST_F(PlayerConnectionTest, IsOneObjectUntilItIsDestroyed)
{
    Connection* first = VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr), first);
    EXPECT_EQ(static_cast<int32_t>(VelmoEngine_Object_get_hideFlags(corvan::vm::AsBase<VelmoEngine_Object>(first), nullptr)), 61);
    ASSERT_NE(first->m_PlayerEditorConnectionEvents, nullptr);
    EXPECT_NE(first->m_PlayerEditorConnectionEvents->messageTypeSubscribers, nullptr);
    EXPECT_NE(first->m_connectedPlayers, nullptr);

    VelmoEngine_Object_DestroyImmediate(corvan::vm::AsBase<VelmoEngine_Object>(first), true, nullptr);
    Connection* second = VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(static_cast<int32_t>(VelmoEngine_Object_get_hideFlags(corvan::vm::AsBase<VelmoEngine_Object>(second), nullptr)), 61);
    EXPECT_EQ(VelmoEngine_Networking_PlayerConnection_PlayerConnection_GetInstance(nullptr), second);
    VelmoEngine_Object_DestroyImmediate(corvan::vm::AsBase<VelmoEngine_Object>(second), true, nullptr);
}
} // namespace
