// Bodies of Game.IOSNotificationManager's second half: the push registration and its switch, and once a frame the
// device token and the received notifications (the one that opened the application, and all of them as a list).
#include "Managed/Game/Shell/Notifications/NotificationSupport.h"

#include <charconv>

using namespace game_notifications;

namespace
{
using Manager = Game_IOSNotificationManager;
using Local = VelmoEngine_iOS_LocalNotification;
using Remote = VelmoEngine_iOS_RemoteNotification;
using List = System_Collections_Generic_List_1_Game_ReceivedNotification;

// Standard Base64 with padding: each group of up to three bytes becomes four characters. The
// single byte 0x4D gives the group 0x4D0000, whose digits 19 and 16 are "TQ", followed by "==". A
// count of 0 gives an empty string and never reads bytes, which may then be null.
std::string Base64(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < count; i += 3)
    {
        // Bytes past the end count as zero bits; the index tests also keep the read inside the
        // array.
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (i + 1 < count ? uint32_t(bytes[i + 1]) << 8 : 0) | (i + 2 < count ? bytes[i + 2] : 0);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < count ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < count ? kDigits[group & 63] : '=';
    }
    return out;
}

// The id of a user-info dictionary: -1 without an "id" entry. The payload is outside data: an id that is no decimal
// 32-bit number is logged and read as none, so one bad notification stops neither the frame's update nor the others.
// The launch test reads it quietly; the conversion, which every received notification goes through, logs.
int32_t IdOfUserInfo(CorvanObject* userInfo, bool logBadId = true)
{
    ManagedStringHeader* text = Game_NotificationsNative_IdText(userInfo, nullptr);
    if (text == nullptr)
        return -1;
    const std::string digits = Utf8(text);
    int32_t id = 0;
    const char* end = digits.data() + digits.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over when
    // something follows it: "+12" reads as 12, while a lone "+" fails.
    const auto [stop, error] = std::from_chars(digits.data() + (digits.size() > 1 && digits[0] == '+' ? 1 : 0), end, id);
    // The stop position must be the end, or "12a" would pass as 12. A number beyond 32 bits, such
    // as 2147483648, comes back as an error.
    if (digits.empty() || error != std::errc() || stop != end)
    {
        if (logBadId)
            LogError("Notifications: a received notification's id \"" + digits + "\" is no number; it is read as none");
        return -1;
    }
    return id;
}

// Despite its name it erases each occurrence and puts nothing in its place. The search resumes at
// the erased position, as the following text has moved there. The searched text must not be empty:
// it would be found again and again without the string getting shorter.
ManagedStringHeader* ReplaceAll(ManagedStringHeader* text, const std::string& what)
{
    std::string value = Utf8(text);
    for (size_t at = value.find(what); at != std::string::npos; at = value.find(what, at))
        value.erase(at, what.size());
    return Managed(value);
}
} // namespace

// Registration: with push notifications used and switched on, the token is awaited; below system version 8 the
// engine's services register instead of the plug-in.
void Game_IOSNotificationManager_Register(Manager* receiver, const VmMethodRecord*)
{
    const bool remote = receiver->pushNotificationsEnabled && receiver->pushEnabled;
    // Set on both paths, so registering without push also ends an earlier wait for a token. Update
    // polls for the token while this is true.
    receiver->waitingForDeviceToken = remote;
    // A result of 0 means the plug-in did not take the registration, and the engine's services do
    // it instead.
    if (Game_NotificationsNative_Register(remote ? 1 : 0, nullptr) == 0)
        VelmoEngine_iOS_NotificationServices_RegisterForNotifications(static_cast<VelmoEngine_iOS_NotificationType>(7), remote, nullptr);
}

bool Game_IOSNotificationManager_IsPushEnabled(Manager* receiver, const VmMethodRecord*)
{
    // Before initialisation the stored preference is the source, not the field; without a stored
    // value the default 1 counts as on.
    const bool push = Base(receiver)->initialized ? receiver->pushEnabled : PreferenceInt(kPushEnabledKey, 1) != 0;
    return push && receiver->pushNotificationsEnabled && Game_IOSNotificationManager_IsEnabled(receiver, nullptr);
}

// Returns the resulting state, which can differ from the value asked for: switching on still
// yields false when push is not used on this platform or notifications as a whole are disabled.
bool Game_IOSNotificationManager_SetPushEnabled(Manager* receiver, bool value, const VmMethodRecord*)
{
    // Saved first and unconditionally, so a choice made before initialisation is kept;
    // IsPushEnabled reads it from there until then.
    SetPreferenceInt(kPushEnabledKey, value ? 1 : 0);
    if (value && !receiver->pushNotificationsEnabled)
        LogWarning("Notifications: push notifications are switched on but not used on this platform");
    // An unchanged value causes no second registration or unregistration.
    if (Base(receiver)->initialized && value != receiver->pushEnabled)
    {
        // Must be set before Register, which reads this field to decide whether to ask for push.
        receiver->pushEnabled = value;
        if (receiver->enabled && receiver->pushNotificationsEnabled)
        {
            if (value)
                Game_IOSNotificationManager_Register(receiver, nullptr);
            else
                VelmoEngine_iOS_NotificationServices_UnregisterForRemoteNotifications(nullptr);
        }
    }
    return Game_IOSNotificationManager_IsPushEnabled(receiver, nullptr);
}

