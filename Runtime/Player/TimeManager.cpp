/*
 * Turns the real clock into game time once per frame and splits that time into fixed steps. Update
 * moves the dynamic time; StepFixedTime is then called until it returns false, and each true means
 * one fixed step to run. The active time is a copy of whichever of the two is current, so it must
 * be refreshed at each switch.
 */
#include "Runtime/Player/TimeManager.h"
#include <cmath>
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/RealtimeClock.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(TimeManager, 5, &ProduceNativeObject<TimeManager>, nullptr, nullptr, nullptr)

namespace
{
// Used where the measured time means nothing, such as after a reset or a level load.
constexpr float kNominalStep = 0.02f;
constexpr float kMinimumStep = 1e-5f;
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_FixedTime = TimeHolder{};
    m_DynamicTime = TimeHolder{};
    m_ActiveTime = TimeHolder{};
    m_InFixedStep = false;
    // Sets the fixed step, which ResetTime divides by, so it has to come first.
    RestoreDefaults();
    ResetTime(IsPlayingFlag());
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    // The fixed step is stored straight from the live holder; there is no separate setting. These
    // four fields in this order are the stored form.
    TransferField(transfer, "Fixed Timestep", m_FixedTime.deltaTime);
    TransferField(transfer, "Maximum Allowed Timestep", m_MaximumAllowedTimestep);
    TransferField(transfer, "m_TimeScale", m_TimeScale);
    TransferField(transfer, "Maximum Particle Timestep", m_MaximumParticleTimestep);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(TimeManager)

void TimeManager::RestoreDefaults()
{
    m_FixedTime.deltaTime = 0.02f;
    m_MaximumAllowedTimestep = 1.0f / 3.0f;
    m_TimeScale = 1.0f;
    m_MaximumParticleTimestep = 0.03f;
}

void TimeManager::CheckConsistency()
{
    float& step = m_FixedTime.deltaTime;
    // NaN compares false both ways; it becomes the smallest step rather than stalling the loop.
    if (!(step >= 0.0001f))
        step = 0.0001f;
    else if (step > 10.0f)
        step = 10.0f;
    // fmax ignores a NaN operand, so a NaN maximum becomes the step as well. A maximum of 0.01
    // with a step of 0.05 is raised to 0.05.
    m_MaximumAllowedTimestep = std::fmax(m_MaximumAllowedTimestep, step);
    m_MaximumParticleTimestep = std::fmax(m_MaximumParticleTimestep, step);
}

void TimeManager::PostLoad(int mode)
{
    (void)mode;
    // These values aren't stored, so they are derived again from the loaded step: 0.02 gives an
    // inverse of 50. The step must not be zero by now.
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
}

void TimeManager::ResetTime(bool playing)
{
    TimeHolder& dynamic = m_DynamicTime;
    dynamic.curFrameTime = dynamic.lastFrameTime = dynamic.unscaledTime = 0.0;
    if (playing)
    {
        dynamic.deltaTime = kNominalStep;
        dynamic.unscaledDeltaTime = kNominalStep;
        dynamic.invDeltaTime = 50.0f;
    }
    else
    {
        dynamic.deltaTime = 0.0f;
        dynamic.invDeltaTime = 0.0f;
    }
    dynamic.smoothDeltaTime = 0.0f;
    dynamic.smoothingWeight = 0.0f;

    TimeHolder& fixed = m_FixedTime;
    fixed.curFrameTime = fixed.lastFrameTime = fixed.unscaledTime = 0.0;
    // The step length is a setting and survives the reset; only the times return to zero.
    fixed.unscaledDeltaTime = fixed.deltaTime;
    fixed.invDeltaTime = 1.0f / fixed.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_FirstFrameAfterReset = m_NominalStepNext = m_FirstFixedFrame = true;
    m_FrameCount = m_RenderFrameCount = 0;
    // Both zero points start equal. The real one then stays until the next reset, while the other
    // moves with each computed frame.
    m_RealZeroTime = m_ZeroTime = RealtimeSinceFirstQuery();
    m_LevelLoadOffset = 0.0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;
    TimeHolder& dynamic = m_DynamicTime;
    const double now = RealtimeSinceFirstQuery();
    const double unscaled = now - m_RealZeroTime;
    dynamic.unscaledDeltaTime = static_cast<float>(unscaled - dynamic.unscaledTime);
    dynamic.unscaledTime = unscaled;

    // Unscaled time has already moved, but game time and its zero point haven't. The old zero
    // point does no harm, because the nominal step that follows ignores it and sets a new one.
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }

