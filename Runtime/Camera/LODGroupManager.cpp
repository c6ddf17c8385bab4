/*
 * Distances are turned into a bit mask of shown levels and a fade fraction, per camera and group.
 * RebuildGroup converts screen heights into switch distances and fade words; Evaluate scales the
 * camera distance by projection and bias into the same unit, so that SelectGroup can compare the
 * two directly. ComputeLODFade then turns mask and fraction into one renderer's value. A camera's
 * states and fades are indexed like the group list: Evaluate grows them after AddGroup, and
 * RemoveGroup erases from all of them together.
 */
#include "Runtime/Camera/LODGroupManager.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
LODGroupManager* s_Manager = nullptr;

// Copies the bits without converting the value, because a fade word holds either a float width or
// a marker pattern.
float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

uint32_t FloatAsWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

bool IsAnimated(uint32_t word)
{
    return word == kLODFadeAnimated || word == kLODFadeAnimatedFromPrevious;
}

// Each step clears the lowest set bit, so 0x06 goes to 0x04 and then 0, giving 2.
int BitCount(uint8_t bits)
{
    int count = 0;
    for (; bits != 0; bits &= uint8_t(bits - 1))
        ++count;
    return count;
}

// One frame of an animated cross-fade into the level of bit b; false when the state is none of the
// fade's (the caller then shows the level plainly).
bool AnimateLevel(uint32_t word, uint8_t b, float step, uint8_t& state, float& fade)
{
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(step > 0.0f))
        return false;
    const uint8_t finer = uint8_t(b >> 1);
    if (word == kLODFadeAnimatedFromPrevious && finer != 0)
    {
        // Coming from the finer level, both bits show while the fade falls from 1. A step of 0.25
        // gives 1, 0.75, 0.5, 0.25, and the next call leaves b alone.
        if (state == finer)
        {
            state = uint8_t(b | finer);
            fade = 1.0f;
            return true;
        }
        if (state == uint8_t(b | finer))
        {
            fade -= step;
            if (!(fade > 0.0f))
            {
                state = b;
                fade = 0.0f;
            }
            return true;
        }
    }
    // Shifting bit 7 left would give a coarser bit of 0, and a hidden group's state of 0 would
    // then match it and start a fade.
    if (b == 0x80)
        return false;
    const uint8_t coarser = uint8_t(b << 1);
    // Coming from the coarser level, the fade rises from 0 instead; on reaching 1 the state drops
    // to b alone and the fade returns to 0.
    if (state == coarser)
    {
        state = uint8_t(coarser | b);
        fade = 0.0f;
        return true;
    }
    if (state == uint8_t(coarser | b))
    {
        fade += step;
        if (fade >= 1.0f)
        {
            state = b;
            fade = 0.0f;
        }
        return true;
    }
    return false;
}
}  // namespace

LODGroupManager::LODGroupManager()
{
    // Entry 0 is reserved: renderers of no group read it.
    m_Groups.push_back(LODGroupRecord());
}

LODGroupManager::~LODGroupManager()
{
    for (LODCameraData* data : m_CameraData)
        VELMO_DELETE(data, kMemRenderer);
}

LODGroupManager& LODGroupManager::Instance()
{
    if (s_Manager == nullptr)
        s_Manager = VELMO_NEW(LODGroupManager, kMemRenderer)();
    return *s_Manager;
}

LODGroupManager* LODGroupManager::Find()
{
    return s_Manager;
}

// Clearing the pointer makes Find answer null again; a later Instance call would create a new
// manager.
void LODGroupManager::Destroy()
{
    VELMO_DELETE(s_Manager, kMemRenderer);
    s_Manager = nullptr;
}

uint32_t LODGroupManager::AddGroup()
{
    m_Groups.push_back(LODGroupRecord());
    return uint32_t(m_Groups.size() - 1);
}

// Groups after the removed one move down by one index, so indices held elsewhere for them must be
// lowered too. Entry 0 cannot be removed.
void LODGroupManager::RemoveGroup(uint32_t index)
{
    if (index == 0 || index >= m_Groups.size())
        return;
    m_Groups.erase(m_Groups.begin() + index);
    // A camera not evaluated since the group was added has shorter arrays, hence the size check.
    for (LODCameraData* data : m_CameraData)
        if (index < data->states.size())
        {
            data->states.erase(data->states.begin() + index);
            data->fades.erase(data->fades.begin() + index);
        }
}

