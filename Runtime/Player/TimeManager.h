// TimeManager: the game clock. Once per frame it advances game time from the realtime clock,
// scaled and clamped; between fixed-update passes it decides whether another fixed step is due
// and, while one runs, presents the fixed clock as the active one.
#pragma once
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectTransfer.h"

struct TimeHolder
{
    double curFrameTime;
    double lastFrameTime;
    double unscaledTime;
    float deltaTime;
    float unscaledDeltaTime;
    float smoothDeltaTime;
    float smoothingWeight;
    float invDeltaTime;
};

class TimeManager : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(TimeManager)
public:
    TimeManager(MemoryLabel label, ObjectCreationMode mode);

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void RestoreDefaults() override;
    const char* GetObjectName() const override { return "TimeManager"; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    // Per-frame advance (the player loop's first slot).
    virtual void Update();
    // True while another fixed step is due this frame; makes the fixed clock active for it.
    bool StepFixedTime();
    // The same test without side effects.
    bool WouldStepFixedTime() const;
    void ResetTime(bool playing);
    void DidLoadLevel();
    void UseNominalStepNextFrame() { m_NominalStepNext = true; }
    double RealtimeSinceZero() const;

    const TimeHolder& GetActiveTime() const { return m_ActiveTime; }
    const TimeHolder& GetFixedTime() const { return m_FixedTime; }
    const TimeHolder& GetDynamicTime() const { return m_DynamicTime; }
    float GetFixedTimestep() const { return m_FixedTime.deltaTime; }
    void SetFixedTimestep(float step) { m_FixedTime.deltaTime = step; }
    float GetTimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale) { m_TimeScale = scale; }
    float GetMaximumAllowedTimestep() const { return m_MaximumAllowedTimestep; }
    void SetMaximumAllowedTimestep(float step) { m_MaximumAllowedTimestep = step; }
    float GetMaximumParticleTimestep() const { return m_MaximumParticleTimestep; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }
    bool IsInFixedStep() const { return m_InFixedStep; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.curFrameTime + m_LevelLoadOffset; }

private:
    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_NominalStepNext;
    bool m_FirstFixedFrame;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumAllowedTimestep;
    float m_MaximumParticleTimestep;
};

// The manager in game-manager slot 7, or null.
TimeManager* TimeManagerInstance();
