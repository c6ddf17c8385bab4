// Bodies of Game.NotificationTestScreen's panels: the main panel's ten rows and the details panel of one notification,
// drawn with the current skin's styles at rectangles measured from the screen's size.
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"
#include "Managed/Game/Shell/Notifications/NotificationTestScreenTexts.h"

using namespace game_notifications;
namespace texts = notification_screen_texts;

namespace
{
using ReceivedList = System_Collections_Generic_List_1_Object;

constexpr int kTop = 32, kMargin = 8, kRowX = 16;

struct ScreenSize
{
    int width, height;
    int Row() const { return height / 10; }
    int Gap() const { return height / 160; }
};

ScreenSize CurrentScreen()
{
    return ScreenSize{VelmoEngine_Screen_get_width(nullptr), VelmoEngine_Screen_get_height(nullptr)};
}

VelmoEngine_Rect Rect(int x, int y, int width, int height)
{
    return VelmoEngine_Rect{float(x), float(y), float(width), float(height)};
}

ReceivedList* Received(Game_NotificationTestScreen* screen)
{
    return reinterpret_cast<ReceivedList*>(screen->receivedNotifications);
}

bool Button(VelmoEngine_Rect rect, const char* caption)
{
    return VelmoEngine_GUI_Button_SkinStyle(rect, Managed(caption), nullptr);
}

// The sizes a fitted text may be drawn at: at least 8, and at most 64, above every size the game's skin draws at (each
// size tried lays the text out, which puts its glyphs into the font's texture at that size).
constexpr int kMinFittedFontSize = 8, kMaxFittedFontSize = 64;

float TextHeight(VelmoEngine_GUIStyle* style, ManagedStringHeader* text, float width)
{
    return VelmoEngine_GUIStyle_MeasureHeightAt(style, VelmoEngine_GUIContent_TempFromText(text, nullptr), width, nullptr);
}

// A text taller than the rectangle at the style's own size is drawn at the largest size that fits its height (the
// best-fit search of the UI's texts), the smallest when none does; a text that fits keeps the style as it is. The
// height grows with the size, so a size that fits lies below the style's own without that size being known (0 is the
// font's own size). Leaves the style at the size chosen.
void FitFontSize(VelmoEngine_GUIStyle* style, ManagedStringHeader* text, VelmoEngine_Rect rect)
{
    if (TextHeight(style, text, rect.m_Width) <= rect.m_Height)
        return;
    int lo = kMinFittedFontSize, hi = kMaxFittedFontSize;
    while (lo < hi)
    {
        const int size = (lo + hi + 1) / 2;
        VelmoEngine_GUIStyle_set_fontSize(style, size, nullptr);
        if (TextHeight(style, text, rect.m_Width) <= rect.m_Height)
            lo = size;
        else
            hi = size - 1;
    }
    VelmoEngine_GUIStyle_set_fontSize(style, lo, nullptr);
}

// GUIStyle style = GUI.skin.button; int own = style.fontSize; style.fontSize = (the fitting size);
// bool pressed = GUI.Button(rect, text, style); style.fontSize = own; return pressed;
bool FittedButton(VelmoEngine_Rect rect, ManagedStringHeader* text)
{
    VelmoEngine_GUIStyle* style = VelmoEngine_GUISkin_get_button(corvan::vm::CodegenNullCheck(VelmoEngine_GUI_get_currentSkin(nullptr)), nullptr);
    const int own = VelmoEngine_GUIStyle_get_fontSize(style, nullptr);
    FitFontSize(style, text, rect);
    const bool pressed = VelmoEngine_GUI_Button(rect, text, style, nullptr);
    VelmoEngine_GUIStyle_set_fontSize(style, own, nullptr);
    return pressed;
}
} // namespace

// Row k: (16, 32 + gap + k * (row + gap), W - 32, row), row = H / 10 and gap = H / 160.
VelmoEngine_Rect Game_NotificationTestScreen_RowRect(int32_t row, int32_t width, int32_t height, const VmMethodRecord*)
{
    const ScreenSize screen{width, height};
    return Rect(kRowX, kTop + screen.Gap() + row * (screen.Row() + screen.Gap()), width - 2 * kRowX, screen.Row());
}

// if (!developerSwitch) return; if (clickedNotification != null) DetailsPanel(clickedNotification, true);
// else if (receivedNotifications.Count > 0) DetailsPanel(receivedNotifications[0], false); else MainPanel();
void Game_NotificationTestScreen_OnGUI(Game_NotificationTestScreen* receiver, const VmMethodRecord*)
{
    if (!receiver->developerSwitch)
        return;
    if (receiver->clickedNotification != nullptr)
        Game_NotificationTestScreen_DetailsPanel(receiver, receiver->clickedNotification, true, nullptr);
    else if (receiver->receivedNotifications != nullptr && System_Collections_Generic_List_1_Object_get_Count(Received(receiver), nullptr) > 0)
        Game_NotificationTestScreen_DetailsPanel(
            receiver, reinterpret_cast<Game_ReceivedNotification*>(System_Collections_Generic_List_1_Object_get_Item(Received(receiver), 0, nullptr)), false,
            nullptr);
    else
        Game_NotificationTestScreen_MainPanel(receiver, nullptr);
}

