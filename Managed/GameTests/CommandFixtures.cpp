// Bodies of the command, listener and triggerable fixtures (declared in CommandFixtures.json).
#include "GameTests.gen.h"

#include "Managed/Game/Framework/FrameworkSupport.h"
#include "Managed/GameTests/FixtureLog.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <string>

using corvan::vm::AsBase;

namespace
{
// Command and listener bodies that record being called by appending one text to
// game_fixtures::Log, so a test can compare the order and content of calls. Commands go through
// NoteCommand and listeners through NoteListener; the gate writes its own entry. Some then do one
// further thing, such as retaining themselves, raising an exception or changing the bus. The
// static fields of Last carry what outlives a call: s_command for a retained command and s_made as
// a running count.
void NoteCommand(void* command, const std::string& extra = "")
{
    // The parameter is void* so that one helper serves every fixture class; the cast is unchecked
    // and relies on the Game_Command part lying at the start of the object.
    auto* base = reinterpret_cast<Game_Command*>(command);
    // With class name First, sequence id 2 and data that reads as abc, the entry is "First#2:abc",
    // followed by extra.
    game_fixtures::Log().push_back(std::string(base->object.klass->name) + "#" + std::to_string(base->m_sequenceId) + ":" +
                                   game::framework::TextOf(base->m_data) + extra);
}

// Builds the exception and raises it without returning, so callers must do their logging first.
// The System_Exception constructor is used whatever errorClass is, which therefore has to be a
// class derived from it.
[[noreturn]] void Raise(VmClassRecord* errorClass, const char* message)
{
    auto* error = corvan::vm::NewObject<System_Exception>(errorClass);
    System_Exception_ctor_Message(error, corvan::vm::NewStringFromUtf8(message), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

GameTests_Commands_Last_StaticFields* Last(VmClassRecord* last) { return corvan::vm::StaticFieldsOf<GameTests_Commands_Last_StaticFields>(last); }

// Gives the type and the retain count at the moment of the call, for example "start@1". A null
// event reads "no event", so callers need no check of their own.
std::string EventText(CorvanObject* busEvent)
{
    if (busEvent == nullptr)
        return "no event";
    auto* concrete = reinterpret_cast<Game_BusEvent*>(busEvent);
    return game::framework::TextOf(concrete->m_type) + "@" + std::to_string(concrete->m_retainCount);
}

// The listener's id comes last: what "plain" and id 3 give "plain#3".
void NoteListener(GameTests_Bus_Listener* listener, const std::string& what)
{
    game_fixtures::Log().push_back(what + "#" + std::to_string(listener->m_id));
}
} // namespace

void GameTests_Commands_First_Execute(GameTests_Commands_First* receiver, const VmMethodRecord*) { NoteCommand(receiver); }
void GameTests_Commands_Second_Execute(GameTests_Commands_Second* receiver, const VmMethodRecord*) { NoteCommand(receiver); }
void GameTests_Commands_Third_Execute(GameTests_Commands_Third* receiver, const VmMethodRecord*) { NoteCommand(receiver); }

// Counts its runs in Last.s_made: a command that costs next to nothing, for the benchmarks.
void GameTests_Commands_Counting_Execute(GameTests_Commands_Counting*, const VmMethodRecord*)
{
    // No entry is logged, so the log does not grow with the number of runs. Pooled's constructor
    // draws its ids from this same counter, so runs of this command shift the ids handed out
    // later.
    Last(GameTests_Commands_Counting_Execute_Uses().Last)->s_made += 1;
}

void GameTests_Commands_Retaining_Execute(GameTests_Commands_Retaining* receiver, const VmMethodRecord*)
{
    NoteCommand(receiver);
    Game_Command_Retain_Virtual(receiver);
    // Keeps the retained command reachable after Execute has returned. SeqRetaining writes the
    // same field, so the slot holds whichever of the two ran last.
    Last(GameTests_Commands_Retaining_Execute_Uses().Last)->s_command = &receiver->object;
}

void GameTests_Commands_Failing_Execute(GameTests_Commands_Failing* receiver, const VmMethodRecord*)
{
    // Noted before the raise, since nothing after Raise runs; the log thus shows that the command
    // was started.
    NoteCommand(receiver);
    Raise(GameTests_Commands_Failing_Execute_Uses().InvalidOperationException, "the command failed");
}

void GameTests_Commands_Unmakeable_ctor(GameTests_Commands_Unmakeable* receiver, const VmMethodRecord*)
{
    // The base part is constructed first, so the exception leaves a constructor that is already
    // halfway through an allocated object.
    Game_Command_ctor(AsBase<Game_Command>(receiver), nullptr);
    Raise(GameTests_Commands_Unmakeable_ctor_Uses().InvalidOperationException, "not today");
}

void GameTests_Commands_Unmakeable_Execute(GameTests_Commands_Unmakeable* receiver, const VmMethodRecord*) { NoteCommand(receiver); }
void GameTests_Commands_NeedsUnbound_Execute(GameTests_Commands_NeedsUnbound* receiver, const VmMethodRecord*) { NoteCommand(receiver); }

void GameTests_Commands_Pooled_ctor(GameTests_Commands_Pooled* receiver, const VmMethodRecord*)
{
    Game_Command_ctor(AsBase<Game_Command>(receiver), nullptr);
    // The increment comes before the read: if s_made is 4, this instance gets id 5. Two entries
    // with the same id therefore come from one reused instance, as long as s_made is not reset
    // between them.
    receiver->m_id = ++Last(GameTests_Commands_Pooled_ctor_Uses().Last)->s_made;
}

void GameTests_Commands_Pooled_Execute(GameTests_Commands_Pooled* receiver, const VmMethodRecord*)
{
    // Shows both which instance ran and whether its leaf was set at that moment, as in " instance
    // 2 injected" or " instance 2 empty".
    NoteCommand(receiver, " instance " + std::to_string(receiver->m_id) + (receiver->leaf_k__BackingField != nullptr ? " injected" : " empty"));
}

void GameTests_Commands_TextAndNumber_Execute(GameTests_Commands_TextAndNumber* receiver, const VmMethodRecord*)
{
    NoteCommand(receiver, " text " + game::framework::TextOf(&receiver->text_k__BackingField->object) + " number " +
                              std::to_string(receiver->number_k__BackingField));
}

void GameTests_Commands_EventNoting_Execute(GameTests_Commands_EventNoting* receiver, const VmMethodRecord*)
{
    // The event is a field of the Game_EventCommand base, hence the conversion; EventSeq below
    // reads its own from Game_EventSequenceCommand.
    NoteCommand(receiver, " event " + EventText(AsBase<Game_EventCommand>(receiver)->triggerEvent_k__BackingField));
}

void GameTests_Commands_SeqA_Execute(GameTests_Commands_SeqA* receiver, const VmMethodRecord*) { NoteCommand(receiver); }
void GameTests_Commands_SeqB_Execute(GameTests_Commands_SeqB* receiver, const VmMethodRecord*) { NoteCommand(receiver); }
void GameTests_Commands_SeqC_Execute(GameTests_Commands_SeqC* receiver, const VmMethodRecord*) { NoteCommand(receiver); }

void GameTests_Commands_SeqRetaining_Execute(GameTests_Commands_SeqRetaining* receiver, const VmMethodRecord*)
{
    NoteCommand(receiver);
    Game_Command_Retain_Virtual(receiver);
    Last(GameTests_Commands_SeqRetaining_Execute_Uses().Last)->s_command = &receiver->object;
}

void GameTests_Commands_EventSeq_Execute(GameTests_Commands_EventSeq* receiver, const VmMethodRecord*)
{
    NoteCommand(receiver, " event " + EventText(AsBase<Game_EventSequenceCommand>(receiver)->triggerEvent_k__BackingField));
}

// Counts in m_id instead of the log: an id of 3 is 5 after two calls, and later entries of this
// listener show the new number.
void GameTests_Bus_Listener_Tally(GameTests_Bus_Listener* receiver, const VmMethodRecord*) { receiver->m_id += 1; }

void GameTests_Bus_Listener_OnPlain(GameTests_Bus_Listener* receiver, const VmMethodRecord*) { NoteListener(receiver, "plain"); }

void GameTests_Bus_Listener_OnEvent(GameTests_Bus_Listener* receiver, CorvanObject* busEvent, const VmMethodRecord*)
{
    // For id 3 and an event that reads "start@1", the entry is "event start@1#3".
    NoteListener(receiver, "event " + EventText(busEvent));
}

// Takes m_other off the bus under m_key from inside a listener call. m_bus, m_key and m_other must
// be set beforehand, and the entry is written before the bus is touched.
void GameTests_Bus_Listener_RemoveOther(GameTests_Bus_Listener* receiver, const VmMethodRecord*)
{
    NoteListener(receiver, "remove");
    Game_EventBus_RemoveListener_Plain(receiver->m_bus, receiver->m_key, receiver->m_other, nullptr);
}

void GameTests_Bus_Listener_AddOther(GameTests_Bus_Listener* receiver, const VmMethodRecord*)
{
    NoteListener(receiver, "add");
    Game_EventBus_AddListener_Plain(receiver->m_bus, receiver->m_key, receiver->m_other, nullptr);
}

// Raises without an entry, so the log shows no trace of this call.
void GameTests_Bus_Listener_OnWrongCast(GameTests_Bus_Listener*, CorvanObject*, const VmMethodRecord*)
{
    Raise(GameTests_Bus_Listener_OnWrongCast_Uses().InvalidCastException, "not that kind of event");
}

void GameTests_Bus_Listener_OnThrow(GameTests_Bus_Listener* receiver, const VmMethodRecord*)
{
    NoteListener(receiver, "throw");
    Raise(GameTests_Bus_Listener_OnThrow_Uses().InvalidOperationException, "the listener failed");
}

void GameTests_Bus_Listener_OnTwo(GameTests_Bus_Listener*, CorvanObject*, CorvanObject*, const VmMethodRecord*) {}

bool GameTests_Bus_Gate_Trigger(GameTests_Bus_Gate* receiver, CorvanObject* key, CorvanObject*, const VmMethodRecord*)
{
    game_fixtures::Log().push_back("gate#" + std::to_string(receiver->m_id) + ":" + game::framework::TextOf(key));
    // The gate can leave the bus while its own trigger call is still running. The answer is read
    // from the gate afterwards, so removal does not change what is returned.
    if (receiver->m_removeSelf)
        Game_EventBus_RemoveTriggerable(receiver->m_bus, &receiver->object, nullptr);
    return receiver->m_answer;
}
