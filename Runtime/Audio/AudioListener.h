// AudioListener (class 81): the ear of the scene. Each frame it reports its transform to the kit's 3D listener
// (position, velocity, forward and up) and keeps its world-to-local matrix for the sources; the audio manager keeps
// the listeners in the order they entered, and the first one is the active listener. Without a rigid body (none
// exists here) the velocity is always taken in frame updates.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Serialize/ObjectTransfer.h"

class AudioListener : public Behaviour
{
    VELMO_NATIVE_CLASS(AudioListener)
public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode);
    ~AudioListener() override;
    VELMO_DECLARE_OBJECT_TRANSFERS
    // Registers the "OnDidAddComponent" handler: a component added to the listener's game object re-applies the
    // script filters.
    static void InitializeClass();
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    // Called by the audio manager every frame: the frame update mode (2) reports the transform.
    void AudioUpdate();
    // Reads the transform, works out the velocity since the last report and hands all to the kit.
    void DoUpdate();
    // Puts the game object's script filters at the head of the audio manager's "FX_IgnoreVol" group, in component
    // order (the first component's filter hears the mix first); a filter a source plays stays with the source.
    void ApplyFilters();
    // Releases the units of the game object's script filters (the kit is closing).
    void ReleaseFilters();

    enum VelocityUpdateMode : int32_t
    {
        kVelocityUndecided = 0,
        kVelocityFixedUpdate = 1,
        kVelocityFrameUpdate = 2
    };
    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    const Vector3f& GetPosition() const { return m_LastPosition; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }

private:
    // Takes this listener's filters off the group: a listener that left its lists filters nothing.
    void DetachFilters();

    Vector3f m_LastPosition;
    Vector3f m_Velocity;
    int32_t m_VelocityUpdateMode = kVelocityUndecided;
    Matrix4x4f m_WorldToLocal;
    bool m_Listed = false;
};
