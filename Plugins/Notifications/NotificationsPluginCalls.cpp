/*
 * Gives the managed class Game.NotificationsNative its native calls: the clock and repeat dates in
 * DateTime ticks, dictionaries flattened to texts, and a list of held-back notifications.
 * RegisterNotificationsPluginCalls binds the names and has to run before managed code uses them.
 * The list is kept in memory by Pending(): PendingLoad and PendingAppend fill it, the index
 * readers read it field by field, and changes reach the file only through PendingSave. It has no
 * lock, so its calls belong on one thread. User info crosses the border as one flat array of key,
 * value, key, value.
 */
#include "Plugins/Notifications/NotificationsPluginCalls.h"

#include <cmath>
#include <string>
#include <vector>

#include "Platform/UserNotifications/UserNotificationCenter.h"
#include "Plugins/Notifications/NotificationsPlugin.h"
#include "Plugins/Notifications/PendingNotificationsFile.h"
#include "Runtime/Bindings/Player/NotificationDictionaries.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/PlayerPlatform/NotificationsBridge.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The ticks of DateTime.MaxValue, the end of the year 9999, used here for "never". It is below
// 2^62, so it fits under kTicksMask.
constexpr int64_t kMaxDateTimeTicks = 3155378975999999999LL;
// A DateTime's binary form: the ticks in the low 62 bits, the kind in the top two (01 universal, 10 local).
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFULL;
constexpr uint64_t kUniversalKind = 0x4000000000000000ULL;

struct PendingStore
{
    std::vector<PendingNotificationRecord> records;
};

// Built at the first call and kept until the program ends, so every call works on the same list.
// References to its records do not survive an append, a removal or a clear.
PendingStore& Pending()
{
    static PendingStore store;
    return store;
}

std::string Utf8(ScriptingStringPtr text)
{
    // A null text is written as "": the file has no form for none.
    const core::string converted = ManagedStringRefToUtf8(text);
    // The size is passed along so that a zero character inside the text does not cut it short.
    return std::string(converted.c_str(), converted.size());
}

ScriptingStringPtr Text(const std::string& text)
{
    return ScriptingStringFromUtf8WithLength(text.data(), uint32_t(text.size()));
}

// The elements are references to strings, hence the element size of one object pointer. The order
// of the texts is kept, which the key and value pairs depend on.
ScriptingArrayPtr TextArray(const std::vector<std::string>& texts)
{
    ScriptingClassPtr stringClass = ScriptingClassFromName(ScriptingCorlibImage(), "System", "String");
    ScriptingArrayPtr array = ScriptingArrayNew(stringClass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        ScriptingArraySetObject(array, i, reinterpret_cast<ScriptingObjectPtr>(Text(texts[i])));
    return array;
}

// The reverse of TextArray; a null element becomes "" and keeps its place, so the pairs after it
// stay aligned.
std::vector<std::string> Texts(ScriptingArrayPtr array)
{
    std::vector<std::string> texts;
    const int32_t count = ScriptingArrayLength(array);
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(Utf8(reinterpret_cast<ScriptingStringPtr>(*ScriptingArrayObjectAddress(array, static_cast<size_t>(i)))));
    return texts;
}

// Guards the index readers: valid indexes run from 0 to PendingCount() - 1. The raise must not
// return, since the line after it reads the record. The reference is good only until the list
// changes.
const PendingNotificationRecord& PendingAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= Pending().records.size())
        RaiseVelmoException("Index out of bounds.");
    return Pending().records[static_cast<size_t>(index)];
}

// The plug-in's entry points, named here so that a program registering these calls links every one of them; the
// managed binding finds them by name among the program's symbols (the game's code never links the plug-in).
const void* const kPluginEntryPoints[] = {
    reinterpret_cast<const void*>(&Notifications_Register),           reinterpret_cast<const void*>(&Notifications_GetBadgeNumber),
    reinterpret_cast<const void*>(&Notifications_SetBadgeNumber),     reinterpret_cast<const void*>(&Notifications_ClearDelivered),
    reinterpret_cast<const void*>(&Notifications_WasLaunchedByLocal), reinterpret_cast<const void*>(&Notifications_WasLaunchedByRemote),
    reinterpret_cast<const void*>(&Notifications_AreEnabled),
};

