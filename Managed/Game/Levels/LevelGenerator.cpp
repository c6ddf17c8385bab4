// Bodies of Game.LevelGenerator, its generation routine and Game.LevelRequest. A search tries the seeds
// levelIndex x limit, levelIndex x limit + 1, ... one per step, so a level number always gives the same map.
#include "Managed/Game/Puzzle/PuzzleSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/Object.h"

using corvan::vm::AsBase;
using Routine = Game_LevelGenerator_Routine;

namespace
{
using ParameterList = System_Collections_Generic_List_1_Object;
using Reported = System_Action_2_Object_Int32;

constexpr int32_t kRoutineStart = 0;
constexpr int32_t kRoutineResumed = 1;

// The list code is shared by every reference element type, so the typed list is viewed as a list
// of objects here and its items are cast back where they are read. A missing list raises the null
// error.
ParameterList* Sets(Game_LevelGenerator* generator)
{
    return reinterpret_cast<ParameterList*>(corvan::vm::CodegenNullCheck(generator->parameterSets));
}

// One generation with the routine's own set: a search beside this one may have given the shared generator another.
Game_HexMap* GenerateWithOwnSet(Routine* routine, int32_t seed)
{
    Game_HexMapGenerator* generator = corvan::vm::CodegenNullCheck(routine->owner)->generator;
    corvan::vm::CodegenNullCheck(generator);
    // Two routines may take turns on one generator with different sets, so the check is made
    // before each generation; when the right set is already there, nothing is applied again.
    if (generator->parameters != routine->parameters)
        Game_HexMapGenerator_SetParameters(generator, routine->parameters, nullptr);
    return Game_HexMapGenerator_Generate(generator, seed, nullptr);
}

// Reads the owner without a null check: both callers come here after GenerateWithOwnSet, which has
// checked it. With no listener the map simply stays in the routine.
void Report(Routine* routine, Game_HexMap* map, int32_t seed)
{
    if (System_Action_2_Game_HexMap_Int32* handlers = routine->owner->onGenerated)
        System_Action_2_Object_Int32_Invoke(reinterpret_cast<Reported*>(handlers), &map->object, seed, nullptr);
}

// Steps 4 to 7 of a search: one attempt; true when the routine waits for the next frame.
bool Attempt(Routine* routine)
{
    // Read anew on each attempt and also a factor of the seed, so attemptsPerLevel must not change
    // while a search runs, or the seeds stop being consecutive.
    const int32_t limit = corvan::vm::CodegenNullCheck(routine->parameters)->attemptsPerLevel;
    if (routine->attempt >= limit)
    {
        // Listeners hear of the exhausted search before the exception ends the step. With a limit
        // of 100, attempts 0 to 99 are tried and the step after them arrives here; a limit of 0
        // gets here at once.
        if (System_Action_1_Int32* exhausted = routine->owner->onExhausted)
            System_Action_1_Int32_Invoke(exhausted, routine->levelIndex, nullptr);
        game::RaiseWithMessage(Game_LevelGenerator_Routine_MoveNext_Uses().Exception,
                               "No seed of level " + std::to_string(routine->levelIndex) + " passed the checks within " +
                                   std::to_string(limit) + " attempts.");
    }
    // Level 3 with a limit of 100 tries 300, 301 and so on up to 399, and level 4 starts at 400,
    // so levels sharing a limit do not share seeds unless the product wraps. Wrapping arithmetic
    // keeps an overflow defined, as in managed code.
    const int32_t seed = corvan::vm::WrappingAdd(routine->attempt, corvan::vm::WrappingMultiply(routine->levelIndex, limit));
    routine->map = GenerateWithOwnSet(routine, seed);
    if (routine->map == nullptr)
    {
        int32_t wait = 0;
        // The yielded value is just a boxed 0; what matters to the stepping side is the true
        // returned below.
        routine->current = corvan::vm::BoxValue(Game_LevelGenerator_Routine_MoveNext_Uses().System_Int32, &wait);
        // MoveNext has already marked the routine finished, so this line is what keeps the search
        // alive for another step.
        routine->state = kRoutineResumed;
        return true;
    }
    // The attempt is logged counting from one, while the seed uses it counting from zero.
    game::LogText(false, "Generated level " + std::to_string(routine->levelIndex) + " on attempt " + std::to_string(routine->attempt + 1));
    Report(routine, routine->map, seed);
    return false;
}
} // namespace

