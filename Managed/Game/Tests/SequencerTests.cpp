// The command sequencer over the real runtime: a sequence within one trigger, retain, release and fail, the refused
// classes, the event sequencer's injected event, and data that is not held.
#include "Managed/Game/Tests/CommandTestSupport.h"

namespace game_tests
{
namespace
{
using SequencerTest = CommandTest;

// Binds the key through the sequencer's virtual Bind and appends the classes to that one binding
// in list order, which is the order the commands run in. The binding is returned so that a caller
// can still mark it one-off. The casts are unchecked: the pointer has to be a binding registry
// whose Bind yields a sequence binding.
Game_SequenceBinding* Sequence(void* sequencer, CorvanObject* key, std::initializer_list<CorvanObject*> classes)
{
    auto* binding = reinterpret_cast<Game_SequenceBinding*>(Game_BindingRegistry_Bind_Virtual(reinterpret_cast<Game_BindingRegistry*>(sequencer), key));
    for (CorvanObject* type : classes)
        Game_SequenceBinding_To(binding, type, nullptr);
    return binding;
}

TEST_F(SequencerTest, CommandsFinishingInExecuteRunInOrderWithinOneTriggerAndAOneOffBindingIsThenGone)
{
    auto* sequencer = NewMap<Game_CommandSequencer>("CommandSequencer");
    CorvanObject* key = Text("go");
    // Once is applied after the classes are added, and it is what makes the key's binding
    // disappear after the trigger below.
    Game_SequenceBinding_Once(Sequence(sequencer, key, {CommandType("SeqA"), CommandType("SeqB"), CommandType("SeqC")}), nullptr);
    GameTests_Pools_Item* data = NewItem();
    ReactTo(sequencer, key, &data->object);
    // A log entry reads as command, position in the sequence, then the class of the data, so
    // SeqB#1 is the second command.
    EXPECT_EQ(TakeLog(), (Log{"SeqA#0:GameTests.Pools.Item", "SeqB#1:GameTests.Pools.Item", "SeqC#2:GameTests.Pools.Item"}));
    EXPECT_FALSE(data->m_retained);
    EXPECT_EQ(BindingOf(sequencer, key), nullptr);
    // A key without a binding is ignored: nothing runs and no error is expected.
    ReactTo(sequencer, Text("nothing bound"));
    EXPECT_EQ(TakeLog(), Log{});
}

TEST_F(SequencerTest, ARetainedCommandHoldsTheRestUntilReleaseAndFailEndsItLeavingTheBinding)
{
    for (bool fail : {false, true})
    {
        auto* sequencer = NewMap<Game_CommandSequencer>("CommandSequencer");
        CorvanObject* key = Text("go");
        Sequence(sequencer, key, {CommandType("SeqA"), CommandType("SeqRetaining"), CommandType("SeqC")});
        ReactTo(sequencer, key);
        // SeqC is absent because the sequence stops at the retaining command. Taking the log also
        // empties it, so the next check sees just what release or fail adds.
        EXPECT_EQ(TakeLog(), (Log{"SeqA#0:null", "SeqRetaining#1:null"}));
        CorvanObject* retained = LastCommand();
        fail ? Game_ICommand_Fail_Interface(retained) : Game_ICommand_Release_Interface(retained);
        EXPECT_EQ(TakeLog(), fail ? Log{} : (Log{"SeqC#2:null"})) << fail;
        // This binding was never marked one-off, so it outlives both endings, while the running
        // sequence is dropped from the active ones.
        EXPECT_NE(BindingOf(sequencer, key), nullptr);
        EXPECT_EQ(game::framework::CountOf(corvan::vm::AsBase<Game_CommandMap>(sequencer)->m_activeSequences), 0);
    }
}

TEST_F(SequencerTest, OnlySequenceCommandsAreAcceptedAndOneWithoutExecuteStaysTracked)
{
    auto* sequencer = NewMap<Game_CommandSequencer>("CommandSequencer");
    // First is a command class but not a sequence command, and it is refused while binding, before
    // any trigger.
    const RaisedError refused = ErrorRaisedBy([&] { Sequence(sequencer, Text("go"), {CommandType("First")}); });
    EXPECT_EQ(refused.kind, Game_SequencerErrorKind_NotASequenceCommand);
    EXPECT_NE(refused.message.find("GameTests.Commands.First"), std::string::npos) << refused.message;
    EXPECT_EQ(ErrorRaisedBy([&] { Sequence(sequencer, Text("go"), {Text("not a class")}); }).type, "NullReferenceException");

    Sequence(sequencer, Text("plain"), {CommandType("SeqPlain")});
    // SeqPlain passes the check at binding and raises when triggered. The error leaves its
    // sequence among the active ones, hence the count of 1.
    EXPECT_EQ(ErrorRaisedBy([&] { ReactTo(sequencer, Text("plain")); }).kind, Game_SequencerErrorKind_ExecuteNotOverridden);
    EXPECT_EQ(game::framework::CountOf(corvan::vm::AsBase<Game_CommandMap>(sequencer)->m_activeSequences), 1);
}

TEST_F(SequencerTest, AnEventSequencersCommandReceivesItsEventWhoseBindingIsGoneAfterwards)
{
    Game_EventBus* bus = NewBus();
    auto* sequencer = NewMap<Game_EventSequencer>("EventSequencer");
    // The bus has to know the sequencer before the dispatch, or the event would not reach it.
    Game_EventBus_AddTriggerable(bus, &sequencer->object, nullptr);
    Sequence(sequencer, Text("won"), {CommandType("EventSeq"), CommandType("SeqA")});
    Game_EventBus_Dispatch_System_Object_System_Object_Virtual(bus, Text("won"), nullptr);
    // The dispatch carries null data, yet both commands see a BusEvent: the event itself is the
    // sequence's data.
    EXPECT_EQ(TakeLog(), (Log{"EventSeq#0:Game.BusEvent event won@1", "SeqA#1:Game.BusEvent"}));
    EXPECT_FALSE(Bound(GameType("IBusEvent")));
    EXPECT_FALSE(Bound(GameType("ISequenceCommand")));
}
} // namespace
} // namespace game_tests