// Reads the same clock as NextRepeatTicks, so the two results can be compared directly.
int64_t NowTicks()
{
    return DateTimeTicksFromPlatformSeconds(user_notifications::NowSecondsSinceReferenceDate());
}

ScriptingArrayPtr StringPairs(ScriptingObjectPtr dictionary)
{
    const HostPropertyValue platform = ToPlatformDictionary(dictionary);
    std::vector<std::string> pairs;
    for (const auto& [key, value] : platform.dictionary)
    {
        // Key and value are dropped together, so the array keeps an even length. A dictionary with
        // "id" as the text "7" and "n" as a number gives just "id", "7"; nested dictionaries are
        // not entered.
        if (value.kind != HostPropertyValue::kString)
            continue;
        pairs.push_back(key);
        pairs.push_back(value.text);
    }
    return TextArray(pairs);
}

// Null stands for no dictionary, no "id" or an "id" that is not a text, so a number stored there
// is not converted.
ScriptingStringPtr IdText(ScriptingObjectPtr dictionary)
{
    if (dictionary == nullptr)
        return nullptr;
    const HostPropertyValue platform = ToPlatformDictionary(dictionary);
    const HostPropertyValue* id = platform.Find("id");
    return id != nullptr && id->kind == HostPropertyValue::kString ? Text(id->text) : nullptr;
}

int64_t NextRepeatTicks(int32_t unit)
{
    const double next = NextRepeatFireDate(user_notifications::NowSecondsSinceReferenceDate(), static_cast<uint32_t>(unit));
    // NaN is how NextRepeatFireDate says that there is no next date. It has to be caught before
    // the conversion, as it has no meaning in ticks.
    if (std::isnan(next))
    {
        VELMO_LOG_WARNING(("Notifications: no next fire date for the repeat interval " + std::to_string(unit) + "; never").c_str());
        return kMaxDateTimeTicks;
    }
    return DateTimeTicksFromPlatformSeconds(next);
}

// The records read whole stay when the rest of the file is damaged; the damage is logged.
bool PendingLoad(ScriptingStringPtr path)
{
    bool exists = false;
    std::string error;
    if (!LoadPendingNotificationsFile(Utf8(path), Pending().records, exists, error))
        VELMO_LOG_ERROR(("Notifications: the held-back notifications file was read in part: " + error).c_str());
    // Tells whether the file was there, not whether it was read whole: a damaged file is reported
    // through the log only.
    return exists;
}

void PendingSave(ScriptingStringPtr path)
{
    // A failure is logged by the save itself.
    std::string error;
    SavePendingNotificationsFile(Utf8(path), Pending().records, error);
}

int32_t PendingCount() { return static_cast<int32_t>(Pending().records.size()); }
void PendingClear() { Pending().records.clear(); }

void PendingAppend(ScriptingStringPtr title, ScriptingStringPtr text, int64_t fireTicks, int32_t repeatInterval, ScriptingStringPtr soundName,
                   ScriptingArrayPtr userInfo, int32_t badge)
{
    PendingNotificationRecord record;
    record.title = Utf8(title);
    record.text = Utf8(text);
    // Zero or less means no date and is stored as 0. Other ticks are marked as universal without
    // any time zone conversion, so the caller has to pass universal time: 5 is stored as
    // 0x4000000000000005, and PendingNumber masks the kind off to return 5.
    record.fireDate = fireTicks <= 0 ? 0 : static_cast<int64_t>((static_cast<uint64_t>(fireTicks) & kTicksMask) | kUniversalKind);
    record.repeatInterval = repeatInterval;
    record.soundName = Utf8(soundName);
    const std::vector<std::string> pairs = Texts(userInfo);
    // A last key without a value is left out: with three texts the loop takes 0 and 1, then stops
    // because 2 + 1 is not below 3. Repeated keys are all kept, in order.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        record.userInfo.emplace_back(pairs[i], pairs[i + 1]);
    record.badgeNumber = badge;
    Pending().records.push_back(std::move(record));
}