// Creates the map generator that PreparedRoutine and GenerateWithOwnSet insist on, so it has to
// run before any Generate or request. No parameter set is applied yet; that happens per routine.
void Game_LevelGenerator_Awake(Game_LevelGenerator* receiver, const VmMethodRecord*)
{
    auto* generator = corvan::vm::NewObject<Game_HexMapGenerator>(Game_LevelGenerator_Awake_Uses().HexMapGenerator);
    Game_HexMapGenerator_ctor(generator, nullptr);
    receiver->generator = generator;
}

namespace
{
// Generate's set-up without its coroutine: the set found and applied, the routine made.
CorvanObject* PreparedRoutine(Game_LevelGenerator* generator, int32_t levelIndex, int32_t seed, int32_t parametersId)
{
    // GenerateRoutine looks the set up again by the same id, so the set applied here and the one
    // the routine keeps are the same object.
    Game_HexMapGeneratorParameters* parameters = Game_LevelGenerator_FindParameters(generator, parametersId, nullptr);
    Game_HexMapGenerator_SetParameters(corvan::vm::CodegenNullCheck(generator->generator), parameters, nullptr);
    return Game_LevelGenerator_GenerateRoutine(generator, levelIndex, seed, parametersId, nullptr);
}
} // namespace

// Gives back the routine in either case, but starts it as a coroutine only on a live engine
// object. A caller that gets it unstarted has to step it; one that gets it running must not, since
// each extra step would use up an attempt.
CorvanObject* Game_LevelGenerator_Generate(Game_LevelGenerator* receiver, int32_t levelIndex, int32_t seed, int32_t parametersId,
                                           const VmMethodRecord*)
{
    CorvanObject* routine = PreparedRoutine(receiver, levelIndex, seed, parametersId);
    // The pointer test comes first, so the engine's own liveness check is not reached for a
    // receiver without a native object.
    if (receiver->cachedPtr != 0 && VelmoEngine_Object_op_Implicit(AsBase<VelmoEngine_Object>(receiver), nullptr))
        VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), routine, nullptr);
    return routine;
}

// The routine's set is the one `FindParameters` gives for the id, so its limit is that set's too.
CorvanObject* Game_LevelGenerator_GenerateRoutine(Game_LevelGenerator* receiver, int32_t levelIndex, int32_t seed,
                                                  int32_t parametersIndex, const VmMethodRecord*)
{
    auto* routine = corvan::vm::NewObject<Routine>(Game_LevelGenerator_GenerateRoutine_Uses().Routine);
    Game_LevelGenerator_Routine_ctor(routine, nullptr);
    routine->seed = seed;
    routine->levelIndex = levelIndex;
    routine->parametersIndex = parametersIndex;
    routine->owner = receiver;
    routine->state = kRoutineStart;
    // Held by the routine itself, so later changes to the shared generator's current set do not
    // alter this search.
    routine->parameters = Game_LevelGenerator_FindParameters(receiver, parametersIndex, nullptr);
    return &routine->object;
}

// Scans in list order: null entries are skipped and the first of several sets with one id wins. An
// unknown id falls back to the set at index 0, so id 9 in a list holding ids 1 and 2 gives the set
// with id 1 if that was added first. An empty list ends in the list's index error.
Game_HexMapGeneratorParameters* Game_LevelGenerator_FindParameters(Game_LevelGenerator* receiver, int32_t id, const VmMethodRecord*)
{
    ParameterList* sets = Sets(receiver);
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(sets, nullptr);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* set = reinterpret_cast<Game_HexMapGeneratorParameters*>(System_Collections_Generic_List_1_Object_get_Item(sets, i, nullptr));
        if (set != nullptr && set->id == id)
            return set;
    }
    return reinterpret_cast<Game_HexMapGeneratorParameters*>(System_Collections_Generic_List_1_Object_get_Item(sets, 0, nullptr));
}

