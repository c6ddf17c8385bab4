/*
 * Ties a network view to a game object's component. Enabled components form a linked list that
 * exists independently of the manager, so views and manager may appear in either order: whichever
 * comes second triggers the registration. The component is also its view's observed side, and
 * passes each serialisation on to the rigidbody, script or transform it refers to. Changes to view
 * ID or synchronisation mode go through the manager while the view is registered.
 */
#include "Runtime/Networking/NetworkViewComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/ObservedRigidbody.h"
#include "Runtime/Networking/ObservedScript.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

VELMO_DEFINE_NATIVE_CLASS(NetworkViewComponent, 1214, &ProduceNativeObject<NetworkViewComponent>, nullptr, nullptr,
                          nullptr)

namespace
{
NetworkManager* s_Manager = nullptr;
NetworkViewComponent* s_FirstEnabled = nullptr;
}  // namespace

// The view is a member and points back to this component, both as its observed object and through
// the callback, so the two share one lifetime.
NetworkViewComponent::NetworkViewComponent(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_View.SetObserved(this);
    // A remote Network.Destroy removes the whole object at once; nothing touches the view after it.
    m_View.onNetworkDestroy = [this](NetworkView&) {
        if (GameObject* gameObject = GetGameObject())
            DestroyObjectChecked(gameObject, false);
    };
}

NetworkViewComponent::~NetworkViewComponent()
{
    // Without this the neighbours in the enabled list, or its head, would keep pointing at freed
    // memory.
    if (IsAddedToManager())
        LeaveUpdateLists();
    if (m_View.manager != nullptr)
        m_View.manager->UnregisterView(m_View);
}