    const double cur = dynamic.curFrameTime;
    const bool nominal = m_NominalStepNext;
    double next;
    if (nominal)
        next = cur + static_cast<double>(kNominalStep * m_TimeScale);
    else
    {
        // Real time since the last computed frame, as the zero point was placed so that it matched
        // that frame. The limits apply before scaling: at scale 2 a stall can advance the game by
        // 2/3. At scale 1 the time is read off the clock directly, so float rounding doesn't add
        // up.
        const double elapsed = (now - m_ZeroTime) - cur;
        if (elapsed > m_MaximumAllowedTimestep)
            next = cur + static_cast<double>(m_MaximumAllowedTimestep * m_TimeScale);
        else if (elapsed < static_cast<double>(kMinimumStep))
            next = cur + static_cast<double>(kMinimumStep * m_TimeScale);
        else if (std::fabs(m_TimeScale - 1.0f) <= 1e-6f)
            next = now - m_ZeroTime;
        else
            next = cur + static_cast<double>(static_cast<float>(elapsed) * m_TimeScale);
    }

    dynamic.lastFrameTime = cur;
    dynamic.curFrameTime = next;
    const float delta = static_cast<float>(next - cur);
    dynamic.deltaTime = delta;
    dynamic.invDeltaTime = delta > kMinimumStep ? 1.0f / delta : 1.0f;

    // A running average that corrects for its short history. From weight 0 the first k is 1 and
    // takes the delta whole; the next weight is 0.36 and k about 0.56, and k settles towards 0.2.
    const float weight = dynamic.smoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / weight;
    dynamic.smoothDeltaTime = delta * k + dynamic.smoothDeltaTime * (1.0f - k);
    dynamic.smoothingWeight = weight;

    m_ActiveTime = m_DynamicTime;
    // Moves the zero point so that now matches the new time. Without this, time cut off by the
    // maximum would be caught up in later frames.
    m_ZeroTime = now - next;

    if (nominal)
    {
        m_NominalStepNext = false;
        // Makes k 1 on the next frame, so the made-up step drops out of the smoothed delta.
        dynamic.smoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    TimeHolder& fixed = m_FixedTime;
    const double next = fixed.curFrameTime + static_cast<double>(fixed.deltaTime);
    if (next > m_DynamicTime.curFrameTime)
    {
        // The first fixed step runs even when it isn't due, and at the current fixed time.
        if (!m_FirstFixedFrame)
        {
            m_ActiveTime = m_DynamicTime;
            m_InFixedStep = false;
            return false;
        }
        fixed.lastFrameTime = fixed.curFrameTime;
    }
    else
    {
        fixed.lastFrameTime = fixed.curFrameTime;
        if (!m_FirstFixedFrame)
        {
            fixed.curFrameTime = next;
            // Places the step on the unscaled clock by its distance from the frame's time: 0.03
            // behind at scale 2 is 0.015 real seconds. Scale 0 can't be divided by, so the
            // unscaled values stay.
            if (m_TimeScale != 0.0f)
            {
                const double unscaled = m_DynamicTime.unscaledTime + (next - m_DynamicTime.curFrameTime) / m_TimeScale;
                fixed.unscaledDeltaTime = static_cast<float>(unscaled - fixed.unscaledTime);
                fixed.unscaledTime = unscaled;
            }
        }
    }
    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_FirstFixedFrame = false;
    return true;
}

bool TimeManager::WouldStepFixedTime() const
{
    // Must stay the same condition as in StepFixedTime, so that asking and stepping agree.
    return m_FixedTime.curFrameTime + static_cast<double>(m_FixedTime.deltaTime) <= m_DynamicTime.curFrameTime || m_FirstFixedFrame;
}

void TimeManager::DidLoadLevel()
{
    // Adding this to the current time gives 0 at the moment of the load; game time itself runs on.
    m_LevelLoadOffset = -m_DynamicTime.curFrameTime;
    m_FirstFrameAfterReset = m_NominalStepNext = true;
}

double TimeManager::RealtimeSinceZero() const
{
    // Reads the clock at the call, so it moves within a frame, unlike the unscaled time that
    // Update samples once.
    return RealtimeSinceFirstQuery() - m_RealZeroTime;
}

TimeManager* TimeManagerInstance()
{
    // The cast checks nothing, so this slot must hold a TimeManager; a null stays null.
    return static_cast<TimeManager*>(GameManagerInSlot(kTimeManagerSlot));
}