void Game_LevelGenerator_add_onGenerated(Game_LevelGenerator* receiver, System_Action_2_Game_HexMap_Int32* value, const VmMethodRecord*)
{
    game::Subscribe(&receiver->onGenerated, value);
}

void Game_LevelGenerator_remove_onGenerated(Game_LevelGenerator* receiver, System_Action_2_Game_HexMap_Int32* value, const VmMethodRecord*)
{
    game::Unsubscribe(&receiver->onGenerated, value);
}

void Game_LevelGenerator_add_onExhausted(Game_LevelGenerator* receiver, System_Action_1_Int32* value, const VmMethodRecord*)
{
    game::Subscribe(&receiver->onExhausted, value);
}

void Game_LevelGenerator_remove_onExhausted(Game_LevelGenerator* receiver, System_Action_1_Int32* value, const VmMethodRecord*)
{
    game::Unsubscribe(&receiver->onExhausted, value);
}

// A stored seed whose map no longer passes the checks is reported in the log and the level is searched for instead,
// so a listener is never handed a null map.
bool Game_LevelGenerator_Routine_MoveNext(Routine* receiver, const VmMethodRecord*)
{
    switch (receiver->state)
    {
    case kRoutineStart:
        // Marked finished before any work, so a return or an exception further down leaves a
        // routine whose next step gives false. Only a failed attempt in Attempt reopens it.
        receiver->state = corvan::vm::kIteratorFinished;
        // -1 stands for no stored seed and goes straight to the search.
        if (receiver->seed != -1)
        {
            // A stored seed is replayed only for a listener; without one the routine ends with no
            // map made. A search has no such test and runs regardless.
            if (corvan::vm::CodegenNullCheck(receiver->owner)->onGenerated == nullptr)
                return false;
            receiver->map = GenerateWithOwnSet(receiver, receiver->seed);
            if (receiver->map != nullptr)
            {
                Report(receiver, receiver->map, receiver->seed);
                return false;
            }
            game::LogText(true, "The stored seed " + std::to_string(receiver->seed) + " of level " + std::to_string(receiver->levelIndex) +
                              " no longer passes the checks; searching for the level instead.");
        }
        receiver->map = nullptr;
        receiver->attempt = 0;
        return Attempt(receiver);
    case kRoutineResumed:
        receiver->state = corvan::vm::kIteratorFinished;
        if (receiver->disposed)
            return false;
        // Reached only after a failed attempt, so the counter moves by one seed per step.
        receiver->attempt = corvan::vm::WrappingAdd(receiver->attempt, 1);
        return Attempt(receiver);
    default:
        return false;
    }
}

// The value of the last wait; finishing does not clear it.
CorvanObject* Game_LevelGenerator_Routine_get_Current(Routine* receiver, const VmMethodRecord*) { return receiver->current; }

// A routine cannot be rewound: searching again takes a new one from GenerateRoutine.
void Game_LevelGenerator_Routine_Reset(Routine*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }

// The finished state sends any later MoveNext to its default case, so no further seed is tried; a
// map already found stays in the routine.
void Game_LevelGenerator_Routine_Dispose(Routine* receiver, const VmMethodRecord*)
{
    receiver->disposed = true;
    receiver->state = corvan::vm::kIteratorFinished;
}

