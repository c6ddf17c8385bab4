// The advertising identifier: the handler asks the platform for the device's identifier and tracking switch on every
// request and tells each waiting listener once, in request order, before the request returns. One process-wide
// handler exists from the runtime initialisation to the clean-up.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

class IAdsIdListener
{
public:
    virtual void AdsIdReceived(const core::string& identifier, bool trackingEnabled, const core::string& error) = 0;
    virtual ~IAdsIdListener() {}
};

class AdsIdHandler
{
public:
    AdsIdHandler();
    // Listeners still waiting are forgotten, never called.
    ~AdsIdHandler();
    AdsIdHandler(const AdsIdHandler&) = delete;
    AdsIdHandler& operator=(const AdsIdHandler&) = delete;

    // The listener has its answer when this returns. A listener may request again from its callback: the nested
    // request is served on its own and the outer notification goes on.
    void RequestAdsId(IAdsIdListener* listener);

    // What the platform's fetch stores.
    void StoreAnswer(const char* identifier, bool trackingEnabled);
    const core::string& GetIdentifier() const { return m_Identifier; }
    bool IsTrackingEnabled() const { return m_TrackingEnabled; }
    const core::string& GetError() const { return m_Error; }
    uint64_t WaitingCount() const { return m_Count; }

private:
    struct Node
    {
        Node* previous;
        Node* next;
        IAdsIdListener* listener;
    };
    static void FreeNodes(Node& sentinel);

    core::string m_Identifier;
    bool m_TrackingEnabled;
    core::string m_Error;
    Node m_Sentinel;
    uint64_t m_Count;
    RecursiveMutex m_Lock;
};

// Null before the runtime initialisation and after the clean-up.
AdsIdHandler* AdsIdHandlerInstance();

// The platform's answer: the device's identifier as UUID text and whether tracking is allowed (empty and false when
// the platform has no advertising service). The shell installs the host's; without one the answer is empty.
typedef void (*AdsIdFetchFunction)(AdsIdHandler& handler);
void SetPlatformAdsIdFetch(AdsIdFetchFunction fetch);
void PlatformFetchAdsId(AdsIdHandler& handler);