ManagedStringHeader* Game_IOSNotificationManager_EncodeToken(Manager* receiver, ManagedArrayHeader* token, const VmMethodRecord*)
{
    const int32_t count = ArrayCount(token);
    // The first element's address is taken just when there is one; an empty token leaves the
    // pointer null, and neither encoding reads through it.
    const uint8_t* bytes = count > 0 ? &corvan::vm::ArrayElementAt<uint8_t>(token, 0) : nullptr;
    if (receiver->tokenEncoding == 1)
    {
        static const char kHex[] = "0123456789abcdef";
        std::string text;
        for (int32_t i = 0; i < count; ++i)
        {
            // High half first and always two digits, so 0x0A becomes "0a" and the text is exactly
            // twice as long as the token.
            text += kHex[bytes[i] >> 4];
            text += kHex[bytes[i] & 15];
        }
        return Managed(text);
    }
    if (receiver->tokenEncoding == 0)
        return Managed(Base64(bytes, static_cast<size_t>(count)));
    // Any encoding other than 0 and 1 is logged and yields null instead of text.
    VelmoEngine_Debug_LogErrorMessage(&Managed("Notifications: unknown token encoding " + std::to_string(receiver->tokenEncoding))->object, nullptr);
    return nullptr;
}

// A received notification for the game: the body split at its first line feed, the user data without "id", the
// profile from the sound name; a remote one without an id gets the next id.
Game_ReceivedNotification* Game_IOSNotificationManager_Received(Manager* receiver, ManagedStringHeader* body, ManagedStringHeader* sound, int32_t badge,
                                                                CorvanObject* userInfo, bool remote, const VmMethodRecord*)
{
    const auto uses = Game_IOSNotificationManager_Received_Uses();
    auto* userData = corvan::vm::NewObject<System_Collections_Hashtable>(uses.Hashtable);
    System_Collections_Hashtable_ctor(userData, nullptr);
    ManagedArrayHeader* pairs = Game_NotificationsNative_StringPairs(userInfo, nullptr);
    // The array is flat, keys at even and values at odd positions; testing i + 1 ignores a last
    // key without a value.
    for (int32_t i = 0; i + 1 < ArrayCount(pairs); i += 2)
        if (Utf8(TextAt(pairs, i)) != "id")
            System_Collections_Hashtable_set_Item(userData, &TextAt(pairs, i)->object, &TextAt(pairs, i + 1)->object, nullptr);
    std::string title, text;
    if (body != nullptr)
    {
        const std::string whole = Utf8(body);
        const size_t feed = whole.find('\n');
        // "Probe\nreminder" gives the title "Probe" and the text "reminder"; a body without a line
        // feed is all text with an empty title. Later line feeds stay in the text, and a null body
        // leaves both empty.
        title = feed == std::string::npos ? std::string() : whole.substr(0, feed);
        text = feed == std::string::npos ? whole : whole.substr(feed + 1);
    }
    int32_t id = IdOfUserInfo(userInfo);
    // A local notification keeps -1. For remote ones, with nextId 5 and incrementalIds set, this
    // one gets 5 and the next 6; without incrementalIds nextId stays 5 and is given out again.
    if (remote && id == -1)
    {
        id = receiver->nextId;
        if (receiver->incrementalIds)
            receiver->nextId += 1;
    }
    const std::string soundText = Utf8(sound);
    // No sound or the system's default sound means no particular profile, written as an empty
    // string and not null. Otherwise the sound name without its prefix is the profile name.
    ManagedStringHeader* profile =
        soundText.empty() || soundText == Utf8(VelmoEngine_iOS_LocalNotification_get_defaultSoundName(nullptr)) ? Managed("") : ReplaceAll(sound, kSoundPrefix);
    auto* made = corvan::vm::NewObject<Game_ReceivedNotification>(uses.ReceivedNotification);
    Game_ReceivedNotification_ctor(made, Managed(title), Managed(text), id, userData, profile, badge, nullptr);
    return made;
}

