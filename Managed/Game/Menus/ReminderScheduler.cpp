// Bodies of Game.ReminderScheduler's start-up and openings: the remote settings over the asset's, the manager set
// up, the start kind reported two frames on, the reminders scheduled then and at every pause, and an opening from a
// reminder, which marks it used and shows its level. Game.ReminderScheduler/FrameWait is both routines.
#include "Managed/Game/Flow/FlowSupport.h"
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Iterators.h"

#include <string>

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;

namespace
{
using Scheduler = Game_ReminderScheduler;
using FrameWait = Game_ReminderScheduler_FrameWait;

enum WaitAction : int32_t { kReportStartKind = 0, kScheduleAll = 1 };
enum WaitState : int32_t { kFirstFrame = 0, kSecondFrame = 1, kActing = 2, kDone = 3 };

void Warn(const std::string& text)
{
    VelmoEngine_Debug_LogWarningMessage(&corvan::vm::NewStringFromUtf8Counted(text.data(), text.size())->object, nullptr);
}

// A remote window hour is outside data: one that is no hour of the day keeps the asset's.
int32_t RemoteHour(ManagedStringHeader* key, int32_t current)
{
    const int32_t value = Game_RemoteConfigService_GetInt(key, current, nullptr);
    if (value >= 0 && value <= 23)
        return value;
    Warn("Reminders: the remote setting " + corvan::vm::StringToUtf8(key) + " = " + std::to_string(value) + " is no hour of the day; " +
         std::to_string(current) + " is kept");
    return current;
}

// What scheduling needs; run from the engine's frame or its pause message, where a raise would stop the frame's other
// work, a missing one is logged instead.
bool CanSchedule(Scheduler* scheduler)
{
    if (scheduler->manager != nullptr && scheduler->parameters != nullptr && scheduler->progress_k__BackingField != nullptr &&
        scheduler->reminderCatalogue_k__BackingField != nullptr)
        return true;
    Warn("Reminders: the scheduler lacks its manager, settings, progress or catalogue; nothing is scheduled");
    return false;
}

CorvanObject* NewWait(VmClassRecord* waitClass, Scheduler* owner, int32_t action)
{
    auto* wait = corvan::vm::NewObject<FrameWait>(waitClass);
    Game_ReminderScheduler_FrameWait_ctor(wait, nullptr);
    wait->owner = owner;
    wait->action = action;
    return &wait->object;
}

void Start(Scheduler* scheduler, CorvanObject* routine)
{
    VelmoEngine_ZiviDozavadod_StartCoroutine_Auto_Internal(AsBase<VelmoEngine_ZiviDozavadod>(scheduler), routine, nullptr);
}
} // namespace

// parameters.silent = RemoteConfigService.GetBool(key, parameters.silent); ... (keepInWindow, the two hours);
// manager = NotificationManager.Instance; manager.OnClicked += OnOpenedFromNotification; manager.Initialize(true, 0, false);
// StartCoroutine(ReportStartKind()); StartCoroutine(ScheduleSoon());
void Game_ReminderScheduler_StartUp(Scheduler* receiver, const VmMethodRecord*)
{
    const auto uses = Game_ReminderScheduler_StartUp_Uses();
    Game_NotificationParameters* parameters = CodegenNullCheck(receiver)->parameters;
    // A scene without the settings asset still starts its level: the start kind is reported all the same.
    if (parameters == nullptr)
    {
        VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8("Reminders: no schedule settings (parameters); no reminders are set up")->object,
                                          nullptr);
        Start(receiver, Game_ReminderScheduler_ReportStartKind(receiver, nullptr));
        return;
    }
    parameters->silent = Game_RemoteConfigService_GetBool(uses.Str_reminders_silent, parameters->silent, nullptr);
    parameters->keepInWindow = Game_RemoteConfigService_GetBool(uses.Str_reminders_keep_in_window, parameters->keepInWindow, nullptr);
    parameters->windowStartHour = RemoteHour(uses.Str_reminders_window_start, parameters->windowStartHour);
    parameters->windowEndHour = RemoteHour(uses.Str_reminders_window_end, parameters->windowEndHour);

    receiver->manager = Game_NotificationManager_get_Instance(nullptr);
    Game_NotificationManager* manager = CodegenNullCheck(receiver->manager);
    if (receiver->m_openedHandler == nullptr)
    {
        receiver->m_openedHandler = game::shell::NewHandler<Game_NotificationManager_ClickedHandler>(uses.ClickedHandler, receiver,
                                                                                                    uses.ReminderScheduler_OnOpenedFromNotification);
        Game_NotificationManager_add_OnClicked(manager, receiver->m_openedHandler, nullptr);
    }
    Game_NotificationManager_Initialize_Virtual(manager, true, 0, false);
    Start(receiver, Game_ReminderScheduler_ReportStartKind(receiver, nullptr));
    Start(receiver, Game_ReminderScheduler_ScheduleSoon(receiver, nullptr));
}

