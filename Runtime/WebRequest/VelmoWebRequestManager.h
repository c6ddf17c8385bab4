// The one web request manager: creates requests while the system is initialised, keeps the live list, aborts
// running requests at shutdown, and services handlers that want per-frame main-thread time.
#pragma once
#include <cstddef>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class VelmoWebRequest;

class VelmoWebRequestManager
{
public:
    // Refuses (logged, null) before Initialize and after Shutdown.
    VelmoWebRequest* CreateWebRequest();
    void Initialize();
    // Aborts every running request; later creations are refused.
    void Shutdown();
    bool IsInitialized() const { return m_Initialized; }
    // The per-frame service of the player loop's web request slot.
    void Update();
    size_t GetLiveRequestCount() const;

private:
    friend class VelmoWebRequest;
    void AddRequest(VelmoWebRequest* request);
    void RemoveRequest(VelmoWebRequest* request);

    bool m_Initialized = false;
    dynamic_array<VelmoWebRequest*> m_Live;
    mutable RecursiveMutex m_Lock;
};

// Made on first use and never destroyed, so it outlives every request, whenever that request is released.
VelmoWebRequestManager& GetWebRequestManager();