void LODGroupManager::RebuildGroup(uint32_t index, const LODLevelDescription* levels, uint32_t levelCount, float worldSize, int fadeMode, bool animated)
{
    if (index == 0 || index >= m_Groups.size())
        return;
    LODGroupRecord& group = m_Groups[index];
    // Only the object id and reference point survive the reset; a forced mask is cleared with the
    // rest.
    const int32_t object = group.groupObject;
    const Vector3f reference = group.referencePoint;
    group = LODGroupRecord();
    group.groupObject = object;
    group.referencePoint = reference;
    group.worldSize = worldSize;
    group.levelCount = std::min<uint32_t>(levelCount, kMaximumLODLevels);
    for (uint32_t i = 0; i < group.levelCount; ++i)
    {
        const float height = levels[i].screenRelativeHeight;
        // World size 2 and height 0.1 give a switch distance of 20. A height of zero or less gives
        // the largest float, so distance practically never ends that level.
        group.switchDistances[i] = height > 0.0f ? worldSize / height : std::numeric_limits<float>::max();
        group.maximumDistance = std::max(group.maximumDistance, group.switchDistances[i]);
    }
    // Returning here leaves every fade word 0, which makes SelectGroup switch levels without a
    // fade.
    if (fadeMode == kLODFadeNone || !(worldSize > 0.000001f))
        return;
    for (uint32_t i = 0; i < group.levelCount; ++i)
    {
        // The last of eight levels has no level after it to fade to.
        if (i == kMaximumLODLevels - 1)
        {
            if (levels[i].hasRenderers)
            {
                char message[128];
                std::snprintf(message, sizeof(message), "Cross-fading from LOD%d to Culled is disabled.", int(i));
                VELMO_LOG_WARNING_OBJECT(message, object);
            }
            break;
        }
        if (fadeMode == kLODFadeSpeedTree)
        {
            if (i + 1 < group.levelCount)
                group.fadeWords[i] = kLODFadePercentage;
            continue;
        }
        if (animated)
        {
            group.fadeWords[i] = i == 0 ? kLODFadeAnimated : kLODFadeAnimatedFromPrevious;
            continue;
        }
        const float width = levels[i].fadeTransitionWidth;
        if (width > 0.00001f)
        {
            const float height = levels[i].screenRelativeHeight;
            const float previous = i == 0 ? 1.0f : levels[i - 1].screenRelativeHeight;
            // The height is moved towards the previous level's by the width fraction, and the fade
            // band runs from that height's distance to the switch distance. World size 6, height
            // 0.2, previous 0.4 and width 0.5 widen to 0.3, so the band is 30 - 20 = 10. The
            // result is never negative, which keeps the sign bit free for the marker patterns.
            const float widened = height + width * (previous - height);
            const float fadeWidth = widened > 0.0f ? std::max(0.0f, group.switchDistances[i] - worldSize / widened) : 0.0f;
            group.fadeWords[i] = FloatAsWord(fadeWidth);
        }
    }
}

void LODGroupManager::SelectGroup(const LODGroupRecord& group, float distance, float fadeStep, uint8_t& state, float& fade) const
{
    // A forced mask overrides distance and may hold several bits, which are all shown without a
    // fade.
    if (group.forcedMask != 0)
    {
        state = group.forcedMask;
        fade = 0.0f;
        return;
    }
    if (m_MaximumLODLevel < group.levelCount && distance < group.maximumDistance)
    {
        for (uint32_t i = m_MaximumLODLevel; i < group.levelCount; ++i)
        {
            const float switchDistance = group.switchDistances[i];
            if (!(switchDistance > distance))
                continue;
            const uint8_t b = uint8_t(1u << i);
            const uint32_t word = group.fadeWords[i];
            const float width = WordAsFloat(word);
            // All marker patterns carry the sign bit, so this test leaves only real widths. Inside
            // the band this level and the next both show: switch distance 30, width 10 and
            // distance 24 give a fade of 0.6. RebuildGroup gives level 7 no fade word, so the
            // shifted bit stays within the byte.
            if ((word & kLODFadePercentage) == 0 && width > 0.0f && switchDistance - distance < width)
            {
                state = uint8_t(b | b << 1);
                fade = (switchDistance - distance) / width;
            }
            else if (word == kLODFadePercentage)
            {
                // The fade is the position between the previous switch distance and this one: 15
                // between 10 and 30 gives 0.25. Level 0 starts at the world size, the distance for
                // height 1; closer than that the fade is negative, which ComputeLODFade clamps to
                // 0.
                const float previous = i == 0 ? group.worldSize : group.switchDistances[i - 1];
                state = b;
                fade = switchDistance > previous ? (distance - previous) / (switchDistance - previous) : 0.0f;
            }
            else if (!(IsAnimated(word) && AnimateLevel(word, b, fadeStep, state, fade)))
            {
                // Also reached when AnimateLevel refuses, for example after a jump over several
                // levels; the level then appears at once.
                state = b;
                fade = 0.0f;
            }
            return;
        }
        state = 0;
        fade = 0.0f;
        return;
    }
    // Beyond every level: an animated last level fades out into the bit after it.
    if (group.levelCount >= 1 && group.levelCount <= 7 && IsAnimated(group.fadeWords[group.levelCount - 1]))
    {
        // With three levels f is 0x08 and last is 0x04. Keeping f as the culled state, not 0, lets
        // AnimateLevel recognise it as the coarser neighbour and fade the last level back in when
        // the camera returns.
        const uint8_t f = uint8_t(1u << group.levelCount);
        const uint8_t last = uint8_t(f >> 1);
        if (!(fadeStep > 0.0f))
        {
            state = f;
            fade = 0.0f;
        }
        else if (state == last)
        {
            state = uint8_t(f | last);
            fade = 1.0f;
        }
        else if (state == uint8_t(f | last))
        {
            fade -= fadeStep;
            if (!(fade > 0.0f))
            {
                state = f;
                fade = 0.0f;
            }
        }
        else
        {
            state = f;
            fade = 0.0f;
        }
        return;
    }
    state = 0;
    fade = 0.0f;
}

