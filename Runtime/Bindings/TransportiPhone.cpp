/*
 * Applies a file-wide table of operations to the held connection, skipping any operation whose
 * pointer is null. The table is shared by all transports, so replacing it also affects connections
 * that are already held.
 */
#include "Runtime/Bindings/TransportiPhone.h"

namespace
{
WebConnectionOperations s_Operations;
} // namespace

void SetWebConnectionOperations(const WebConnectionOperations& operations)
{
    s_Operations = operations;
}

TransportiPhone::~TransportiPhone()
{
    ReleaseConnection();
}

void TransportiPhone::ReleaseConnection()
{
    if (m_Connection == nullptr)
        return;
    if (s_Operations.destroy != nullptr)
        s_Operations.destroy(m_Connection);
    // Cleared even without a destroy operation, so a second release, such as the destructor's,
    // returns early.
    m_Connection = nullptr;
}

void TransportiPhone::Abort()
{
    if (m_Connection != nullptr)
    {
        if (s_Operations.cancel != nullptr)
            s_Operations.cancel(m_Connection);
        m_Aborted = true;
    }
    m_ErrorCode = kWebRequestErrorAborted;
}

void TransportiPhone::WaitThenCancel()
{
    if (m_Connection == nullptr)
        return;
    if (s_Operations.wait != nullptr)
        s_Operations.wait(m_Connection);
    if (s_Operations.cancel != nullptr)
        s_Operations.cancel(m_Connection);
}