// The reminders' dates count from the moment the player leaves; the two frames a start-up waits would only come once
// the player is back. Before the start-up there is no manager to schedule with.
void Game_ReminderScheduler_OnApplicationPause(Scheduler* receiver, bool paused, const VmMethodRecord*)
{
    if (paused && CodegenNullCheck(receiver)->manager != nullptr && CanSchedule(receiver))
        Game_ReminderScheduler_ScheduleAll(receiver, nullptr);
}

CorvanObject* Game_ReminderScheduler_ReportStartKind(Scheduler* receiver, const VmMethodRecord*)
{
    return NewWait(Game_ReminderScheduler_ReportStartKind_Uses().FrameWait, receiver, kReportStartKind);
}

CorvanObject* Game_ReminderScheduler_ScheduleSoon(Scheduler* receiver, const VmMethodRecord*)
{
    return NewWait(Game_ReminderScheduler_ScheduleSoon_Uses().FrameWait, receiver, kScheduleAll);
}

// An opening by a notification that names no reminder (a push, a damaged payload) is logged and changes nothing, so
// the normal start still comes. Otherwise: progress.MarkNotificationUsed(id); levelCounter.SetOverride(id);
// analytics.LogEvent("notification_opened", "level", id); openedFromNotificationSignal.Dispatch(); openedFromNotification = true;
void Game_ReminderScheduler_OnOpenedFromNotification(Scheduler* receiver, Game_ReceivedNotification* notification, const VmMethodRecord*)
{
    const auto uses = Game_ReminderScheduler_OnOpenedFromNotification_Uses();
    CodegenNullCheck(receiver);
    if (notification == nullptr)
    {
        Warn("Reminders: an opening without its notification is ignored");
        return;
    }
    const int32_t id = notification->id;
    System_Collections_Generic_List_1_Int32* levels = Game_ReminderScheduler_ReminderLevels(receiver, nullptr);
    if (!System_Collections_Generic_List_1_Int32_Contains(levels, id, nullptr))
    {
        Warn("Reminders: the opening notification's id " + std::to_string(id) + " names no reminder; the game starts as usual");
        return;
    }
    Game_IPlayerProgress_MarkNotificationUsed_Interface(receiver->progress_k__BackingField, id);
    Game_LevelCounter_SetOverride(CodegenNullCheck(receiver->levelCounter_k__BackingField), id, nullptr);
    Game_IAnalytics_LogEventWithParameter_Interface(receiver->analytics_k__BackingField, uses.Str_notification_opened, uses.Str_level,
                                                    game::flow::BoxInt(uses.System_Int32, id));
    game::flow::Dispatch(receiver->openedFromNotificationSignal_k__BackingField);
    receiver->openedFromNotification = true;
}

// Two frames' yields, then the action once; a disposed wait acts no more.
bool Game_ReminderScheduler_FrameWait_MoveNext(FrameWait* receiver, const VmMethodRecord*)
{
    if (receiver == nullptr)
        return false;
    switch (receiver->state)
    {
    case kFirstFrame:
        receiver->state = kSecondFrame;
        return true;
    case kSecondFrame:
        receiver->state = kActing;
        return true;
    case kActing:
    {
        receiver->state = kDone;
        // In the engine's frame: what is missing is logged, not raised.
        Scheduler* owner = receiver->owner;
        if (owner == nullptr)
            return false;
        if (receiver->action == kScheduleAll)
        {
            if (CanSchedule(owner))
                Game_ReminderScheduler_ScheduleAll(owner, nullptr);
        }
        else if (!owner->openedFromNotification)
        {
            if (owner->normalStartSignal_k__BackingField == nullptr)
                Warn("Reminders: no normal-start signal to fire");
            else
                game::flow::Dispatch(owner->normalStartSignal_k__BackingField);
        }
        return false;
    }
    default:
        return false;
    }
}

CorvanObject* Game_ReminderScheduler_FrameWait_get_Current(FrameWait*, const VmMethodRecord*) { return nullptr; }

void Game_ReminderScheduler_FrameWait_Reset(FrameWait*, const VmMethodRecord*) { corvan::vm::RaiseIteratorResetNotSupported(); }

void Game_ReminderScheduler_FrameWait_Dispose(FrameWait* receiver, const VmMethodRecord*) { CodegenNullCheck(receiver)->state = kDone; }
