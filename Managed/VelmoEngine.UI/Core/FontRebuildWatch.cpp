// Bodies of the font rebuild watch: the enabled texts of each font, and the one subscription to the engine's
// font-texture-rebuilt event that exists while any text is watched.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using namespace velmo_ui;

namespace
{
using Watch = VelmoEngine_UI_FontRebuildWatch_StaticFields;
using FontHandler = System_Action_1_VelmoEngine_Font;

Watch* WatchState(VmClassRecord* watchClass)
{
    return corvan::vm::StaticFieldsOf<Watch>(watchClass);
}

// Fonts are few: a font's place in the list is found by reference. A font destroyed while watched still finds its
// entry, so its texts can leave it.
int32_t IndexOfFont(Watch* watch, VelmoEngine_Font* font)
{
    for (int32_t i = 0; i < CountOf(watch->m_Fonts); ++i)
        if (ItemOf<VelmoEngine_Font>(watch->m_Fonts, i) == font)
            return i;
    return -1;
}

FontHandler* NewHandler(VmClassRecord* handlerClass, const VmMethodRecord* rebuild)
{
    auto* handler = corvan::vm::NewObject<FontHandler>(handlerClass);
    System_Action_1_Object_ctor(reinterpret_cast<System_Action_1_Object*>(handler), nullptr, reinterpret_cast<intptr_t>(rebuild), nullptr);
    return handler;
}
}  // namespace

void VelmoEngine_UI_FontRebuildWatch_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_FontRebuildWatch_cctor_Uses();
    auto* watch = static_cast<Watch*>(uses.FontRebuildWatch->static_data);
    watch->m_Fonts = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    watch->m_Texts = NewObjectList(uses.System_Collections_Generic_List_1_Object);
}

// A text without a font is never watched; a text is in its font's list once.
void VelmoEngine_UI_FontRebuildWatch_WatchText(VelmoEngine_UI_Text* text, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_FontRebuildWatch_WatchText_Uses();
    VelmoEngine_Font* font = VelmoEngine_UI_Text_get_font(text, nullptr);
    if (!IsAlive(font))
        return;
    Watch* watch = WatchState(uses.FontRebuildWatch);
    int32_t index = IndexOfFont(watch, font);
    if (index < 0)
    {
        if (CountOf(watch->m_Fonts) == 0)
        {
            if (watch->m_Subscriber == nullptr)
                watch->m_Subscriber = NewHandler(uses.System_Action_1_VelmoEngine_Font, uses.FontRebuildWatch_RebuildTextsOfFont);
            VelmoEngine_Font_add_anyFontTextureRebuilt(watch->m_Subscriber, nullptr);
            watch->m_Subscribed = true;
        }
        Append(watch->m_Fonts, font);
        Append(watch->m_Texts, NewObjectList(uses.System_Collections_Generic_List_1_Object));
        index = CountOf(watch->m_Fonts) - 1;
    }
    ObjectList* texts = ItemOf<ObjectList>(watch->m_Texts, index);
    if (!Contains(texts, text))
        Append(texts, text);
}

// The last text of a font drops the font; the last font drops the subscription.
void VelmoEngine_UI_FontRebuildWatch_UnwatchText(VelmoEngine_UI_Text* text, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_FontRebuildWatch_UnwatchText_Uses();
    VelmoEngine_Font* font = VelmoEngine_UI_Text_get_font(text, nullptr);
    if (font == nullptr)
        return;
    Watch* watch = WatchState(uses.FontRebuildWatch);
    const int32_t index = IndexOfFont(watch, font);
    if (index < 0)
        return;
    ObjectList* texts = ItemOf<ObjectList>(watch->m_Texts, index);
    RemoveItem(texts, text);
    if (CountOf(texts) != 0)
        return;
    System_Collections_Generic_List_1_Object_RemoveAt(watch->m_Fonts, index, nullptr);
    System_Collections_Generic_List_1_Object_RemoveAt(watch->m_Texts, index, nullptr);
    if (CountOf(watch->m_Fonts) != 0)
        return;
    if (watch->m_Unsubscriber == nullptr)
        watch->m_Unsubscriber = NewHandler(uses.System_Action_1_VelmoEngine_Font, uses.FontRebuildWatch_RebuildTextsOfFont);
    VelmoEngine_Font_remove_anyFontTextureRebuilt(watch->m_Unsubscriber, nullptr);
    watch->m_Subscribed = false;
}

// Every text of the font, in the order they were watched; a text's rebuild adds or removes none.
void VelmoEngine_UI_FontRebuildWatch_RebuildTextsOfFont(VelmoEngine_Font* font, const VmMethodRecord*)
{
    Watch* watch = WatchState(VelmoEngine_UI_FontRebuildWatch_RebuildTextsOfFont_Uses().FontRebuildWatch);
    const int32_t index = IndexOfFont(watch, font);
    if (index < 0)
        return;
    ObjectList* texts = ItemOf<ObjectList>(watch->m_Texts, index);
    for (int32_t i = 0; i < CountOf(texts); ++i)
        VelmoEngine_UI_Text_OnFontTextureRebuilt(ItemOf<VelmoEngine_UI_Text>(texts, i), nullptr);
}

int32_t VelmoEngine_UI_FontRebuildWatch_get_watchedFontCount(const VmMethodRecord*)
{
    return CountOf(WatchState(VelmoEngine_UI_FontRebuildWatch_get_watchedFontCount_Uses().FontRebuildWatch)->m_Fonts);
}

bool VelmoEngine_UI_FontRebuildWatch_get_isSubscribed(const VmMethodRecord*)
{
    return WatchState(VelmoEngine_UI_FontRebuildWatch_get_isSubscribed_Uses().FontRebuildWatch)->m_Subscribed;
}
