// Bodies of Game.KeyClaims, Game.KeyListenerView and the back-key handlers' per-frame dispatch: one receiver a frame
// for each of the back and menu keys, the claimant of the highest priority.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;

namespace
{
// The device keys: the back key arrives as escape.
constexpr int32_t kEscapeKey = 27;
constexpr int32_t kMenuKey = 319;

bool Alive(const VelmoEngine_Object* object) { return object != nullptr && object->cachedPtr != 0; }

struct Claim
{
    VelmoEngine_Object** holder;
    int32_t* priority;
    int32_t* frame;
};

// The claim record of the key; none for a key nobody dispatches.
bool ClaimOf(int32_t key, Game_KeyClaims_StaticFields* statics, Claim& claim)
{
    if (key == kEscapeKey)
        claim = {&statics->s_escapeHolder, &statics->s_escapePriority, &statics->s_escapeFrame};
    else if (key == kMenuKey)
        claim = {&statics->s_menuHolder, &statics->s_menuPriority, &statics->s_menuFrame};
    else
        return false;
    return true;
}
} // namespace

// if (holder == null || holderFrame != Time.frameCount || priority > holderPriority) { holder = claimant; ... }
bool Game_KeyClaims_Claim(int32_t key, VelmoEngine_Object* claimant, int32_t priority, const VmMethodRecord*)
{
    auto* statics = StaticFieldsOf<Game_KeyClaims_StaticFields>(Game_KeyClaims_Claim_Uses().KeyClaims);
    Claim claim{};
    if (!Alive(claimant) || !ClaimOf(key, statics, claim))
        return false;
    const int32_t frame = VelmoEngine_Time_get_frameCount(nullptr);
    const bool held = Alive(*claim.holder) && *claim.frame == frame;
    if (held && *claim.holder == claimant)
        return true;
    if (held && priority <= *claim.priority)
        return false;
    *claim.holder = claimant;
    *claim.priority = priority;
    *claim.frame = frame;
    return true;
}

bool Game_KeyClaims_Take(int32_t key, VelmoEngine_Object* claimant, const VmMethodRecord*)
{
    auto* statics = StaticFieldsOf<Game_KeyClaims_StaticFields>(Game_KeyClaims_Take_Uses().KeyClaims);
    Claim claim{};
    if (claimant == nullptr || !ClaimOf(key, statics, claim) || *claim.holder != claimant || *claim.frame != VelmoEngine_Time_get_frameCount(nullptr))
        return false;
    *claim.holder = nullptr;
    return true;
}

void Game_KeyClaims_Clear(const VmMethodRecord*)
{
    auto* statics = StaticFieldsOf<Game_KeyClaims_StaticFields>(Game_KeyClaims_Clear_Uses().KeyClaims);
    statics->s_escapeHolder = nullptr;
    statics->s_menuHolder = nullptr;
}

int32_t Game_KeyListenerView_get_priority(Game_KeyListenerView* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->listenerPriority; }

// void Update() { foreach key in (27, 319) if (Input.GetKeyDown(key)) KeyClaims.Claim(key, this, priority); }
void Game_KeyListenerView_Update(Game_KeyListenerView* receiver, const VmMethodRecord*)
{
    for (const int32_t key : {kEscapeKey, kMenuKey})
        if (VelmoEngine_Input_GetKeyDown(key, nullptr))
            Game_KeyClaims_Claim(key, AsBase<VelmoEngine_Object>(receiver), Game_KeyListenerView_get_priority_Virtual(receiver), nullptr);
}

void Game_KeyListenerView_LateUpdate(Game_KeyListenerView* receiver, const VmMethodRecord*)
{
    if (Game_KeyClaims_Take(kEscapeKey, AsBase<VelmoEngine_Object>(receiver), nullptr))
        Game_KeyListenerView_OnEscape_Virtual(receiver);
    if (Game_KeyClaims_Take(kMenuKey, AsBase<VelmoEngine_Object>(receiver), nullptr))
        Game_KeyListenerView_OnMenu_Virtual(receiver);
}

void Game_KeyListenerView_OnEscape(Game_KeyListenerView*, const VmMethodRecord*) {}

void Game_KeyListenerView_OnMenu(Game_KeyListenerView*, const VmMethodRecord*) {}

// A handler of priority -1 (a window's handler below the top window) never claims the key.
void Game_BackKeyHandler_Update(Game_BackKeyHandler* receiver, const VmMethodRecord*)
{
    if (!VelmoEngine_Input_GetKeyDown(kEscapeKey, nullptr))
        return;
    const int32_t priority = Game_BackKeyHandler_GetPriority_Virtual(CodegenNullCheck(receiver));
    if (priority >= 0)
        Game_KeyClaims_Claim(kEscapeKey, AsBase<VelmoEngine_Object>(receiver), priority, nullptr);
}

void Game_BackKeyHandler_LateUpdate(Game_BackKeyHandler* receiver, const VmMethodRecord*)
{
    if (Game_KeyClaims_Take(kEscapeKey, AsBase<VelmoEngine_Object>(receiver), nullptr))
        Game_BackKeyHandler_OnBack_Virtual(receiver);
}