// Subscribes first and prepares the routine last; nothing is generated until Step is called. The
// handler is kept because OnGenerated needs the same delegate to unsubscribe.
void Game_LevelRequest_Start(Game_LevelRequest* receiver, Game_LevelGenerator* generator, int32_t levelIndex, int32_t seed,
                             int32_t parametersId, const VmMethodRecord*)
{
    const auto uses = Game_LevelRequest_Start_Uses();
    auto* handler = reinterpret_cast<System_Action_2_Game_HexMap_Int32*>(corvan::vm::AllocateManagedObject(uses.System_Action_2_Game_HexMap_Int32));
    System_Action_2_Object_Int32_ctor(reinterpret_cast<Reported*>(handler), &receiver->object, reinterpret_cast<intptr_t>(uses.LevelRequest_OnGenerated),
                                      nullptr);
    receiver->generator = generator;
    receiver->handler = handler;
    receiver->map = nullptr;
    // No map yet: seed stays -1 and reports 0 until OnGenerated fills them in.
    receiver->seed = -1;
    receiver->reports = 0;
    // Has to come before the first step, because a stored seed is not even generated when nobody
    // listens.
    Game_LevelGenerator_add_onGenerated(corvan::vm::CodegenNullCheck(generator), handler, nullptr);
    // The request steps the routine itself, whatever the generator: never also as the generator's coroutine.
    receiver->routine = PreparedRoutine(generator, levelIndex, seed, parametersId);
}

// True means another step is needed. False means the routine has ended, and the result, if one was
// reported, is in map and seed. The exception of an exhausted search passes through to the caller.
bool Game_LevelRequest_Step(Game_LevelRequest* receiver, const VmMethodRecord*)
{
    return System_Collections_IEnumerator_MoveNext_Interface(corvan::vm::CodegenNullCheck(receiver->routine));
}

// The first report ends the subscription, so maps the generator reports afterwards leave this
// request's result alone.
void Game_LevelRequest_OnGenerated(Game_LevelRequest* receiver, Game_HexMap* map, int32_t seed, const VmMethodRecord*)
{
    Game_LevelGenerator_remove_onGenerated(receiver->generator, receiver->handler, nullptr);
    receiver->map = map;
    receiver->seed = seed;
    receiver->reports += 1;
}

Game_HexMapGeneratorParameters* Game_OfflineLevels_NewParameters(const VmMethodRecord*)
{
    auto* parameters = corvan::vm::NewObject<Game_HexMapGeneratorParameters>(Game_OfflineLevels_NewParameters_Uses().HexMapGeneratorParameters);
    Game_HexMapGeneratorParameters_ctor(parameters, nullptr);
    return parameters;
}

Game_LevelGenerator* Game_OfflineLevels_NewGenerator(Game_HexMapGeneratorParameters* defaultSet, const VmMethodRecord*)
{
    const auto uses = Game_OfflineLevels_NewGenerator_Uses();
    auto* generator = corvan::vm::NewObject<Game_LevelGenerator>(uses.LevelGenerator);
    auto* sets = reinterpret_cast<ParameterList*>(corvan::vm::AllocateManagedObject(uses.System_Collections_Generic_List_1_Game_HexMapGeneratorParameters));
    System_Collections_Generic_List_1_Object_ctor_0(sets, nullptr);
    generator->parameterSets = reinterpret_cast<System_Collections_Generic_List_1_Game_HexMapGeneratorParameters*>(sets);
    // Added first, the default set takes index 0 and so becomes the fallback of FindParameters.
    // The list must already be in place, since Sets rejects a missing one.
    Game_OfflineLevels_AddParameters(generator, defaultSet, nullptr);
    // Called directly so that the map generator exists before the first request.
    Game_LevelGenerator_Awake(generator, nullptr);
    return generator;
}

// A set whose id is already in the list is still added, but FindParameters keeps returning the
// earlier one. A null set raises the null error.
void Game_OfflineLevels_AddParameters(Game_LevelGenerator* generator, Game_HexMapGeneratorParameters* set, const VmMethodRecord*)
{
    System_Collections_Generic_List_1_Object_Add(Sets(generator), &corvan::vm::CodegenNullCheck(set)->object, nullptr);
}

Game_LevelRequest* Game_OfflineLevels_NewRequest(const VmMethodRecord*)
{
    auto* request = corvan::vm::NewObject<Game_LevelRequest>(Game_OfflineLevels_NewRequest_Uses().LevelRequest);
    Game_LevelRequest_ctor(request, nullptr);
    return request;
}
