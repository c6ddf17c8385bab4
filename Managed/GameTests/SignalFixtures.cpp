// Bodies of the signal fixtures' probe (declared in SignalFixtures.json): each call noted as "<what>#<id>:<arguments>".
#include "GameTests.gen.h"

#include "Managed/GameTests/FixtureLog.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace
{
// Appends one entry to the shared fixture log; empty arguments leave out the colon as well. A
// probe with id 3 gives "plain#3" from OnPlain and "flag#3:true" from OnFlag with true. The id is
// read at the moment of the call, so entries made after Accumulate show the changed number.
void Note(GameTests_Signals_Probe* probe, const std::string& what, const std::string& arguments = "")
{
    game_fixtures::Log().push_back(what + "#" + std::to_string(probe->m_id) + (arguments.empty() ? "" : ":" + arguments));
}

// Spelled out because std::to_string would turn a bool into "1" or "0".
std::string Flag(bool flag) { return flag ? "true" : "false"; }

// An argument of a base listener's array: its class name and, for the game's coordinates and bool, the value.
std::string ArgumentText(CorvanObject* argument)
{
    if (argument == nullptr)
        return "null";
    // The class name decides how the bytes behind the object are read. A class not handled below
    // is logged by its name alone.
    std::string text = argument->klass->name;
    // A boxed value lies right after the object header, hence the offset of sizeof(CorvanObject).
    // The type read there has to match the class name tested: a boxed true gives "Boolean(true)"
    // and a boxed 7 gives "Int32(7)".
    if (text == "Boolean")
        text += "(" + Flag(*reinterpret_cast<bool*>(reinterpret_cast<char*>(argument) + sizeof(CorvanObject))) + ")";
    else if (text == "Int32")
        text += "(" + std::to_string(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(argument) + sizeof(CorvanObject))) + ")";
    else if (text == "GridCoord")
    {
        // Both coordinates are read from the boxed struct in place; x 2 and y 5 give
        // "GridCoord(2,5)".
        const auto* c = reinterpret_cast<Game_GridCoord*>(reinterpret_cast<char*>(argument) + sizeof(CorvanObject));
        text += "(" + std::to_string(c->x) + "," + std::to_string(c->y) + ")";
    }
    return text;
}
} // namespace

void GameTests_Signals_Probe_OnPlain(GameTests_Signals_Probe* receiver, const VmMethodRecord*) { Note(receiver, "plain"); }

// Adds to the id instead of logging, so the sum shows in later entries: id 1 with the numbers 4
// and 5 becomes 10, and OnPlain then writes "plain#10".
void GameTests_Signals_Probe_Accumulate(GameTests_Signals_Probe* receiver, int32_t number, const VmMethodRecord*) { receiver->m_id += number; }

void GameTests_Signals_Probe_OnFlag(GameTests_Signals_Probe* receiver, bool flag, const VmMethodRecord*) { Note(receiver, "flag", Flag(flag)); }

void GameTests_Signals_Probe_OnNumber(GameTests_Signals_Probe* receiver, int32_t number, const VmMethodRecord*)
{
    Note(receiver, "number", std::to_string(number));
}

void GameTests_Signals_Probe_OnTile(GameTests_Signals_Probe* receiver, Game_Tile* tile, const VmMethodRecord*)
{
    // A null tile is written out as "null", which keeps it apart from a call without arguments.
    Note(receiver, "tile", tile == nullptr ? "null" : std::to_string(tile->m_Id));
}

void GameTests_Signals_Probe_OnBoard(GameTests_Signals_Probe* receiver, Game_GridCoord at, bool flag, const VmMethodRecord*)
{
    // For probe 3, the coordinates 2 and 5 with true give "board#3:2,5,true".
    Note(receiver, "board", std::to_string(at.x) + "," + std::to_string(at.y) + "," + Flag(flag));
}

// Joins the signal's class name and the text of each argument with spaces. For probe 3, a signal
// class named "S" and an array of a boxed 7 and a null give "base#3:S Int32(7) null". An empty
// array adds nothing, while a null array adds " null" and so reads the same as an array holding
// one null.
void GameTests_Signals_Probe_OnBase(GameTests_Signals_Probe* receiver, Game_SignalBase* signal, ManagedArrayHeader* arguments,
                                    const VmMethodRecord*)
{
    std::string text = signal == nullptr ? std::string("null") : std::string(signal->object.klass->name);
    if (arguments == nullptr)
        text += " null";
    else
        for (uint32_t i = 0; i < corvan::vm::ArrayLength(arguments); ++i)
            text += " " + ArgumentText(corvan::vm::LoadArrayElement<CorvanObject*>(arguments, static_cast<int32_t>(i)));
    Note(receiver, "base", text);
}

// Logs the call and then adds itself to m_signal again as a one-time listener, so each call sets
// up the next.
void GameTests_Signals_Probe_OnceAgain(GameTests_Signals_Probe* receiver, const VmMethodRecord*)
{
    const auto uses = GameTests_Signals_Probe_OnceAgain_Uses();
    Note(receiver, "again");
    // Allocation alone leaves the delegate without target or method; ConstructDelegate has to fill
    // them in before AddOnce is given it.
    auto* callback = reinterpret_cast<System_Action*>(corvan::vm::AllocateManagedObject(uses.Action));
    // The target is this same probe, so the next call logs under the same id unless Accumulate has
    // changed it meanwhile.
    corvan::vm::ConstructDelegate(&callback->object, &receiver->object, reinterpret_cast<intptr_t>(uses.Probe_OnceAgain));
    Game_Signal_AddOnce(receiver->m_signal, callback, nullptr);
}

// Each signal class runs its instantiation's constructor (whose layout it starts with).
#define GAME_TESTS_SIGNAL_CTOR(Class, Instance)                                                   \
    void Class##_ctor(Class* receiver, const VmMethodRecord*)                                     \
    {                                                                                             \
        Instance##_ctor(reinterpret_cast<Instance*>(receiver), nullptr);                          \
    }
// This line defines GameTests_Signals_FlagSignal_ctor, which runs Game_Signal1_1_Boolean_ctor. The
// cast in the macro isn't checked, so the second name has to be the instantiation the class really
// derives from. Reference arguments use the Object form, which is why TileSignal and
// OtherTileSignal share one constructor, while Boolean, Int32 and GridCoord are spelled out.
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_FlagSignal, Game_Signal1_1_Boolean)
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_NumberSignal, Game_Signal1_1_Int32)
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_TileSignal, Game_Signal1_1_Object)
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_OtherTileSignal, Game_Signal1_1_Object)
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_BoardSignal, Game_Signal2_2_Game_GridCoord_Boolean)
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_NumberTextSignal, Game_Signal2_2_Int32_Object)
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_TwoNumbersSignal, Game_Signal2_2_Int32_Int32)
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_MapSignal, Game_Signal2_2_Object_Boolean)
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_SaveSignal, Game_Signal3_3_Boolean_Game_GridCoord_Object)
GAME_TESTS_SIGNAL_CTOR(GameTests_Signals_FourSignal, Game_Signal4_4_Object_Object_Object_Object)
#undef GAME_TESTS_SIGNAL_CTOR
