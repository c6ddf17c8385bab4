// Bodies of Game.PromoPanel and Game.PromoButtonMediator: the panel shows the promotion's picture and hands the
// promotion to its button; a press logs the promotion's analytics event, opens its link (only an https address or
// a store link: the link is remote data) and remembers the link as seen, so the promotion never shows again.
#include "Managed/Game/Menus/PromptSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

using namespace corvan::vm;
using namespace game::menus;

// if (image.sprite != item.sprite) image.sprite = item.sprite; promoButton.promo = item;
void Game_PromoPanel_Show(Game_PromoPanel* receiver, Game_PromoItem* item, const VmMethodRecord*)
{
    CodegenNullCheck(item);
    VelmoEngine_UI_ImageGraphic* image = CodegenNullCheck(CodegenNullCheck(receiver)->image);
    if (VelmoEngine_UI_ImageGraphic_get_sprite(image, nullptr) != item->sprite)
        VelmoEngine_UI_ImageGraphic_set_sprite(image, item->sprite, nullptr);
    CodegenNullCheck(receiver->promoButton)->promo = item;
}

void Game_PromoButtonMediator_ctor(Game_PromoButtonMediator* receiver, const VmMethodRecord*)
{
    Game_ButtonMediator_1_Object_ctor(reinterpret_cast<Game_ButtonMediator_1_Object*>(receiver), nullptr);
}

// var item = view.promo;
// analytics.LogEventWithParameters("promo_clicked", new object[] { "image_url", item.imageUrl, "link", item.link });
// Application.OpenURL(string.Format("{0}", item.link)); progress.AddSeenKey(item.link);
// A button without its promotion (the panel never showed one) logs and does nothing.
void Game_PromoButtonMediator_OnClicked(Game_PromoButtonMediator* receiver, const VmMethodRecord*)
{
    const auto uses = Game_PromoButtonMediator_OnClicked_Uses();
    auto* view = reinterpret_cast<Game_PromoButtonView*>(CodegenNullCheck(reinterpret_cast<Game_TypedMediator_1_Object*>(CodegenNullCheck(receiver))->m_view));
    Game_PromoItem* item = CodegenNullCheck(view)->promo;
    if (item == nullptr)
    {
        Log(Level::Error, "Promotion button: no promotion to open");
        return;
    }
    ManagedArrayHeader* parameters = CodegenNewVector(uses.System_Object_Array, 4);
    StoreArrayReference(parameters, 0, &uses.Str_image_url->object);
    StoreArrayReference(parameters, 1, reinterpret_cast<CorvanObject*>(item->imageUrl));
    StoreArrayReference(parameters, 2, &uses.Str_link->object);
    StoreArrayReference(parameters, 3, reinterpret_cast<CorvanObject*>(item->link));
    Game_IAnalytics_LogEventWithParameters_Interface(receiver->analytics_k__BackingField, uses.Str_promo_clicked, parameters);
    ManagedStringHeader* address = System_String_Format_String_Object(uses.Str_x0, reinterpret_cast<CorvanObject*>(item->link), nullptr);
    OpenCheckedLink(address, "Promotion button");
    Game_IPlayerProgress_AddSeenKey_Interface(receiver->progress_k__BackingField, item->link);
}