// 0 title, 1 text, 2 sound name.
ScriptingStringPtr PendingText(int32_t index, int32_t field)
{
    const PendingNotificationRecord& record = PendingAt(index);
    // Any field number other than 0 and 1 reads the sound name.
    return Text(field == 0 ? record.title : field == 1 ? record.text : record.soundName);
}

// 0 the fire date's ticks (0: none), 1 the repeat interval, 2 the badge.
int64_t PendingNumber(int32_t index, int32_t field)
{
    const PendingNotificationRecord& record = PendingAt(index);
    if (field == 0)
        return record.fireDate == 0 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(record.fireDate) & kTicksMask);
    // The repeat interval and the badge are widened to 64 bits so that they share one call with
    // the ticks.
    return field == 1 ? record.repeatInterval : record.badgeNumber;
}

// Gives back the flat form that PendingAppend takes, in the same order.
ScriptingArrayPtr PendingUserInfo(int32_t index)
{
    std::vector<std::string> pairs;
    for (const auto& [key, value] : PendingAt(index).userInfo)
    {
        pairs.push_back(key);
        pairs.push_back(value);
    }
    return TextArray(pairs);
}

// Removes every record whose user info pairs "id" with this text and returns how many went. The
// match is on the exact text, so "07" does not remove "7".
int32_t PendingRemoveId(ScriptingStringPtr idText)
{
    const std::string id = Utf8(idText);
    std::vector<PendingNotificationRecord>& records = Pending().records;
    int32_t removed = 0;
    // Runs from the end because erasing moves the later records down, and those have been looked
    // at already. The test lowers i before the body uses it: two records give 1, then 0, and an
    // empty list never enters.
    for (size_t i = records.size(); i-- > 0;)
    {
        for (const auto& [key, value] : records[i].userInfo)
            if (key == "id" && value == id)
            {
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
                ++removed;
                // Needed, not just quicker: after the erase, the user info being walked is no
                // longer this record's. It also counts a record with two matching "id" pairs once.
                break;
            }
    }
    return removed;
}
} // namespace

void RegisterNotificationsPluginCalls()
{
    // Referred to, so the table (and with it every entry point) stays in the program.
    static const void* const* volatile entryPoints = kPluginEntryPoints;
    (void)entryPoints;
    // The names are the managed class and method, joined by "::". A method renamed on the managed
    // side needs its entry here changed with it.
    static const InternalCallEntry kCalls[] = {
        {"Game.NotificationsNative::NowTicks", corvan::vm::InternalCallOf<&NowTicks>()},
        {"Game.NotificationsNative::StringPairs", corvan::vm::InternalCallOf<&StringPairs>()},
        {"Game.NotificationsNative::IdText", corvan::vm::InternalCallOf<&IdText>()},
        {"Game.NotificationsNative::NextRepeatTicks", corvan::vm::InternalCallOf<&NextRepeatTicks>()},
        {"Game.NotificationsNative::PendingLoad", corvan::vm::InternalCallOf<&PendingLoad>()},
        {"Game.NotificationsNative::PendingSave", corvan::vm::InternalCallOf<&PendingSave>()},
        {"Game.NotificationsNative::PendingCount", corvan::vm::InternalCallOf<&PendingCount>()},
        {"Game.NotificationsNative::PendingClear", corvan::vm::InternalCallOf<&PendingClear>()},
        {"Game.NotificationsNative::PendingAppend", corvan::vm::InternalCallOf<&PendingAppend>()},
        {"Game.NotificationsNative::PendingText", corvan::vm::InternalCallOf<&PendingText>()},
        {"Game.NotificationsNative::PendingNumber", corvan::vm::InternalCallOf<&PendingNumber>()},
        {"Game.NotificationsNative::PendingUserInfo", corvan::vm::InternalCallOf<&PendingUserInfo>()},
        {"Game.NotificationsNative::PendingRemoveId", corvan::vm::InternalCallOf<&PendingRemoveId>()},
    };
    RegisterInternalCalls(kCalls);
}
