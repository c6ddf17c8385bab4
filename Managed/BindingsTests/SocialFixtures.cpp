// Bodies of BindingsTests.SocialCallbacks: the social tests' callbacks, counting and keeping what they were given.
#include "BindingsTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"

using namespace corvan::vm;

namespace
{
// Keeps the outcome of social callbacks in static fields so that it can be read after the calls.
// The four handlers are static methods that share one call counter, and each also stores the
// arguments it was given. The four factory functions wrap those handlers in delegates of the
// matching engine callback type, ready to hand to a social call. Reset puts the shared fields back
// to their empty state, and without it counts and references carry over from one use to the next.
BindingsTests_SocialCallbacks_StaticFields* Fields(VmClassRecord* klass) { return StaticFieldsOf<BindingsTests_SocialCallbacks_StaticFields>(klass); }
} // namespace

void BindingsTests_SocialCallbacks_OnResult(bool success, const VmMethodRecord*)
{
    // The fields are reached through the class record in this method's own uses, as there is no
    // receiver to read them from.
    auto* fields = Fields(BindingsTests_SocialCallbacks_OnResult_Uses().SocialCallbacks);
    // The counter is common to the handlers: one result followed by one scores callback leaves 2.
    fields->s_ResultCalls += 1;
    fields->s_LastResult = success;
}

void BindingsTests_SocialCallbacks_OnAuthenticated(bool success, ManagedStringHeader* error, const VmMethodRecord*)
{
    auto* fields = Fields(BindingsTests_SocialCallbacks_OnAuthenticated_Uses().SocialCallbacks);
    fields->s_ResultCalls += 1;
    fields->s_LastResult = success;
    // The error is stored as passed, null included, while OnResult leaves this field alone, so an
    // older error can outlast a later plain result.
    fields->s_LastError = error;
}

void BindingsTests_SocialCallbacks_OnScores(ManagedArrayHeader* scores, const VmMethodRecord*)
{
    auto* fields = Fields(BindingsTests_SocialCallbacks_OnScores_Uses().SocialCallbacks);
    fields->s_ResultCalls += 1;
    // Holds the array itself, not a copy, and leaves s_LastResult as it was.
    fields->s_LastScores = scores;
}

void BindingsTests_SocialCallbacks_OnAchievements(ManagedArrayHeader* achievements, const VmMethodRecord*)
{
    auto* fields = Fields(BindingsTests_SocialCallbacks_OnAchievements_Uses().SocialCallbacks);
    fields->s_ResultCalls += 1;
    fields->s_LastAchievements = achievements;
}

VelmoEngine_SocialPlatforms_AchievementsCallback* BindingsTests_SocialCallbacks_AchievementsCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_SocialCallbacks_AchievementsCallback_Uses();
    auto* callback = NewObject<VelmoEngine_SocialPlatforms_AchievementsCallback>(uses.AchievementsCallback);
    // The target is null because the handler is static, and the method is passed as its record
    // cast to an integer, not as a code address.
    VelmoEngine_SocialPlatforms_AchievementsCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(uses.SocialCallbacks_OnAchievements), nullptr);
    return callback;
}

VelmoEngine_SocialPlatforms_ResultCallback* BindingsTests_SocialCallbacks_ResultCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_SocialCallbacks_ResultCallback_Uses();
    auto* callback = NewObject<VelmoEngine_SocialPlatforms_ResultCallback>(uses.ResultCallback);
    VelmoEngine_SocialPlatforms_ResultCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(uses.SocialCallbacks_OnResult), nullptr);
    return callback;
}

VelmoEngine_SocialPlatforms_AuthenticationCallback* BindingsTests_SocialCallbacks_AuthenticationCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_SocialCallbacks_AuthenticationCallback_Uses();
    auto* callback = NewObject<VelmoEngine_SocialPlatforms_AuthenticationCallback>(uses.AuthenticationCallback);
    VelmoEngine_SocialPlatforms_AuthenticationCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(uses.SocialCallbacks_OnAuthenticated), nullptr);
    return callback;
}

VelmoEngine_SocialPlatforms_ScoresCallback* BindingsTests_SocialCallbacks_ScoresCallback(const VmMethodRecord*)
{
    const auto uses = BindingsTests_SocialCallbacks_ScoresCallback_Uses();
    auto* callback = NewObject<VelmoEngine_SocialPlatforms_ScoresCallback>(uses.ScoresCallback);
    VelmoEngine_SocialPlatforms_ScoresCallback_ctor(callback, nullptr, reinterpret_cast<intptr_t>(uses.SocialCallbacks_OnScores), nullptr);
    return callback;
}

void BindingsTests_SocialCallbacks_Reset(const VmMethodRecord*)
{
    auto* fields = Fields(BindingsTests_SocialCallbacks_Reset_Uses().SocialCallbacks);
    fields->s_ResultCalls = 0;
    fields->s_LastResult = false;
    // Nulling the three references also stops these static fields from keeping the error and
    // arrays alive.
    fields->s_LastError = nullptr;
    fields->s_LastScores = nullptr;
    fields->s_LastAchievements = nullptr;
}
