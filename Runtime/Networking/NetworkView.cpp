/*
 * Keeps a view's per-player flags in two arrays indexed by scope index, which grow on demand.
 * Negative indices are ignored or answered with false. The two differ for an unknown index: it
 * counts as in scope, and is recorded so, but as not yet having had the full state.
 */
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/NetworkLog.h"
#include "Runtime/Networking/NetworkManager.h"

NetworkView::~NetworkView()
{
    // The manager must drop the view before its memory goes.
    if (manager != nullptr)
        manager->UnregisterView(*this);
}

void NetworkView::ResizeScope(size_t count, bool value)
{
    while (m_Scope.size() < count)
        m_Scope.push_back(value);
    if (m_Scope.size() > count)
        m_Scope.resize_uninitialized(count);
}

void NetworkView::SetScope(int32_t index, bool inScope)
{
    if (index < 0)
        return;
    const size_t at = static_cast<size_t>(index);
    if (at < m_Scope.size())
    {
        m_Scope[at] = inScope;
        NetworkInfo("Scope index %d is now %s scope for %s", index, inScope ? "in" : "out of",
                    m_ViewID.ToString().c_str());
        return;
    }
    // Growing fills the gap with false: setting index 3 on an empty array leaves 0 to 2 out of
    // scope.
    ResizeScope(at + 1, false);
    m_Scope[at] = inScope;
    NetworkInfo("New scope index %d is now %s scope for %s", index, inScope ? "in" : "out of",
                m_ViewID.ToString().c_str());
}

// Not a plain query: the first question about an index past the end stores it as in scope.
bool NetworkView::IsInScope(int32_t index)
{
    if (index < 0)
        return false;
    if (static_cast<size_t>(index) < m_Scope.size())
        return m_Scope[static_cast<size_t>(index)];
    SetScope(index, true);
    return true;
}

void NetworkView::SetInitialStateSent(int32_t index, bool sent)
{
    if (index < 0)
        return;
    const size_t at = static_cast<size_t>(index);
    if (at < m_InitialStateSent.size())
    {
        m_InitialStateSent[at] = sent;
        NetworkInfo("Initial state being sent to index %d", index);
        return;
    }
    // A missing index already reads as not sent, so there is no need to grow.
    if (!sent)
        return;
    while (m_InitialStateSent.size() <= at)
        m_InitialStateSent.push_back(false);
    m_InitialStateSent[at] = true;
}

bool NetworkView::GetInitialStateSent(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_InitialStateSent.size() &&
           m_InitialStateSent[static_cast<size_t>(index)];
}