void Game_NotificationTestScreen_MainPanel(Game_NotificationTestScreen* receiver, const VmMethodRecord*)
{
    const ScreenSize screen = CurrentScreen();
    const auto row = [&](int k) { return Game_NotificationTestScreen_RowRect(k, screen.width, screen.height, nullptr); };
    VelmoEngine_GUI_Label_SkinStyle(Rect(kMargin, kMargin, screen.width - 2 * kMargin, screen.height - 2 * kMargin), Managed(texts::kTitle), nullptr);

    // string typed = GUI.TextField(row 0, serverAddress); if (typed != serverAddress) { serverAddress = typed;
    // PlayerPrefs.SetString(TestServerAddressKey, typed); PlayerPrefs.Save(); }
    ManagedStringHeader* address = receiver->serverAddress != nullptr ? receiver->serverAddress : Managed("");
    ManagedStringHeader* typed = VelmoEngine_GUI_TextField(row(0), address, nullptr);
    if (!System_String_op_Equality(typed, address, nullptr))
    {
        receiver->serverAddress = typed;
        VelmoEngine_PlayerPrefs_SetStringOrThrow(Managed(texts::kServerAddressKey), typed, nullptr);
        VelmoEngine_PlayerPrefs_Save(nullptr);
    }
    if (IsNullOrEmpty(receiver->serverAddress))
    {
        VelmoEngine_GUI_Label_SkinStyle(row(1), Managed(texts::kAddressHint), nullptr);
        return;
    }
    if (Button(row(1), Utf8(receiver->requestStatus).c_str()))
        Game_NotificationTestScreen_StartServerRequest(receiver, nullptr);
    if (Button(row(2), Utf8(receiver->registrationStatus).c_str()))
        Game_NotificationTestScreen_PressRow(receiver, 2, nullptr);
    const char* captions[] = {texts::kPresentNow, texts::kScheduleSamples, texts::kCancelRepeating, texts::kAddToBadge, texts::kCancelAll};
    for (int k = 3; k <= 7; ++k)
        if (Button(row(k), captions[k - 3]))
            Game_NotificationTestScreen_PressRow(receiver, k, nullptr);
    // bool now = GUI.Toggle(row 8, notificationsEnabled, caption); if (now != notificationsEnabled) { manager.SetEnabled(now);
    // notificationsEnabled = manager.IsEnabled(); }
    const bool now = VelmoEngine_GUI_Toggle_SkinStyle(row(8), receiver->notificationsEnabled, Managed(texts::kEnabledToggle), nullptr);
    if (now != receiver->notificationsEnabled && receiver->manager != nullptr)
    {
        Game_IOSNotificationManager_SetEnabled(receiver->manager, now, nullptr);
        receiver->notificationsEnabled = Game_IOSNotificationManager_IsEnabled(receiver->manager, nullptr);
    }
}

// [profile prefix, profile, separator] title, separator, text [separator, "key: value\n" per entry] separator, footer.
ManagedStringHeader* Game_NotificationTestScreen_DetailsText(Game_NotificationTestScreen* receiver, Game_ReceivedNotification* notification,
                                                             const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(notification);
    std::string text;
    if (!IsNullOrEmpty(notification->notificationProfile))
        text += texts::kProfilePrefix + Utf8(notification->notificationProfile) + kTitleSeparator;
    text += Utf8(notification->title) + kTitleSeparator + Utf8(notification->text);
    ManagedArrayHeader* pairs = notification->userData != nullptr ? Game_NotificationsNative_StringPairs(&notification->userData->object, nullptr) : nullptr;
    if (ArrayCount(pairs) >= 2)
    {
        text += kTitleSeparator;
        for (int32_t i = 0; i + 1 < ArrayCount(pairs); i += 2)
            text += Utf8(TextAt(pairs, i)) + texts::kEntrySeparator + Utf8(TextAt(pairs, i + 1)) + texts::kEntryEnd;
    }
    text += kTitleSeparator + Utf8(receiver->footer);
    return Managed(text);
}

// The header over rows 0 to 2 (centred), then three buttons one row each: the notification (hide and dismiss it),
// hide all and go back, cancel all and go back.
void Game_NotificationTestScreen_DetailsPanel(Game_NotificationTestScreen* receiver, Game_ReceivedNotification* notification, bool clicked,
                                              const VmMethodRecord*)
{
    const ScreenSize screen = CurrentScreen();
    const int header = 3 * screen.Row() + 3 * screen.Gap() + kTop;
    const int headerY = (screen.height - header) / 2;
    const std::string caption = std::string(clicked ? texts::kClickedCaption : texts::kReceivedCaption) + texts::kHeaderMiddle +
                                std::to_string(notification->id) + texts::kHeaderEnd;
    VelmoEngine_GUI_Label_SkinStyle(Rect(kMargin, headerY, screen.width - 2 * kMargin, header), Managed(caption), nullptr);
    const auto below = [&](int k) {
        return Rect(kRowX, headerY + header + screen.Gap() + k * (screen.Row() + screen.Gap()), screen.width - 2 * kRowX, screen.Row());
    };
    // The details take as many lines as the notification has: drawn at the size that fits them into the button.
    if (FittedButton(below(0), Game_NotificationTestScreen_DetailsText(receiver, notification, nullptr)))
    {
        if (receiver->manager != nullptr)
            Game_IOSNotificationManager_Hide(receiver->manager, notification->id, nullptr);
        if (clicked)
            receiver->clickedNotification = nullptr;
        else
            System_Collections_Generic_List_1_Object_RemoveAt(Received(receiver), 0, nullptr);
        return;
    }
    if (Button(below(1), texts::kHideAll))
    {
        receiver->clickedNotification = nullptr;
        if (receiver->manager != nullptr)
            Game_IOSNotificationManager_HideAll(receiver->manager, nullptr);
        System_Collections_Generic_List_1_Object_Clear(Received(receiver), nullptr);
        return;
    }
    if (Button(below(2), texts::kCancelAllAndBack))
    {
        receiver->clickedNotification = nullptr;
        if (receiver->manager != nullptr)
            Game_NotificationTestScreen_CancelAllAction(receiver, nullptr);
    }
}
