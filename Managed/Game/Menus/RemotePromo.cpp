// Bodies of Game.RemotePromo's state: the remote settings' switch, picture address and link; the pending promotion
// and its picture from the cache or a download; ready once the picture is a sprite. A new address while ready keeps
// the current promotion until its picture arrives.
#include "Managed/Game/Menus/PromptSupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace corvan::vm;
using namespace game::menus;

namespace
{
Game_RemotePromo* InstanceOf(const VmMethodRecord* getter) { return reinterpret_cast<Game_RemotePromo*>(CallStaticMethod<CorvanObject*>(getter)); }
} // namespace

void Game_RemotePromo_ctor(Game_RemotePromo* receiver, const VmMethodRecord*)
{
    const auto uses = Game_RemotePromo_ctor_Uses();
    CodegenNullCheck(receiver)->enabledKey = uses.Str_promo_enabled;
    receiver->imageUrlKey = uses.Str_promo_image_url;
    receiver->linkKey = uses.Str_promo_link;
    Game_SceneSingleton_1_Object_ctor(reinterpret_cast<Game_SceneSingleton_1_Object*>(receiver), nullptr);
}

// RemoteConfigService.activated += Refresh;
void Game_RemotePromo_OnEnable(Game_RemotePromo* receiver, const VmMethodRecord*)
{
    const auto uses = Game_RemotePromo_OnEnable_Uses();
    if (CodegenNullCheck(receiver)->m_refreshHandler == nullptr)
        receiver->m_refreshHandler = game::shell::NewHandler<System_Action>(uses.Action, receiver, uses.RemotePromo_Refresh);
    FollowRemoteSettings(true, StaticFieldsOf<Game_RemoteConfigService_StaticFields>(uses.RemoteConfigService), receiver->m_refreshHandler);
}

// RemoteConfigService.activated -= Refresh;
void Game_RemotePromo_OnDisable(Game_RemotePromo* receiver, const VmMethodRecord*)
{
    if (CodegenNullCheck(receiver)->m_refreshHandler == nullptr)
        return;
    FollowRemoteSettings(false, StaticFieldsOf<Game_RemoteConfigService_StaticFields>(Game_RemotePromo_OnDisable_Uses().RemoteConfigService), receiver->m_refreshHandler);
}

// The first refresh comes after the subscription (Enable runs before Start).
void Game_RemotePromo_Start(Game_RemotePromo* receiver, const VmMethodRecord*) { Game_RemotePromo_Refresh(receiver, nullptr); }

void Game_RemotePromo_OnDestroy(Game_RemotePromo* receiver, const VmMethodRecord*) { CodegenNullCheck(receiver)->pending = nullptr; }

// if (RemoteConfigService.GetBool(enabledKey, true)) SetPromo(GetString(imageUrlKey, ""), GetString(linkKey, ""));
// else { current = null; pending = null; ready = false; }
void Game_RemotePromo_Refresh(Game_RemotePromo* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    if (!Game_RemoteConfigService_GetBool(receiver->enabledKey, true, nullptr))
    {
        receiver->current = nullptr;
        receiver->pending = nullptr;
        receiver->ready = false;
        return;
    }
    ManagedStringHeader* imageUrl = Game_RemoteConfigService_GetString(receiver->imageUrlKey, NewStringFromUtf8(""), nullptr);
    ManagedStringHeader* link = Game_RemoteConfigService_GetString(receiver->linkKey, NewStringFromUtf8(""), nullptr);
    Game_RemotePromo_SetPromo(receiver, imageUrl, link, nullptr);
}

// if (string.IsNullOrEmpty(imageUrl) || (current != null && current.imageUrl == imageUrl)) return;
// pending = new PromoItem { imageUrl = imageUrl, link = link }; OnPromoChanged(pending); LoadPending();
void Game_RemotePromo_SetPromo(Game_RemotePromo* receiver, ManagedStringHeader* imageUrl, ManagedStringHeader* link, const VmMethodRecord*)
{
    const auto uses = Game_RemotePromo_SetPromo_Uses();
    CodegenNullCheck(receiver);
    if (IsNullOrEmpty(imageUrl) || (receiver->current != nullptr && SameText(receiver->current->imageUrl, imageUrl)))
        return;
    auto* item = NewObject<Game_PromoItem>(uses.PromoItem);
    System_Object_ctor(AsBase<System_Object>(item), nullptr);
    item->imageUrl = imageUrl;
    item->link = link;
    receiver->pending = item;
    Game_RemotePromo_OnPromoChanged_Virtual(receiver, item);
    Game_RemotePromo_LoadPending(receiver, nullptr);
}

void Game_RemotePromo_OnPromoChanged(Game_RemotePromo*, Game_PromoItem*, const VmMethodRecord*) {}

// The cached picture when its address is the pending one; a missing or damaged cache forgets the address, so the
// picture is downloaded again instead of a blank one being reported ready.
void Game_RemotePromo_LoadPending(Game_RemotePromo* receiver, const VmMethodRecord*)
{
    const auto uses = Game_RemotePromo_LoadPending_Uses();
    Game_PromoItem* pending = CodegenNullCheck(CodegenNullCheck(receiver)->pending);
    if (SameText(Game_RemotePromo_GetSavedImageUrl(nullptr), pending->imageUrl))
    {
        if (VelmoEngine_Texture2D* texture = Game_RemotePromo_LoadTexture(nullptr))
        {
            Game_RemotePromo_OnPictureReady(receiver, Game_RemotePromo_MakeSprite(texture, nullptr), nullptr);
            return;
        }
        Game_RemotePromo_SaveImageUrl(NewStringFromUtf8(""), nullptr);
    }
    VelmoEngine_ZiviDozavadod_StopAllCoroutines(AsBase<VelmoEngine_ZiviDozavadod>(receiver), nullptr);
    auto* download = NewObject<Game_RemotePromo_Download>(uses.Download);
    download->address = pending->imageUrl;
    download->owner = receiver;
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(receiver), &download->object, nullptr);
}

// A picture that arrives with nothing pending (the promotion was switched off meanwhile) is dropped.
void Game_RemotePromo_OnPictureReady(Game_RemotePromo* receiver, VelmoEngine_Sprite* sprite, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    Log(Level::Info, "Promotion picture ready");
    if (receiver->pending == nullptr)
        return;
    receiver->pending->sprite = sprite;
    receiver->current = receiver->pending;
    receiver->pending = nullptr;
    receiver->ready = true;
}

bool Game_RemotePromo_get_IsReady(Game_RemotePromo* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->ready; }

Game_PromoItem* Game_RemotePromo_get_Current(Game_RemotePromo* receiver, const VmMethodRecord*) { return CodegenNullCheck(receiver)->current; }

// Instance.IsReady (a missing instance raises the null-reference error)
bool Game_RemotePromo_IsPromoReady(const VmMethodRecord*)
{
    return Game_RemotePromo_get_IsReady(InstanceOf(Game_RemotePromo_IsPromoReady_Uses().Game_SceneSingleton_1_Game_RemotePromo_get_Instance), nullptr);
}

Game_PromoItem* Game_RemotePromo_CurrentPromo(const VmMethodRecord*)
{
    return Game_RemotePromo_get_Current(InstanceOf(Game_RemotePromo_CurrentPromo_Uses().Game_SceneSingleton_1_Game_RemotePromo_get_Instance), nullptr);
}