const LODCameraData& LODGroupManager::Evaluate(const LODCameraParameters& camera, double now, float timeStep)
{
    LODCameraData* data = const_cast<LODCameraData*>(FindCameraData(camera.camera));
    bool fresh = false;
    if (data == nullptr)
    {
        data = VELMO_NEW(LODCameraData, kMemRenderer)();
        data->camera = camera.camera;
        m_CameraData.push_back(data);
        fresh = true;
    }
    // Groups added since the record was made start shown at nothing.
    data->states.resize_initialized(m_Groups.size(), 0);
    data->fades.resize_initialized(m_Groups.size(), 0.0f);
    // A new record is evaluated even when now is close to its initial time of 0. For the others,
    // the early return keeps several calls in one frame from advancing the fades more than once.
    if (!fresh && !(now - data->lastEvaluation > 0.001))
        return *data;
    data->lastEvaluation = now;

    const float bias = m_LODBias > 0.0f ? m_LODBias : 1.0f;
    // The view's height at unit distance, divided by the bias. A 90 degree field gives 2, so a
    // group 5 away compares as 10; a bias of 2 halves that to 5 and keeps finer levels longer. An
    // orthographic view has the same height at every distance, so the position plays no part.
    const float scale = camera.orthographic ? 2.0f * camera.orthographicSize / bias
                                            : 2.0f * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f) / bias;
    // The share of a whole fade made in this call: a step of 0.1 with a time of 0.5 gives 0.2.
    // Zero turns animation off.
    const float fadeStep = m_CrossFadeTime > 0.0f ? timeStep / m_CrossFadeTime : 0.0f;
    for (size_t g = 1; g < m_Groups.size(); ++g)
    {
        const LODGroupRecord& group = m_Groups[g];
        const float distance = camera.orthographic ? scale : scale * Magnitude(camera.position - group.referencePoint);
        SelectGroup(group, distance, fadeStep, data->states[g], data->fades[g]);
    }
    return *data;
}

const LODCameraData* LODGroupManager::FindCameraData(const void* camera) const
{
    for (LODCameraData* data : m_CameraData)
        if (data->camera == camera)
            return data;
    return nullptr;
}

void LODGroupManager::RemoveCamera(const void* camera)
{
    for (size_t i = 0; i < m_CameraData.size(); ++i)
        if (m_CameraData[i]->camera == camera)
        {
            VELMO_DELETE(m_CameraData[i], kMemRenderer);
            m_CameraData[i] = m_CameraData.back();
            m_CameraData.pop_back();
            return;
        }
}

void LODGroupManager::DropStaleCameraData(double now)
{
    // Walking backwards means the record moved into a freed place has already been checked.
    for (size_t i = m_CameraData.size(); i-- > 0;)
        if (now - m_CameraData[i]->lastEvaluation > double(m_CrossFadeTime))
        {
            VELMO_DELETE(m_CameraData[i], kMemRenderer);
            m_CameraData[i] = m_CameraData.back();
            m_CameraData.pop_back();
        }
}

float ComputeLODFade(uint8_t rendererMask, uint8_t state, float fade)
{
    const int bits = BitCount(state);
    // A single level reports its percentage fade negated, 0.25 as -0.25, so the sign separates it
    // from a cross-fade.
    if (bits == 1)
        return std::min(-fade, 0.0f);
    // A renderer belonging to both shown levels stays solid, as does one under an empty state or a
    // mask of more than two bits.
    if ((state & rendererMask) == state || bits > 2)
        return 0.0f;
    // The clamps keep a running cross-fade away from 0, 0.5 and 1, so it cannot read as the
    // unfaded 0. For state 0x06 and fade 0.7, a renderer of 0x02 gets 0.7 and one of 0x04 gets
    // 0.3.
    float value = fade <= 0.5f ? std::clamp(fade, 0.001f, 0.499f) : std::clamp(fade, 0.501f, 0.999f);
    // The coarser of the two levels fades the other way.
    if ((state & (rendererMask >> 1)) != 0)
        value = 1.0f - value;
    return value;
}
