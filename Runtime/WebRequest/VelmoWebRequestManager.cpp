/*
 * Holds the live requests in one unordered list behind a recursive lock and allows creation only
 * while a flag is set, which Initialize raises and Shutdown lowers. AddRequest and RemoveRequest
 * are private and open to VelmoWebRequest as a friend, so requests enter and leave the list
 * themselves.
 */
#include "Runtime/WebRequest/VelmoWebRequestManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/WebRequest/VelmoWebRequest.h"

VelmoWebRequestManager& GetWebRequestManager()
{
    static VelmoWebRequestManager* const manager = new VelmoWebRequestManager();
    return *manager;
}

VelmoWebRequest* VelmoWebRequestManager::CreateWebRequest()
{
    if (!m_Initialized)
    {
        VELMO_LOG_ERROR("Cannot create web request without initializing the system");
        return nullptr;
    }
    return new VelmoWebRequest();
}

void VelmoWebRequestManager::Initialize()
{
    m_Initialized = true;
}

void VelmoWebRequestManager::Shutdown()
{
    // A second call, or one before Initialize, does nothing.
    if (!m_Initialized)
        return;
    RecursiveMutex::AutoLock lock(m_Lock);
    // Requests not yet sent and those already done are left as they are.
    for (VelmoWebRequest* request : m_Live)
        if (request->WasSent() && !request->IsDone())
            request->Abort();
    m_Initialized = false;
}

void VelmoWebRequestManager::Update()
{
    // No handler of this engine asks for per-frame main-thread service.
}

size_t VelmoWebRequestManager::GetLiveRequestCount() const
{
    RecursiveMutex::AutoLock lock(m_Lock);
    return m_Live.size();
}

void VelmoWebRequestManager::AddRequest(VelmoWebRequest* request)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    m_Live.push_back(request);
}

void VelmoWebRequestManager::RemoveRequest(VelmoWebRequest* request)
{
    RecursiveMutex::AutoLock lock(m_Lock);
    for (size_t i = 0; i < m_Live.size(); ++i)
    {
        if (m_Live[i] == request)
        {
            // The last entry fills the gap, so order is lost: taking A out of [A, B, C] leaves [C,
            // B].
            m_Live[i] = m_Live.back();
            m_Live.pop_back();
            return;
        }
    }
}
