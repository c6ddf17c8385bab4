/*
 * Sends failed checks to a replaceable handler and finds methods by walking up a class's
 * superclasses, the nearest definition winning. Overriding a method uses both: the lookup shows
 * that the selector is known, and the check reports when it is not.
 */
#include "Classes/Velmo/ObjCRuntime.h"
#include <cstdio>
#include <cstdlib>

namespace
{
void DefaultAssertionHandler(const char* method, const char* file, int line, const char* description)
{
    fprintf(stderr, "*** Assertion failure in %s, %s:%d: %s\n", method, file, line, description);
    fflush(stderr);
    abort();
}
ShellAssertionHandler s_Handler = &DefaultAssertionHandler;
}

void SetShellAssertionHandler(ShellAssertionHandler handler)
{
    // Null brings the default back, so s_Handler can be called without a check.
    s_Handler = handler ? handler : &DefaultAssertionHandler;
}

void ShellAssertionFailure(const char* method, const char* file, int line, const char* description)
{
    s_Handler(method, file, line, description);
}

void* ShellClass::Lookup(const char* selector) const
{
    for (const ShellClass* c = this; c; c = c->m_Superclass)
    {
        auto it = c->m_Methods.find(selector);
        if (it != c->m_Methods.end())
            return it->second;
    }
    return nullptr;
}

void ObjCSetKnownInstanceMethod(ShellClass* cls, const char* selector, void* implementation)
{
    void* m = cls ? cls->Lookup(selector) : nullptr;
    SHELL_ASSERT(m, "ObjCSetKnownInstanceMethod", "Classes/Velmo/ObjCRuntime", "m");
    // Reached with null only if the handler returned; the class then stays unchanged.
    if (!m)
        return;
    cls->AddMethod(selector, implementation);
}