// Reading and writing share this path. The view's values are copied to locals and transferred, and
// only a read puts them back, so writing leaves the view unchanged.
template<class TransferFunction>
void NetworkViewComponent::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    StoredNetworkViewID stored;
    const NetworkViewID& id = m_View.GetViewID();
    stored.m_LevelPrefix = id.levelPrefix;
    stored.m_ID = id.id;
    stored.m_Type = id.sceneFlag;
    int32_t group = m_View.GetGroup();
    int32_t synchronization = m_View.GetStateSynchronization();
    TransferField(transfer, "m_StateSynchronization", synchronization);
    TransferField(transfer, "m_Observed", m_Observed);
    TransferField(transfer, "m_ViewID", stored);
    TransferField(transfer, "m_Group", group);
    if constexpr (TransferFunction::kIsReading)
    {
        // A stored type other than 1 is taken as 0. The two setters below do more than store:
        // SetGroup wraps the group into 0 to 31, and SetStateSynchronization registers the view
        // anew where needed.
        m_View.SetViewIDRaw({stored.m_LevelPrefix, stored.m_ID, stored.m_Type == 1 ? 1 : 0});
        m_View.SetGroup(group);
        SetStateSynchronization(synchronization);
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(NetworkViewComponent)

void NetworkViewComponent::Register(NetworkManager& manager)
{
    // Registration comes first; a view with a zero ID stays registered without one being assigned.
    manager.RegisterView(m_View);
    if (!m_View.GetViewID().IsZero())
        manager.AssignViewID(m_View, m_View.GetViewID());
}

// Links the component in at the head of the list, then registers its view if a manager is already
// set. If none is, SetNetworkViewManager does it later.
void NetworkViewComponent::EnterUpdateLists()
{
    m_NextEnabled = s_FirstEnabled;
    m_PreviousEnabled = nullptr;
    if (s_FirstEnabled != nullptr)
        s_FirstEnabled->m_PreviousEnabled = this;
    s_FirstEnabled = this;
    if (s_Manager != nullptr)
        Register(*s_Manager);
}

void NetworkViewComponent::LeaveUpdateLists()
{
    if (m_PreviousEnabled != nullptr)
        m_PreviousEnabled->m_NextEnabled = m_NextEnabled;
    else if (s_FirstEnabled == this)
        s_FirstEnabled = m_NextEnabled;
    if (m_NextEnabled != nullptr)
        m_NextEnabled->m_PreviousEnabled = m_PreviousEnabled;
    m_NextEnabled = m_PreviousEnabled = nullptr;
    if (m_View.manager != nullptr)
        m_View.manager->UnregisterView(m_View);
}

void NetworkViewComponent::SetViewID(const NetworkViewID& viewID)
{
    if (m_View.manager != nullptr)
        m_View.manager->AssignViewID(m_View, viewID);
    else
        m_View.SetViewIDRaw(viewID);
}

// Switching between off and either active mode takes the view out of the manager under its old
// mode and puts it back under the new one. A change between the two active modes only stores the
// value.
void NetworkViewComponent::SetStateSynchronization(int32_t mode)
{
    // Held in a local because the view's own pointer is set only while it is registered, and it is
    // needed again after UnregisterView.
    NetworkManager* manager = m_View.manager;
    const bool moves = manager != nullptr && (mode != kStateSyncOff) != (m_View.GetStateSynchronization() != kStateSyncOff);
    if (moves)
        manager->UnregisterView(m_View);
    m_View.SetStateSynchronization(mode);
    if (moves)
        manager->RegisterView(m_View);
}

bool NetworkViewComponent::IsSupported() const
{
    const Velmo::Component* observed = m_Observed.Get();
    return observed != nullptr &&
           (observed->Is<Rigidbody>() || observed->Is<Transform>() || observed->Is<ZiviDozavadod>());
}

const char* NetworkViewComponent::GetKindName() const
{
    const Velmo::Component* observed = m_Observed.Get();
    return observed != nullptr ? observed->GetTypeRecord()->className : "nothing";
}

// Picks the serialiser by the observed component's type. With no component, or one of another
// type, nothing is written or read.
void NetworkViewComponent::Serialize(StatePacker& packer, const NetworkMessageInfo& info)
{
    Velmo::Component* observed = m_Observed.Get();
    if (observed == nullptr)
        return;
    if (observed->Is<Rigidbody>())
    {
        SerializeRigidbodyState(*static_cast<Rigidbody*>(observed), packer);
        return;
    }
    if (observed->Is<ZiviDozavadod>())
    {
        SerializeScriptState(*static_cast<ZiviDozavadod*>(observed), packer, info);
        return;
    }
    if (!observed->Is<Transform>())
        return;
    // The transform helper is kept between calls and rebuilt when another transform is observed.
    // Comparing instance ids as well as the pointer keeps a helper from being used for a transform
    // it was not made for.
    if (m_Transform == nullptr || m_TransformID != observed->GetInstanceID())
    {
        m_Transform = std::make_unique<ObservedTransform>(*static_cast<Transform*>(observed));
        m_TransformID = observed->GetInstanceID();
    }
    m_Transform->Serialize(packer, NetworkMessageInfo());
}

// Sets the manager and registers the enabled views that have none yet. Views already registered
// are left where they are, and null only clears the pointer.
void NetworkViewComponent::SetNetworkViewManager(NetworkManager* manager)
{
    s_Manager = manager;
    if (manager == nullptr)
        return;
    for (NetworkViewComponent* view = s_FirstEnabled; view != nullptr; view = view->m_NextEnabled)
        if (view->m_View.manager == nullptr)
            view->Register(*manager);
}

NetworkManager* NetworkViewComponent::GetNetworkViewManager()
{
    return s_Manager;
}

void NetworkViewComponent::ForgetNetworkViewManager(NetworkManager* manager)
{
    // Clears the pointer only if it still names this manager, so one that has been replaced does
    // not remove its successor.
    if (s_Manager == manager)
        s_Manager = nullptr;
}

// Appends the object's own views first and then those of its children, depth first. The list is
// not cleared, which is what lets the recursion collect into it.
void ListNetworkViews(GameObject& gameObject, dynamic_array<NetworkView*>& views)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->Is<NetworkViewComponent>())
            views.push_back(&static_cast<NetworkViewComponent*>(component)->GetView());
    }
    Velmo::Component* transform = gameObject.GetTransformComponent();
    if (transform == nullptr)
        return;
    const Transform& node = *static_cast<Transform*>(transform);
    for (size_t i = 0; i < node.GetChildCount(); ++i)
        if (GameObject* child = node.GetChild(i)->GetGameObject())
            ListNetworkViews(*child, views);
}
