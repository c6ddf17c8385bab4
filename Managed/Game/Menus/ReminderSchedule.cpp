// Bodies of Game.ReminderScheduler's schedule: what was scheduled before cleared, then for each slot left after the
// used reminders one reminder at its day offset, moved into the allowed hours, each slot naming the next level not
// yet used (were they all the first, each would replace the one before it, since a reminder's id is its level).
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"

#include <string>
#include <vector>

using corvan::vm::CodegenNullCheck;

namespace
{
using Scheduler = Game_ReminderScheduler;
using LevelIndex = System_Collections_Generic_Dictionary_2_Int32_Object;

constexpr int64_t kTicksPerHour = 36000000000LL;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

// The catalogue's extra levels by number; null when it has none.
LevelIndex* Reminders(Scheduler* scheduler)
{
    Game_LevelCatalogue* catalogue = CodegenNullCheck(scheduler->reminderCatalogue_k__BackingField);
    if (catalogue->extraLevels == nullptr)
        return nullptr;
    return reinterpret_cast<LevelIndex*>(Game_LevelCatalogue_get_ExtraLevelIndex(catalogue, nullptr));
}

Game_LevelData* ReminderData(Scheduler* scheduler, int32_t level)
{
    CorvanObject* found = nullptr;
    LevelIndex* reminders = Reminders(scheduler);
    if (reminders == nullptr || !System_Collections_Generic_Dictionary_2_Int32_Object_TryGetValue(reminders, level, &found, nullptr))
        return nullptr;
    return reinterpret_cast<Game_LevelData*>(found);
}
} // namespace

System_Collections_Generic_List_1_Int32* Game_ReminderScheduler_ReminderLevels(Scheduler* receiver, const VmMethodRecord*)
{
    auto* levels = corvan::vm::NewObject<System_Collections_Generic_List_1_Int32>(Game_ReminderScheduler_ReminderLevels_Uses().System_Collections_Generic_List_1_Int32);
    System_Collections_Generic_List_1_Int32_ctor_0(levels, nullptr);
    LevelIndex* reminders = Reminders(CodegenNullCheck(receiver));
    if (reminders == nullptr)
        return levels;
    auto walk = System_Collections_Generic_Dictionary_2_Int32_Object_GetEnumerator(reminders, nullptr);
    while (System_Collections_Generic_Dictionary_2_Enumerator_Int32_Object_MoveNext(&walk, nullptr))
        System_Collections_Generic_List_1_Int32_Add(levels, System_Collections_Generic_Dictionary_2_Enumerator_Int32_Object_get_Current(&walk, nullptr).key, nullptr);
    System_Collections_Generic_Dictionary_2_Enumerator_Int32_Object_Dispose(&walk, nullptr);
    return levels;
}

// manager.HideAll(); manager.CancelAll(); then for i = dayOffsets.Count - 1 down to progress.usedNotificationCount the
// (i - used)-th unused reminder, at now + dayOffsets[i] days.
void Game_ReminderScheduler_ScheduleAll(Scheduler* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    Game_NotificationManager* manager = CodegenNullCheck(receiver->manager);
    Game_NotificationManager_HideAll_Virtual(manager);
    Game_NotificationManager_CancelAll_Virtual(manager);
    System_Collections_Generic_List_1_Int32* offsets = CodegenNullCheck(receiver->parameters)->dayOffsets;
    const int32_t slots = offsets != nullptr ? System_Collections_Generic_List_1_Int32_get_Count(offsets, nullptr) : 0;
    CorvanObject* progress = receiver->progress_k__BackingField;
    const int32_t used = Game_IPlayerProgress_get_usedNotificationCount_Interface(progress);

    std::vector<int32_t> unused;
    System_Collections_Generic_List_1_Int32* levels = Game_ReminderScheduler_ReminderLevels(receiver, nullptr);
    for (int32_t i = 0; i < System_Collections_Generic_List_1_Int32_get_Count(levels, nullptr); ++i)
    {
        const int32_t level = System_Collections_Generic_List_1_Int32_get_Item(levels, i, nullptr);
        if (!Game_IPlayerProgress_IsNotificationUsed_Interface(progress, level))
            unused.push_back(level);
    }
    const int64_t now = Game_NotificationsNative_NowTicks(nullptr);
    for (int32_t i = slots - 1; i >= used && i >= 0; --i)
    {
        const size_t rank = static_cast<size_t>(i - used);
        if (rank >= unused.size())
            continue;
        const int32_t level = unused[rank];
        Game_LevelData* data = ReminderData(receiver, level);
        ManagedStringHeader* title = Game_LocalizationManager_Translate(data != nullptr ? data->noticeTitle : nullptr, 0, nullptr, nullptr);
        ManagedStringHeader* body = Game_LocalizationManager_Translate(data != nullptr ? data->noticeText : nullptr, 0, nullptr, nullptr);
        const int64_t days = System_Collections_Generic_List_1_Int32_get_Item(offsets, i, nullptr);
        Game_ReminderScheduler_ScheduleOne(receiver, System_DateTime{now + days * kTicksPerDay, System_DateTimeKind_Local}, level, title, body, nullptr);
    }
}

// if (keepInWindow) date = KeepInWindow(date, windowStartHour, windowEndHour);
// manager.ScheduleIn(date, title, body, id, null, silent ? null : "reminder", -1);
void Game_ReminderScheduler_ScheduleOne(Scheduler* receiver, System_DateTime date, int32_t id, ManagedStringHeader* title, ManagedStringHeader* body,
                                        const VmMethodRecord*)
{
    const auto uses = Game_ReminderScheduler_ScheduleOne_Uses();
    Game_NotificationParameters* parameters = CodegenNullCheck(CodegenNullCheck(receiver)->parameters);
    if (parameters->keepInWindow)
        date = Game_ReminderScheduler_KeepInWindow(date, parameters->windowStartHour, parameters->windowEndHour, nullptr);
    Game_NotificationManager_ScheduleInAt(CodegenNullCheck(receiver->manager), date, title, body, id, nullptr, parameters->silent ? nullptr : uses.Str_reminder, -1,
                                          nullptr);
}

// Hours that are no hours of the day move nothing (logged): the date stays as it was.
System_DateTime Game_ReminderScheduler_KeepInWindow(System_DateTime date, int32_t startHour, int32_t endHour, const VmMethodRecord*)
{
    if (startHour < 0 || startHour > 23 || endHour < 0 || endHour > 23)
    {
        const std::string text = "Reminders: the window " + std::to_string(startHour) + " to " + std::to_string(endHour) + " is no pair of hours; the date is kept";
        VelmoEngine_Debug_LogWarningMessage(&corvan::vm::NewStringFromUtf8Counted(text.data(), text.size())->object, nullptr);
        return date;
    }
    const int64_t dayStart = date.ticks - date.ticks % kTicksPerDay;
    const int64_t hour = (date.ticks - dayStart) / kTicksPerHour;
    if (hour < startHour)
        return System_DateTime{dayStart + startHour * kTicksPerHour, date.kind};
    if (hour >= endHour)
        return System_DateTime{dayStart + endHour * kTicksPerHour, date.kind};
    return date;
}
