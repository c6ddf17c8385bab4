/*
 * Queues listeners for the advertising identifier, fetches it through a replaceable platform
 * function and tells everyone waiting before RequestAdsId returns. The handler exists only between
 * the registered create and destroy callbacks.
 */
#include "Runtime/PlayerPlatform/AdsIdHandler.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
AdsIdHandler* s_Handler = nullptr;
AdsIdFetchFunction s_Fetch = nullptr;

void CreateHandler(void*)
{
    if (s_Handler == nullptr)
        s_Handler = VELMO_NEW(AdsIdHandler, kMemManager)();
}

void DestroyHandler(void*)
{
    if (s_Handler != nullptr)
        VELMO_DELETE(s_Handler, kMemManager);
    s_Handler = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_HandlerLifetime(&CreateHandler, &DestroyHandler, 0);
}  // namespace

// A sentinel linked to itself is the empty list, so appending needs no null checks.
AdsIdHandler::AdsIdHandler()
    : m_Identifier(kMemString), m_TrackingEnabled(false), m_Error(kMemString), m_Sentinel{&m_Sentinel, &m_Sentinel, nullptr}, m_Count(0)
{
}

AdsIdHandler::~AdsIdHandler()
{
    FreeNodes(m_Sentinel);
}

// Leaves the list empty and reusable; next is read before its node is freed.
void AdsIdHandler::FreeNodes(Node& sentinel)
{
    for (Node* node = sentinel.next; node != &sentinel;)
    {
        Node* next = node->next;
        FreeWithLabel(node, kMemDefault);
        node = next;
    }
    sentinel.previous = sentinel.next = &sentinel;
}

void AdsIdHandler::StoreAnswer(const char* identifier, bool trackingEnabled)
{
    m_Identifier = identifier != nullptr ? identifier : "";
    m_TrackingEnabled = trackingEnabled;
}

void AdsIdHandler::RequestAdsId(IAdsIdListener* listener)
{
    {
        RecursiveMutex::AutoLock lock(m_Lock);
        Node* node = static_cast<Node*>(NewWithLabel(sizeof(Node), kMemDefault, 16, __FILE__, __LINE__));
        node->listener = listener;
        node->next = &m_Sentinel;
        node->previous = m_Sentinel.previous;
        m_Sentinel.previous->next = node;
        m_Sentinel.previous = node;
        ++m_Count;
    }
    // Called without the list lock. The fetch has to store its answer before returning, because
    // the listeners are told right afterwards.
    PlatformFetchAdsId(*this);

    // Held while listeners run; the mutex is recursive, so one may request again on the same
    // thread.
    RecursiveMutex::AutoLock lock(m_Lock);
    // The waiting list is taken off the handler before anyone is told: a listener that requests again finds an
    // empty list of its own, and no node is freed twice.
    Node told{&told, &told, nullptr};
    // An empty list must not be spliced: told would then point at m_Sentinel and the walk would
    // never meet its own end.
    if (m_Sentinel.next != &m_Sentinel)
    {
        told.next = m_Sentinel.next;
        told.previous = m_Sentinel.previous;
        told.next->previous = &told;
        told.previous->next = &told;
        m_Sentinel.previous = m_Sentinel.next = &m_Sentinel;
    }
    m_Count = 0;
    // Copies: a nested request refetches into the handler while this walk goes on.
    const core::string identifier = m_Identifier;
    const bool tracking = m_TrackingEnabled;
    const core::string error = m_Error;
    for (Node* node = told.next; node != &told; node = node->next)
        if (node->listener != nullptr)
            node->listener->AdsIdReceived(identifier, tracking, error);
    FreeNodes(told);
}

// Null before the create callback has run and after the destroy callback.
AdsIdHandler* AdsIdHandlerInstance()
{
    return s_Handler;
}

void SetPlatformAdsIdFetch(AdsIdFetchFunction fetch)
{
    s_Fetch = fetch;
}

// With no fetch function set, listeners still get an answer: an empty identifier and tracking off.
void PlatformFetchAdsId(AdsIdHandler& handler)
{
    if (s_Fetch != nullptr)
        s_Fetch(handler);
    else
        handler.StoreAnswer("", false);
}
