// Bodies of Game.GameServices: the player's sign-in and the game's leaderboard over the engine's social platform
// (SocialServices: its local player and its active platform), every answer arriving on a later frame through the
// answer methods.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;
using game::shell::NewHandler;
using game::shell::Utf8;
using game::shell::WriteLine;

namespace
{
// Signs the player in, sends scores and shows the leaderboard, with the state of one service
// object linking requests to their later answers. SignIn and SendScore hand the platform a handler
// bound to that object, and the answer comes back through OnSignInAnswer or OnReportAnswer. A
// score or a board request made while signed out is stored in fields, and a successful sign-in
// answer takes both up again. Calls to the social platform go through WithService, so a platform
// without them yields a warning instead of an exception.
void Warn(const std::string& text) { VelmoEngine_Debug_LogWarningMessage(&NewStringFromUtf8(text.c_str())->object, nullptr); }

// Runs `call`; where the program has no game service (the social platform's calls missing), warns once and leaves
// the caller's answer.
template <typename Call>
void WithService(VmClassRecord* services, VmClassRecord* missingMethod, Call call)
{
    // The flag is a static field of the class, so the warning comes once for all instances
    // together. Whatever the caller set before the call stands as its result when the method is
    // missing.
    TryCatch(call, missingMethod, [&](CorvanObject*) {
        auto* statics = StaticFieldsOf<Game_GameServices_StaticFields>(services);
        if (!statics->s_warnedMissing)
            Warn("Game services: this platform has no game service; the player stays signed out");
        statics->s_warnedMissing = true;
    });
}

void Raise(System_Action* callback)
{
    // A callback nobody has set is null and is skipped, so subscribers are optional.
    if (callback != nullptr)
        System_Action_Invoke(callback, nullptr);
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }
} // namespace

void Game_GameServices_ctor(Game_GameServices* receiver, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    WriteLine("Game services: made");
}

// Asks the platform afresh at each call and keeps no copy, so the result follows a sign-in or
// sign-out made outside the game. The local false is what remains when the platform call is
// missing.
bool Game_GameServices_IsSignedIn(Game_GameServices*, const VmMethodRecord*)
{
    const auto uses = Game_GameServices_IsSignedIn_Uses();
    bool signedIn = false;
    WithService(uses.GameServices, uses.MissingMethodException,
                [&] {
                    signedIn = VelmoEngine_SocialPlatforms_SocialLocalPlayer_get_authenticated_Virtual(
                        CodegenNullCheck(VelmoEngine_SocialServices_get_LocalPlayer(nullptr)));
                });
    return signedIn;
}

void Game_GameServices_SignIn(Game_GameServices* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GameServices_SignIn_Uses();
    const bool signedIn = Game_GameServices_IsSignedIn(CodegenNullCheck(receiver), nullptr);
    WriteLine("Game services: sign in (signed in: " + YesNo(signedIn) + ")");
    // A player already signed in gets no new request, so neither onSignedIn nor onSignInFailed is
    // raised by this call.
    if (signedIn)
        return;
    // The handler carries the receiver as its target, so the answer reaches OnSignInAnswer on the
    // same object that asked.
    auto* answer = NewHandler<VelmoEngine_SocialPlatforms_ResultCallback>(uses.ResultCallback, receiver, uses.GameServices_OnSignInAnswer);
    WithService(uses.GameServices, uses.MissingMethodException, [&] {
        VelmoEngine_SocialPlatforms_SocialLocalPlayer_Authenticate_Virtual(CodegenNullCheck(VelmoEngine_SocialServices_get_LocalPlayer(nullptr)),
                                                                           answer);
    });
}

void Game_GameServices_SignOut(Game_GameServices*, const VmMethodRecord*) {}

