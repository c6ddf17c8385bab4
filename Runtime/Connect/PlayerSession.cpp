#include "Runtime/Connect/PlayerSession.h"
#include <sys/random.h>
#include "Runtime/Analytics/CloudClock.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/PlayerPlatform/PlayerPrefsStore.h"

namespace VelmoEngine::Connect
{
namespace
{
const char kSessionIdKey[] = "velmo.player_sessionid";
const char kElapsedKey[] = "velmo.player_session_elapsed_time";
const char kBackgroundKey[] = "velmo.player_session_background_time";
const char kUserIdKey[] = "velmo.cloud_userid";

// Kept across a delete-all of the player preferences.
struct PreservedKeys
{
    core::string userId;
    uint64_t sessionId = 0, elapsed = 0, background = 0;
} s_Preserved;
} // namespace

uint64_t GenerateSessionId()
{
    uint64_t id = 0;
    while (id == 0)
    {
        if (getrandom(&id, sizeof(id), 0) != static_cast<ssize_t>(sizeof(id)))
            id = CloudWebService::CloudWallMilliseconds() ^ 0x5DEECE66Dull;
        id &= 0x7FFFFFFFFFFFFFFFull;
    }
    return id;
}

void PlayerPrefsWriteUInt64(const char* key, uint64_t value)
{
    PlayerPrefsStore::WriteString(core::string(key), FormatString("%llu", static_cast<unsigned long long>(value)));
}

uint64_t PlayerPrefsReadUInt64(const char* key, uint64_t defaultValue)
{
    const core::string text = PlayerPrefsStore::ReadString(core::string(key), core::string());
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return defaultValue;
    uint64_t value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            break;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10u)
            return defaultValue;
        value = value * 10u + digit;
    }
    return value;
}

VelmoConnectService::VelmoConnectService(ClockFunction clock) : m_Clock(clock) {}

VelmoConnectService::~VelmoConnectService()
{
    UnregisterHooks();
}

uint64_t VelmoConnectService::Now() const
{
    return m_Clock != nullptr ? m_Clock() : CloudWebService::CloudWallMilliseconds();
}

uint64_t VelmoConnectService::GetSessionElapsedTime() const
{
    if ((m_State == 1 || m_State == 3) && m_ResumeTime != 0)
    {
        const uint64_t now = Now();
        return m_Elapsed + (now > m_ResumeTime ? now - m_ResumeTime : 0);
    }
    return m_Elapsed;
}

void VelmoConnectService::SetState(int32_t state)
{
    if (state == m_State || (m_State == 0 && state != 1))
        return;
    const uint64_t now = Now();
    m_State = state;
    if (state == 1 || state == 3)
    {
        if (state == 1)
        {
            m_SessionId = PlayerPrefsReadUInt64(kSessionIdKey, 0);
            m_Elapsed = PlayerPrefsReadUInt64(kElapsedKey, 0);
            m_BackgroundTime = PlayerPrefsReadUInt64(kBackgroundKey, 0);
        }
        m_ResumeTime = now;
        const int64_t away = static_cast<int64_t>(now - m_BackgroundTime);
        if (m_SessionId == 0 || away > static_cast<int64_t>(kSessionBackgroundLimitMs) || m_Elapsed == 0)
        {
            m_Elapsed = 0;
            m_SessionId = GenerateSessionId();
            PlayerPrefsWriteUInt64(kSessionIdKey, m_SessionId);
            PlayerPrefsWriteUInt64(kElapsedKey, m_Elapsed);
        }
    }
    else
    {
        if (m_ResumeTime != 0 && now > m_ResumeTime)
            m_Elapsed += now - m_ResumeTime;
        m_BackgroundTime = now;
        PlayerPrefsWriteUInt64(kElapsedKey, m_Elapsed);
        PlayerPrefsWriteUInt64(kBackgroundKey, m_BackgroundTime);
    }
    GetEngineCallbacks().sessionStateChanged.Invoke(m_State, m_SessionId, m_Elapsed);
}

void VelmoConnectService::OnPauseChanged(const void* service, bool paused)
{
    static_cast<VelmoConnectService*>(const_cast<void*>(service))->SetState(paused ? 2 : 3);
}

void VelmoConnectService::OnShutdown(const void* service)
{
    static_cast<VelmoConnectService*>(const_cast<void*>(service))->SetState(0);
}

void VelmoConnectService::OnSceneLoaded(const void* service, int, PostLoadQueue*, int mode)
{
    if (mode == 2 || mode == 4)
        static_cast<VelmoConnectService*>(const_cast<void*>(service))->SetState(1);
}

void VelmoConnectService::OnDeleteAll(const void*, int phase)
{
    if (phase == 0)
    {
        s_Preserved.userId = PlayerPrefsStore::ReadString(core::string(kUserIdKey), core::string());
        s_Preserved.sessionId = PlayerPrefsReadUInt64(kSessionIdKey, 0);
        s_Preserved.elapsed = PlayerPrefsReadUInt64(kElapsedKey, 0);
        s_Preserved.background = PlayerPrefsReadUInt64(kBackgroundKey, 0);
        return;
    }
    if (!s_Preserved.userId.empty())
        PlayerPrefsStore::WriteString(core::string(kUserIdKey), s_Preserved.userId);
    if (s_Preserved.sessionId != 0)
        PlayerPrefsWriteUInt64(kSessionIdKey, s_Preserved.sessionId);
    if (s_Preserved.elapsed != 0)
        PlayerPrefsWriteUInt64(kElapsedKey, s_Preserved.elapsed);
    if (s_Preserved.background != 0)
        PlayerPrefsWriteUInt64(kBackgroundKey, s_Preserved.background);
}

void VelmoConnectService::RegisterHooks()
{
    if (m_Registered)
        return;
    m_Registered = true;
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.pauseChanged.Register(&OnPauseChanged, this);
    callbacks.playerShutdown.Register(&OnShutdown, this);
    callbacks.sceneObjectsLoaded.Register(&OnSceneLoaded, this);
    PlayerPrefsDeleteAllHooks().Register(&OnDeleteAll, this);
}

void VelmoConnectService::UnregisterHooks()
{
    if (!m_Registered)
        return;
    m_Registered = false;
    EngineCallbacks& callbacks = GetEngineCallbacks();
    PlayerPrefsDeleteAllHooks().Unregister(&OnDeleteAll, this);
    callbacks.sceneObjectsLoaded.Unregister(&OnSceneLoaded, this);
    callbacks.playerShutdown.Unregister(&OnShutdown, this);
    callbacks.pauseChanged.Unregister(&OnPauseChanged, this);
}

VelmoConnectService& GetPlayerSession()
{
    static VelmoConnectService* service = new VelmoConnectService();
    return *service;
}
} // namespace VelmoEngine::Connect
