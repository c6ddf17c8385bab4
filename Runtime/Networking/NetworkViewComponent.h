// NetworkView (class 1214, a class of this engine's own): the component that networks one observed component of its
// game object. It stores the view id, the observed component, the group and the synchronisation mode, and holds the
// running view (NetworkView.h) that the network manager keeps in step. While it is enabled and its object is active
// it is registered with the network manager in use (SetNetworkViewManager); a manager that comes later takes every
// enabled view at once. The observed component is looked up at each use: a rigid body (idle while no 3D physics is
// installed), a Transform, a script (its OnSerializeNetworkView), or another kind, which is refused as unsupported.
#pragma once
#include <cstdint>
#include <memory>
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/ObservedTransform.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

class GameObject;
class NetworkManager;

// The stored form of a view id.
struct StoredNetworkViewID
{
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    int32_t m_Type = 0;  // 1: a scene identifier

    static const char* GetTypeString() { return "NetworkViewID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VELMO_TRANSFER(m_LevelPrefix);
        VELMO_TRANSFER(m_ID);
        VELMO_TRANSFER(m_Type);
    }
};

class NetworkViewComponent final : public Behaviour, public NetworkObserved
{
    VELMO_NATIVE_CLASS(NetworkViewComponent)
public:
    NetworkViewComponent(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkViewComponent() override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    NetworkView& GetView() { return m_View; }
    const NetworkViewID& GetViewID() const { return m_View.GetViewID(); }
    // While registered the id goes through the manager, which works out the owner; otherwise it is only stored.
    void SetViewID(const NetworkViewID& viewID);
    Velmo::Component* GetObservedComponent() const { return m_Observed.Get(); }
    void SetObservedComponent(Velmo::Component* observed) { m_Observed = observed; }
    int32_t GetGroup() const { return m_View.GetGroup(); }
    void SetGroup(int32_t group) { m_View.SetGroup(group); }
    int32_t GetStateSynchronization() const { return m_View.GetStateSynchronization(); }
    // A change moves a registered view between the manager's synchronised and unsynchronised lists.
    void SetStateSynchronization(int32_t mode);

    // The observed component's state, by its kind.
    bool IsPresent() const override { return m_Observed.Get() != nullptr; }
    bool IsSupported() const override;
    const char* GetKindName() const override;
    void Serialize(StatePacker& packer, const NetworkMessageInfo& info) override;

    // The manager views register with (null: none); the enabled views that belong to no manager register with it
    // at once.
    static void SetNetworkViewManager(NetworkManager* manager);
    static NetworkManager* GetNetworkViewManager();
    // A manager that goes stops being the one in use.
    static void ForgetNetworkViewManager(NetworkManager* manager);

private:
    void Register(NetworkManager& manager);

    PPtr<Velmo::Component> m_Observed;
    NetworkView m_View;
    std::unique_ptr<ObservedTransform> m_Transform;  // over the observed Transform, rebuilt when that changes
    int32_t m_TransformID = 0;
    NetworkViewComponent* m_NextEnabled = nullptr;
    NetworkViewComponent* m_PreviousEnabled = nullptr;
};

// The views of the object and its descendants, depth first, each object's in component order: the order a network
// instantiation hands out its view ids in.
void ListNetworkViews(GameObject& gameObject, dynamic_array<NetworkView*>& views);