// Runs once a frame in two independent steps: first the pending token, then the notifications. It
// is the place where the manager's three events are raised.
void Game_IOSNotificationManager_Update(Manager* receiver, const VmMethodRecord*)
{
    Game_NotificationManager* base = Base(receiver);
    if (receiver->waitingForDeviceToken)
    {
        ManagedStringHeader* error = VelmoEngine_iOS_NotificationServices_get_registrationError(nullptr);
        ManagedArrayHeader* token = VelmoEngine_iOS_NotificationServices_get_deviceToken(nullptr);
        // An error is looked at before the token and ends the wait, so a failed registration is
        // logged once and not in each frame.
        if (!IsNullOrEmpty(error))
        {
            receiver->waitingForDeviceToken = false;
            LogError("Notifications: the push registration failed: " + Utf8(error));
        }
        else if (ArrayCount(token) > 0 && Game_NotificationManager_HasRegistrationIdHandlers(base, nullptr))
        {
            // Cleared before the raise: a handler may switch push off and on again, which sets the
            // flag anew through Register, and clearing it afterwards would lose that wait.
            receiver->waitingForDeviceToken = false;
            Game_NotificationManager_RaiseRegistrationId(base, Managed(kProviderName), Game_IOSNotificationManager_EncodeToken(receiver, token, nullptr), nullptr);
        }
    }
    const int32_t localCount = VelmoEngine_iOS_NotificationServices_get_localNotificationCount(nullptr);
    const int32_t remoteCount = VelmoEngine_iOS_NotificationServices_get_remoteNotificationCount(nullptr);
    // A list is built just when something was delivered, the game asked for received notifications
    // and somebody listens.
    const bool collecting = (localCount > 0 || remoteCount > 0) && receiver->handleReceived && Game_NotificationManager_HasReceivedHandlers(base, nullptr);
    const bool clicked = Game_NotificationManager_HasClickedHandlers(base, nullptr);
    // With neither a list to fill nor a click listener, the frame ends here before any
    // notification array is fetched.
    if (!collecting && !clicked)
        return;
    List* list = nullptr;
    if (collecting)
    {
        list = reinterpret_cast<List*>(corvan::vm::AllocateManagedObject(Game_IOSNotificationManager_Update_Uses().System_Collections_Generic_List_1_Game_ReceivedNotification));
        // Sized for local and remote notifications together, so adding the counted ones does not
        // make the list grow.
        System_Collections_Generic_List_1_Object_ctor_1(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list), localCount + remoteCount, nullptr);
    }
    // To be called just while collecting; otherwise list is still null.
    auto add = [&](Game_ReceivedNotification* notification) {
        System_Collections_Generic_List_1_Object_Add(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list), &notification->object, nullptr);
    };

    ManagedArrayHeader* delivered = VelmoEngine_iOS_NotificationServices_get_localNotifications(nullptr);
    for (int32_t i = 0; i < ArrayCount(delivered); ++i)
    {
        Local* n = LocalAt(delivered, i);
        CorvanObject* userInfo = VelmoEngine_iOS_LocalNotification_get_userInfo(n, nullptr);
        // Conversion is put off until it is known to be needed, and done at most once per
        // notification, because it allocates, logs a bad id and, for remote ones, can use up an
        // id.
        auto convert = [&] {
            return Game_IOSNotificationManager_Received(receiver, VelmoEngine_iOS_LocalNotification_get_alertBody(n, nullptr),
                                                        VelmoEngine_iOS_LocalNotification_get_soundName(n, nullptr),
                                                        VelmoEngine_iOS_LocalNotification_get_applicationIconBadgeNumber(n, nullptr), userInfo, false, nullptr);
        };
        // The launch test runs before conversion, so it reads the id quietly; a bad id is then
        // logged once, by the conversion, and not twice.
        if (clicked && Game_NotificationsNative_WasLaunchedByLocal(IdOfUserInfo(userInfo, false), nullptr))
        {
            Game_ReceivedNotification* made = convert();
            Game_NotificationManager_RaiseClicked(base, made, nullptr);
            // When not collecting, the click was the sole purpose, so the remaining local
            // notifications are skipped; the remote ones are still tested below. When collecting,
            // the clicked notification also joins the list, as the same object.
            if (!collecting)
                break;
            add(made);
        }
        else if (collecting)
            add(convert());
    }
    ManagedArrayHeader* received = VelmoEngine_iOS_NotificationServices_get_remoteNotifications(nullptr);
    for (int32_t i = 0; i < ArrayCount(received); ++i)
    {
        Remote* n = corvan::vm::LoadArrayElement<Remote*>(received, i);
        ManagedStringHeader* body = VelmoEngine_iOS_RemoteNotification_get_alertBody(n, nullptr);
        auto convert = [&] {
            return Game_IOSNotificationManager_Received(receiver, body, VelmoEngine_iOS_RemoteNotification_get_soundName(n, nullptr),
                                                        VelmoEngine_iOS_RemoteNotification_get_applicationIconBadgeNumber(n, nullptr),
                                                        VelmoEngine_iOS_RemoteNotification_get_userInfo(n, nullptr), true, nullptr);
        };
        // A remote notification may carry no id, so the launching one is recognised by its alert
        // body.
        if (clicked && Game_NotificationsNative_WasLaunchedByRemote(body, nullptr))
        {
            Game_ReceivedNotification* made = convert();
            Game_NotificationManager_RaiseClicked(base, made, nullptr);
            // Nothing follows this loop unless a list was collected, so returning here skips no
            // work.
            if (!collecting)
                return;
            add(made);
        }
        else if (collecting)
            add(convert());
    }
    if (collecting && System_Collections_Generic_List_1_Object_get_Count(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list), nullptr) > 0)
    {
        // HideAll comes before the raise, so anything a handler shows or schedules happens after
        // it. The list holds converted objects of its own and is passed on unchanged.
        Game_IOSNotificationManager_HideAll(receiver, nullptr);
        Game_NotificationManager_RaiseReceived(base, list, nullptr);
    }
}
