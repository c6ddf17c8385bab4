/*
 * Feeds the kit's 3D listener from a transform and keeps the game object's script filters on the
 * manager's effect group. Entering the update lists records the start position, registers with the
 * manager, attaches the filters and reports once; after that the manager drives AudioUpdate each
 * frame. Leaving takes the filters off and then the listener out, and the manager itself calls
 * ApplyFilters and ReleaseFilters when a kit starts or closes. Velocity comes from the position
 * stored by the previous DoUpdate.
 */
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioComponentTransform.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(AudioListener, 81, &ProduceNativeObject<AudioListener>, &AudioListener::InitializeClass, nullptr, nullptr)

namespace
{
constexpr const char* kListenerFile = "Runtime/Audio/AudioListener";

// Normalised, or zero when too short to have a direction.
Vector3f DirectionOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    // Guards the division: a vector of zero length gives the zero vector, not NaN.
    return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

AudioKit::Vector3 ToKit(const Vector3f& v)
{
    return AudioKit::Vector3{v.x, v.y, v.z};
}

void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    // The cast holds because InitializeClass registers this handler for the listener's own type. A
    // listener not yet added skips the work, as entering the update lists attaches the filters
    // anyway.
    AudioListener& listener = *static_cast<AudioListener*>(receiver);
    if (listener.IsAddedToManager())
        listener.ApplyFilters();
}
}  // namespace

void AudioListener::InitializeClass()
{
    MessageHandlerTableInstance().RegisterHandler(GetTypeRecordStatic(), kOnDidAddComponent, &OnDidAddComponent,
                                                  Velmo::Component::GetTypeRecordStatic());
}

AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

AudioListener::~AudioListener()
{
    // A listener destroyed while listed would leave a dangling pointer in the manager's list.
    if (m_Listed)
        if (AudioManager* manager = GetAudioManagerIfExists())
            manager->RemoveListener(this);
}

// The listener stores nothing of its own: the behaviour's fields are its whole form.
template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(AudioListener)

void AudioListener::EnterUpdateLists()
{
    // The first velocity is 0: the place it starts from is where it is now.
    if (Transform* transform = AudioComponentTransform(*this))
        m_LastPosition = transform->ComputeWorldPosition();
    if (AudioManager* manager = GetAudioManagerIfExists())
    {
        manager->AddListener(this);
        m_Listed = true;
    }
    ApplyFilters();
    // Start and current position are the same here, so this first report carries velocity 0 and
    // the kit need not wait for the next frame.
    DoUpdate();
}

void AudioListener::LeaveUpdateLists()
{
    DetachFilters();
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->RemoveListener(this);
    m_Listed = false;
}

void AudioListener::AudioUpdate()
{
    // No rigid body exists to move the listener in fixed steps, so the frame update always reports it.
    if (m_VelocityUpdateMode == kVelocityUndecided)
        m_VelocityUpdateMode = kVelocityFrameUpdate;
    if (m_VelocityUpdateMode == kVelocityFrameUpdate)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    Transform* transform = AudioComponentTransform(*this);
    if (transform == nullptr)
        return;
    const Vector3f position = transform->ComputeWorldPosition();
    m_WorldToLocal = transform->ComputeWorldToLocalMatrix();
    const TimeManager* time = TimeManagerInstance();
    // Without a time manager the factor is 0, and so is the velocity.
    const float inverseDelta = time != nullptr ? time->GetActiveTime().invDeltaTime : 0.0f;
    // Moving 0.5 units in a frame with an inverse delta of 60 gives a velocity of 30 units per
    // second.
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    // An infinite or NaN velocity is replaced before it can reach the kit.
    if (!IsFinite(m_Velocity))
        m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f forward = DirectionOrZero(transform->TransformDirectionToWorld(Vector3f(0.0f, 0.0f, 1.0f)));
    const Vector3f up = DirectionOrZero(transform->TransformDirectionToWorld(Vector3f(0.0f, 1.0f, 0.0f)));
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager != nullptr && manager->GetKitSystem() != nullptr)
    {
        const AudioKit::Vector3 p = ToKit(position), v = ToKit(m_Velocity), f = ToKit(forward), u = ToKit(up);
        CheckAudioKitResult(manager->GetKitSystem()->set3DListenerAttributes(0, &p, &v, &f, &u), kListenerFile, __LINE__,
                            "GetAudioManager().GetFMODSystem()->set3DListenerAttributes(0, &pos, &vel, &forward, &up)");
    }
    // Stored even when no kit runs, so a kit started later does not see one huge jump as velocity.
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerIfExists();
    GameObject* gameObject = GetGameObject();
    // With no kit there is no group to attach to; StartAudioSystem calls this again for each
    // listed listener.
    if (manager == nullptr || manager->GetChannelGroupFXIgnoreVolume() == nullptr || gameObject == nullptr)
        return;
    AttachFilters(*gameObject, AudioFilterUser{nullptr, this, kListenerFile, nullptr}, *manager->GetChannelGroupFXIgnoreVolume(),
                  "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
}

void AudioListener::ReleaseFilters()
{
    GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject->GetComponentAtIndex(i);
        if (component != nullptr && component->Is<ZiviDozavadod>())
            if (AudioCustomFilter* filter = static_cast<ZiviDozavadod*>(component)->GetAudioCustomFilter())
                filter->Cleanup();
    }
}

void AudioListener::DetachFilters()
{
    // The leading :: picks the free function; plain DetachFilters would find this member.
    if (GameObject* gameObject = GetGameObject())
        ::DetachFilters(*gameObject, AudioFilterUser{nullptr, this, kListenerFile, nullptr});
}
