// The command map over the real runtime and injection map: parallel and sequenced runs, retain, release, fail and
// stop, pooled commands made from pools of run-time classes, the map's errors, and creations that fail without
// leaving their temporary bindings behind.
#include "Managed/Game/Tests/CommandTestSupport.h"

namespace game_tests
{
namespace
{
using CommandMapTest = CommandTest;

// Run once, the binding serves a single trigger: all three commands get the same payload, none
// stays in m_activeCommands, and the key has no binding afterwards.
TEST_F(CommandMapTest, AParallelRunExecutesAndReleasesEachCommandInListOrderThenUnbindsAOnceBinding)
{
    auto* commands = NewMap<Game_CommandMap>("CommandMap");
    CorvanObject* key = Text("go");
    Game_CommandBinding_RunOnce(Bind(commands, key, {"First", "Second", "Third"}), nullptr);
    ReactTo(commands, key, BoxInt(5));
    // An entry reads command name, position in the binding's list, then the payload, so the boxed
    // 5 given to the second command shows as "Second#1:5". Taking the log also empties it, which
    // the empty result after the next trigger relies on.
    EXPECT_EQ(TakeLog(), (Log{"First#0:5", "Second#1:5", "Third#2:5"}));
    EXPECT_EQ(game::framework::CountOf(commands->m_activeCommands), 0);
    EXPECT_EQ(BindingOf(commands, key), nullptr);
    // With the binding gone, the same key runs nothing and raises no error.
    ReactTo(commands, key, BoxInt(6));
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(CommandMapTest, ARetainedCommandDefersTheNextOneUntilReleaseAndFailEndsTheSequence)
{
    // Both ways of ending a retained command run on a map of their own, so the second pass starts
    // without the first one's binding or sequences.
    for (bool fail : {false, true})
    {
        auto* commands = NewMap<Game_CommandMap>("CommandMap");
        CorvanObject* key = Text("go");
        Game_CommandBinding_RunInSequence(Bind(commands, key, {"Retaining", "Second"}), nullptr);
        ReactTo(commands, key);
        // Second is absent here: the sequence waits while its first command is retained.
        EXPECT_EQ(TakeLog(), (Log{"Retaining#0:null"}));
        // Taken before the release, during which Second runs, so that the m_cancelled check below
        // still looks at the retaining command.
        CorvanObject* retained = LastCommand();
        fail ? Game_ICommand_Fail_Interface(retained) : Game_ICommand_Release_Interface(retained);
        EXPECT_EQ(TakeLog(), fail ? Log{} : (Log{"Second#1:null"})) << fail;
        // The sequence is dropped on both paths, whether it ran to its end or was cut short by the
        // failure.
        EXPECT_EQ(game::framework::CountOf(commands->m_activeSequences), 0);
        EXPECT_EQ(reinterpret_cast<Game_Command*>(retained)->m_cancelled, fail);
    }
}

TEST_F(CommandMapTest, StopByTheTriggerEndsEverySequenceOfItsBinding)
{
    auto* commands = NewMap<Game_CommandMap>("CommandMap");
    CorvanObject* key = Text("go");
    Game_CommandBinding_RunInSequence(Bind(commands, key, {"Retaining", "Second"}), nullptr);
    ReactTo(commands, key, BoxInt(1));
    // Kept now, because after the next trigger LastCommand gives the command of the second run.
    CorvanObject* first = LastCommand();
    ReactTo(commands, key, BoxInt(2));
    // A trigger that arrives while an earlier sequence is held starts a sequence of its own
    // instead of joining it, hence two.
    EXPECT_EQ(game::framework::CountOf(commands->m_activeSequences), 2);
    Game_CommandMap_Stop_Virtual(commands, key);
    EXPECT_EQ(game::framework::CountOf(commands->m_activeSequences), 0);
    // Releasing after the stop must not resume anything. Were a sequence still alive, its release
    // would add a "Second#1" entry to the two checked below.
    Game_ICommand_Release_Interface(first);
    Game_ICommand_Release_Interface(LastCommand());
    EXPECT_EQ(TakeLog(), (Log{"Retaining#0:1", "Retaining#0:2"}));
}

TEST_F(CommandMapTest, PooledCommandsAreReusedAndInjectedAgainFromAPoolOfTheirRunTimeClass)
{
    auto* commands = NewMap<Game_CommandMap>("CommandMap");
    CorvanObject* key = Text("go");
    Game_CommandBinding_UsePool(Bind(commands, key, {"Pooled"}), nullptr);
    // The pool exists as soon as UsePool returns, before any trigger, and is keyed by the
    // command's type.
    ASSERT_EQ(game::framework::CountOf(commands->m_pools), 1);
    auto* pool = reinterpret_cast<Game_Pool*>(game::framework::Find(commands->m_pools, CommandType("Pooled")));
    ASSERT_NE(pool, nullptr);
    // The pool's class is the typed pool over a class no declaration names; its shared code read that class.
    ASSERT_NE(pool->object.klass->generic_class, nullptr);
    EXPECT_EQ(&pool->m_poolType->object, CommandType("Pooled"));
    ReactTo(commands, key);
    // After its run the command is back among the available instances, cleaned and with its
    // injected leaf cleared, so the next run has to inject it again.
    CorvanObject* command = game::framework::At(pool->m_availableInstances, 0);
    EXPECT_TRUE(reinterpret_cast<Game_Command*>(command)->m_isClean);
    EXPECT_EQ(reinterpret_cast<GameTests_Commands_Pooled*>(command)->leaf_k__BackingField, nullptr);
    ReactTo(commands, key);
    const Log log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    // Equal entries mean that one instance served both triggers; the unpooled map below gives two
    // different entries for the same steps.
    EXPECT_EQ(log[0], log[1]);
    EXPECT_NE(log[0].find(" injected"), std::string::npos) << log[0];

    auto* unpooled = NewMap<Game_CommandMap>("CommandMap");
    // Set before UsePool, the call that made the pool in the first map. The binding still works,
    // but with a new command for each trigger.
    unpooled->m_usePooling = false;
    Game_CommandBinding_UsePool(Bind(unpooled, key, {"Pooled"}), nullptr);
    EXPECT_EQ(game::framework::CountOf(unpooled->m_pools), 0);
    ReactTo(unpooled, key);
    ReactTo(unpooled, key);
    const Log fresh = TakeLog();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_NE(fresh[0], fresh[1]);
}

TEST_F(CommandMapTest, ThePooledBindingOfSomethingOtherThanAClassIsAnInvalidCast)
{
    auto* commands = NewMap<Game_CommandMap>("CommandMap");
    Game_CommandBinding* binding = Bind(commands, Text("go"), {});
    // Set directly on a binding without values, so that the To call below is the first to take the
    // pooled path, where a string cannot be cast to a type.
    binding->m_pooled = true;
    EXPECT_EQ(ErrorRaisedBy([&] { Game_Binding_To(corvan::vm::AsBase<Game_Binding>(binding), Text("not a class"), nullptr); }).type,
              "InvalidCastException");
}

TEST_F(CommandMapTest, TheMapsErrorsAndAnUnboundTriggerThatStillHoldsPoolableData)
{
    auto* commands = NewMap<Game_CommandMap>("CommandMap");
    Bind(commands, Text("plain"), {"Plain"});
    EXPECT_EQ(ErrorRaisedBy([&] { ReactTo(commands, Text("plain")); }).kind, Game_CommandErrorKind_ExecuteNotOverridden);
    Bind(commands, Text("unmakeable"), {"Unmakeable"});
    const RaisedError notCreated = ErrorRaisedBy([&] { ReactTo(commands, Text("unmakeable"), BoxInt(7)); });
    EXPECT_EQ(notCreated.kind, Game_CommandErrorKind_CommandNotCreated);
    // The message carries the payload of the trigger, here the boxed 7.
    EXPECT_NE(notCreated.message.find("7"), std::string::npos) << notCreated.message;
    GameTests_Pools_Item* data = NewItem();
    // No binding has this key, yet the poolable payload is still retained, so the map's handling
    // of the data does not depend on finding a command.
    ReactTo(commands, Text("nothing bound"), &data->object);
    EXPECT_TRUE(data->m_retained);
}

TEST_F(CommandMapTest, AnExecuteErrorReachesTheSenderAndTheCommandStaysTracked)
{
    auto* commands = NewMap<Game_CommandMap>("CommandMap");
    Bind(commands, Text("go"), {"Failing"});
    const RaisedError raised = ErrorRaisedBy([&] { ReactTo(commands, Text("go")); });
    EXPECT_EQ(raised.type, "InvalidOperationException");
    // The error leaves before the command is released: one stays in m_activeCommands, where a
    // completed run leaves none.
    EXPECT_EQ(game::framework::CountOf(commands->m_activeCommands), 1);
}

TEST_F(CommandMapTest, AFailedCreationLeavesNoTemporaryBindingSoTheNextTriggerWorks)
{
    auto* commands = NewMap<Game_CommandMap>("CommandMap");
    Bind(commands, Text("needs"), {"NeedsUnbound"});
    Bind(commands, Text("unmakeable"), {"Unmakeable"});
    Bind(commands, Text("go"), {"First"});
    // The second round must give the same errors as the first; a temporary binding left by a
    // failed creation could change them.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(ErrorRaisedBy([&] { ReactTo(commands, Text("needs")); }).type, "InjectionError");
        EXPECT_EQ(ErrorRaisedBy([&] { ReactTo(commands, Text("unmakeable")); }).kind, Game_CommandErrorKind_CommandNotCreated);
    }
    EXPECT_FALSE(Bound(GameType("ICommand")));
    // An empty type means that nothing was raised; the log then confirms that First really ran.
    EXPECT_EQ(ErrorRaisedBy([&] { ReactTo(commands, Text("go")); }).type, "");
    EXPECT_EQ(TakeLog(), (Log{"First#0:null"}));
}
} // namespace
} // namespace game_tests
