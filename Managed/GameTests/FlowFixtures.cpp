// Bodies of the flow tests' fixtures (FlowFixtures.json).
#include "Managed/GameTests/FixtureLog.h"

#include "GameTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

// Fixtures that leave evidence of having run, each in a different place: MapNoted in its class's
// static fields, Noted in the shared fixture log and CallProbe in its own instance.
void GameTests_Flow_MapNoted_Execute(GameTests_Flow_MapNoted* receiver, const VmMethodRecord*)
{
    auto* noted = corvan::vm::StaticFieldsOf<GameTests_Flow_MapNoted_StaticFields>(GameTests_Flow_MapNoted_Execute_Uses().MapNoted);
    noted->s_count += 1;
    // Each run overwrites the last map and flag; s_count alone accumulates.
    noted->s_last = receiver->map_k__BackingField;
    noted->s_lastIsNew = receiver->isNew_k__BackingField;
}

void GameTests_Flow_Noted_Execute(GameTests_Flow_Noted*, const VmMethodRecord*) { game_fixtures::Log().push_back("Noted"); }

void GameTests_Flow_CallProbe_OnCall(GameTests_Flow_CallProbe* receiver, const VmMethodRecord*) { receiver->calls += 1; }
