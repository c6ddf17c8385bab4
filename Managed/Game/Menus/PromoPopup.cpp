// Bodies of the promotion's popup: the factory's promotion panel (its analytics event, then a copy of the prefab
// showing the promotion) and the command that opens it half a second after it is asked for.
#include "Managed/Game/Menus/PromptSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"

using namespace corvan::vm;
using namespace game::menus;

namespace
{
constexpr float kPopupDelay = 0.5f;
} // namespace

// eventService.LogEventWithParameters("promo_popup_shown", { "image_url", item.imageUrl, "link", item.link });
// var panel = Instantiate(promoPanel) as PromoPanel; panel.Show(item); return panel;
// A factory without its analytics service still shows the promotion (the missing report is logged).
Game_PromoPanel* Game_PopupFactory_CreatePromoPanel(Game_PopupFactory* receiver, Game_PromoItem* item, const VmMethodRecord*)
{
    const auto uses = Game_PopupFactory_CreatePromoPanel_Uses();
    CodegenNullCheck(receiver);
    CodegenNullCheck(item);
    if (CorvanObject* analytics = receiver->m_eventService)
    {
        ManagedArrayHeader* parameters = CodegenNewVector(uses.System_Object_Array, 4);
        StoreArrayReference(parameters, 0, &uses.Str_image_url->object);
        StoreArrayReference(parameters, 1, reinterpret_cast<CorvanObject*>(item->imageUrl));
        StoreArrayReference(parameters, 2, &uses.Str_link->object);
        StoreArrayReference(parameters, 3, reinterpret_cast<CorvanObject*>(item->link));
        Game_IAnalytics_LogEventWithParameters_Interface(analytics, uses.Str_promo_popup_shown, parameters);
    }
    else
        Log(Level::Warning, "PopupFactory: no analytics service is set; the promotion popup is not reported");
    auto* panel = reinterpret_cast<Game_PromoPanel*>(
        IsInstClass(reinterpret_cast<CorvanObject*>(Game_PopupFactory_Make(receiver, receiver->promoPanel, uses.Str_promoPanel, nullptr)), uses.PromoPanel));
    if (panel != nullptr)
        Game_PromoPanel_Show(panel, item, nullptr);
    return panel;
}

// WindowManager.Open(popupFactory.CreatePromoPanel(info), 0.5f);
void Game_ShowInfoPopupCommand_Execute(Game_ShowInfoPopupCommand* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    Game_PromoPanel* panel = Game_PopupFactory_CreatePromoPanel(CodegenNullCheck(receiver->popupFactory_k__BackingField), receiver->info_k__BackingField, nullptr);
    Game_WindowManager_Open(AsBase<Game_Window>(panel), kPopupDelay, nullptr);
}
