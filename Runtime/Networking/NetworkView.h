// A networked object: its view id, owner, group and synchronisation mode, the observed state it keeps in step, and
// per player scope index whether the player is in scope and has had the full state.
#pragma once
#include <cstdint>
#include <functional>
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Networking/NetworkViewID.h"

class StatePacker;
class NetworkManager;

struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewID;
};

enum StateSynchronization : int32_t
{
    kStateSyncOff = 0,
    kStateSyncReliableDeltaCompressed = 1,
    kStateSyncUnreliable = 2,
};

// The observed component's side: writes or reads its state through the packer, in the same order both ways.
class NetworkObserved
{
public:
    virtual ~NetworkObserved() = default;
    // False for a kind that cannot be synchronised (the caller logs it).
    virtual bool IsSupported() const { return true; }
    // False while the observed component is gone: a view then packs nothing and logs what it receives.
    virtual bool IsPresent() const { return true; }
    virtual const char* GetKindName() const = 0;
    virtual void Serialize(StatePacker& packer, const NetworkMessageInfo& info) = 0;
};

class NetworkView
{
public:
    NetworkView() = default;
    ~NetworkView();
    NetworkView(const NetworkView&) = delete;
    NetworkView& operator=(const NetworkView&) = delete;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewIDRaw(const NetworkViewID& id) { m_ViewID = id; }
    NetworkObserved* GetObserved() const { return m_Observed; }
    void SetObserved(NetworkObserved* observed) { m_Observed = observed; }
    int32_t GetGroup() const { return m_Group; }
    void SetGroup(int32_t group) { m_Group = ((group % 32) + 32) % 32; }
    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int32_t mode) { m_StateSynchronization = mode; }
    bool IsDeltaMode() const { return m_StateSynchronization == kStateSyncReliableDeltaCompressed; }
    const netkit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const netkit::SystemAddress& address) { m_OwnerAddress = address; }
    bool IsOwnedHere() const { return m_OwnerAddress.binaryAddress != 0; }

    void SetScope(int32_t index, bool inScope);
    bool IsInScope(int32_t index);
    void SetInitialStateSent(int32_t index, bool sent);
    bool GetInitialStateSent(int32_t index) const;
    const dynamic_array<bool>& GetScopeBits() const { return m_Scope; }
    void ResizeScope(size_t count, bool value);
    void ClearInitialStateSent() { m_InitialStateSent.clear(); }

    dynamic_array<uint8_t>& LastSentState() { return m_LastSentState; }
    dynamic_array<uint8_t>& LastReceivedState() { return m_LastReceivedState; }
    bool HasReceivedInitialState() const { return m_InitialStateReceived; }
    void SetInitialStateReceived(bool received) { m_InitialStateReceived = received; }

    // Told when a remote Network.Destroy removes the view's object.
    std::function<void(NetworkView&)> onNetworkDestroy;

    NetworkManager* manager = nullptr;  // set while registered

private:
    NetworkViewID m_ViewID;
    NetworkObserved* m_Observed = nullptr;
    netkit::SystemAddress m_OwnerAddress = netkit::SystemAddress::FromHostPort(0, 0);
    int32_t m_Group = 0;
    int32_t m_StateSynchronization = kStateSyncReliableDeltaCompressed;
    dynamic_array<uint8_t> m_LastSentState;
    dynamic_array<uint8_t> m_LastReceivedState;
    dynamic_array<bool> m_InitialStateSent;
    dynamic_array<bool> m_Scope;
    bool m_InitialStateReceived = false;
};
