// The player session all cloud reporting is grouped by: a positive 63-bit id, the foreground time spent in it and
// when the application went to the background, kept in player preferences so a session survives a restart. Changes
// (0 stopped, 1 started, 2 paused, 3 resumed) are announced on the engine's session-state list.
#pragma once
#include <cstdint>

class PostLoadQueue;

namespace VelmoEngine::Connect
{
constexpr uint64_t kSessionBackgroundLimitMs = 1800000;

class VelmoConnectService
{
public:
    typedef uint64_t (*ClockFunction)();

    // `clock`: wall-clock milliseconds since 1970 (null: the system's).
    explicit VelmoConnectService(ClockFunction clock = nullptr);
    ~VelmoConnectService();
    VelmoConnectService(const VelmoConnectService&) = delete;
    VelmoConnectService& operator=(const VelmoConnectService&) = delete;

    void SetState(int32_t state);
    int32_t GetState() const { return m_State; }
    uint64_t GetSessionId() const { return m_SessionId; }
    uint64_t GetSessionElapsedTime() const;

    // Pause, quit, the first scene load and the preferences' delete-all.
    void RegisterHooks();
    void UnregisterHooks();

private:
    uint64_t Now() const;
    static void OnPauseChanged(const void* service, bool paused);
    static void OnShutdown(const void* service);
    static void OnSceneLoaded(const void* service, int handle, PostLoadQueue* queue, int mode);
    static void OnDeleteAll(const void* service, int phase);

    ClockFunction m_Clock;
    bool m_Registered = false;
    int32_t m_State = 0;
    uint64_t m_SessionId = 0;
    uint64_t m_Elapsed = 0;
    uint64_t m_ResumeTime = 0;
    uint64_t m_BackgroundTime = 0;
};

// A positive signed 64-bit id from the system's random source.
uint64_t GenerateSessionId();
void PlayerPrefsWriteUInt64(const char* key, uint64_t value);
// The leading decimal number of the stored text (bounded); `defaultValue` when absent or not a number.
uint64_t PlayerPrefsReadUInt64(const char* key, uint64_t defaultValue);

// The process's session service (made on first use).
VelmoConnectService& GetPlayerSession();
} // namespace VelmoEngine::Connect
