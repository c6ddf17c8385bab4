// The scope a reverse-call wrapper opens around its call into managed code: a native thread the runtime has never
// seen is attached for the call and detached again afterwards, also when a managed exception leaves the call; a
// thread that was attached already stays attached.
#pragma once

#include "Libraries/libcorvan/vm/Domain.h"
#include "Libraries/libcorvan/vm/ManagedThread.h"

namespace corvan::vm
{
class ThreadAttachScope
{
public:
    // `domainContext` becomes the attached thread's current context; without one, the root domain's.
    explicit ThreadAttachScope(CorvanObject* domainContext = nullptr)
    {
        if (GetCurrentManagedThread() != nullptr)
            return;
        if (domainContext == nullptr)
            if (const DomainRecord* domain = GetRootDomain())
                domainContext = domain->default_context;
        m_Attached = AttachThread(domainContext);
    }

    ~ThreadAttachScope()
    {
        if (m_Attached != nullptr)
            DetachThread(m_Attached);
    }

    ThreadAttachScope(const ThreadAttachScope&) = delete;
    ThreadAttachScope& operator=(const ThreadAttachScope&) = delete;

    bool AttachedHere() const { return m_Attached != nullptr; }

private:
    ManagedThreadObject* m_Attached = nullptr;
};
} // namespace corvan::vm