// A score the player cannot send now is kept, the best one waiting for the next sign-in: dropping it would lose the
// player's progress on the board.
void Game_GameServices_ReportScore(Game_GameServices* receiver, int64_t score, ManagedStringHeader* leaderboard, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    // These three fields record the latest report whether or not it can be sent; the waiting score
    // has its own fields, so a lower score reported later changes lastScore without touching the
    // pending one.
    receiver->reportedScores += 1;
    receiver->lastScore = score;
    receiver->lastLeaderboard = leaderboard;
    const bool signedIn = Game_GameServices_IsSignedIn(receiver, nullptr);
    WriteLine("Game services: score " + std::to_string(score) + " for " + Utf8(leaderboard) + " (signed in: " + YesNo(signedIn) + ")");
    if (signedIn)
    {
        Game_GameServices_SendScore(receiver, score, leaderboard, nullptr);
        return;
    }
    // Only one score waits at a time. With 500 waiting for board A, 300 for A leaves 500 in place
    // and 700 replaces it, while 300 for board B replaces it whatever its size, since scores of
    // different boards do not compare. Without hasPendingScore the old pending fields are
    // leftovers of a score already sent and must not be compared, so sameBoard is false and the
    // new score is taken.
    const bool sameBoard = receiver->hasPendingScore && Utf8(receiver->pendingLeaderboard) == Utf8(leaderboard);
    if (!sameBoard || score > receiver->pendingScore)
    {
        receiver->pendingScore = score;
        receiver->pendingLeaderboard = leaderboard;
    }
    receiver->hasPendingScore = true;
    // The text names the score that waits, which may be an earlier and higher one than the score
    // just reported.
    Warn("Game services: not signed in; the score " + std::to_string(receiver->pendingScore) + " for " + Utf8(receiver->pendingLeaderboard) +
         " waits for the next sign-in");
}

// Sends without asking whether the player is signed in; ReportScore checks that beforehand and
// OnSignInAnswer calls it only after a successful answer. The outcome arrives in OnReportAnswer.
void Game_GameServices_SendScore(Game_GameServices* receiver, int64_t score, ManagedStringHeader* leaderboard, const VmMethodRecord*)
{
    const auto uses = Game_GameServices_SendScore_Uses();
    auto* answer = NewHandler<VelmoEngine_SocialPlatforms_ResultCallback>(uses.ResultCallback, CodegenNullCheck(receiver), uses.GameServices_OnReportAnswer);
    WithService(uses.GameServices, uses.MissingMethodException, [&] {
        VelmoEngine_SocialPlatforms_SocialBackend_ReportScore_Interface(VelmoEngine_SocialServices_get_Platform(nullptr), score, leaderboard, answer);
    });
}

void Game_GameServices_ShowBoard(Game_GameServices* receiver, const VmMethodRecord*)
{
    const auto uses = Game_GameServices_ShowBoard_Uses();
    const bool signedIn = Game_GameServices_IsSignedIn(CodegenNullCheck(receiver), nullptr);
    WriteLine("Game services: show the leaderboard (signed in: " + YesNo(signedIn) + ")");
    if (signedIn)
    {
        WithService(uses.GameServices, uses.MissingMethodException,
                    [&] { VelmoEngine_SocialPlatforms_SocialBackend_ShowLeaderboardUI_Interface(VelmoEngine_SocialServices_get_Platform(nullptr)); });
        return;
    }
    // The wish must be stored before SignIn is called, because OnSignInAnswer reads this flag to
    // decide whether to open the board.
    receiver->showBoardAfterSignIn = true;
    Game_GameServices_SignIn(receiver, nullptr);
}

void Game_GameServices_OnSignInAnswer(Game_GameServices* receiver, bool success, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    WriteLine(std::string("Game services: sign-in answered ") + (success ? "true" : "false") + ", done");
    // Read and cleared before the callbacks run. A handler of onSignInFailed may call ShowBoard
    // again, and clearing the flag afterwards would wipe that new request.
    const bool showBoard = receiver->showBoardAfterSignIn;
    receiver->showBoardAfterSignIn = false;
    if (!success)
    {
        // A failed sign-in drops the board request but leaves the pending score untouched, so a
        // later successful sign-in still sends it.
        Raise(receiver->onSignInFailed);
        return;
    }
    Raise(receiver->onSignedIn);
    if (receiver->hasPendingScore)
    {
        // Cleared before sending, so a second sign-in answer does not send the same score again.
        receiver->hasPendingScore = false;
        Game_GameServices_SendScore(receiver, receiver->pendingScore, receiver->pendingLeaderboard, nullptr);
    }
    if (showBoard)
        Game_GameServices_ShowBoard(receiver, nullptr);
}

void Game_GameServices_OnReportAnswer(Game_GameServices* receiver, bool success, const VmMethodRecord*)
{
    WriteLine(std::string("Game services: score report answered ") + (success ? "true" : "false") + ", done");
    if (success)
        Raise(CodegenNullCheck(receiver)->onScoreReported);
}
