// Run-time pieces the shell shares: its programming-error checks (they name the method, the file
// under "Classes/" and the line, then stop the process through the assertion handler) and classes
// whose instance methods can be overridden at run time (a known method only).
#pragma once
#include <map>
#include <string>

// The handler receives method, file, line and description. The default prints
// "*** Assertion failure in <method>, <file>:<line>: <description>" and aborts; a handler that
// returns lets the caller go on (tests record failures this way).
typedef void (*ShellAssertionHandler)(const char* method, const char* file, int line, const char* description);
void SetShellAssertionHandler(ShellAssertionHandler handler);
void ShellAssertionFailure(const char* method, const char* file, int line, const char* description);

#define SHELL_ASSERT(condition, method, file, description) \
    do { if (!(condition)) ShellAssertionFailure((method), (file), __LINE__, (description)); } while (0)

// A class whose instance methods are looked up by name through its superclasses. Implementations
// are plain function pointers; the caller knows the signature.
class ShellClass
{
public:
    ShellClass(const char* name, ShellClass* superclass) : m_Name(name), m_Superclass(superclass) {}
    const char* Name() const { return m_Name.c_str(); }
    ShellClass* Superclass() const { return m_Superclass; }

    // The implementation found through the hierarchy, or null.
    void* Lookup(const char* selector) const;
    bool RespondsTo(const char* selector) const { return Lookup(selector) != nullptr; }
    // Defined on this class itself (not inherited).
    bool Defines(const char* selector) const { return m_Methods.count(selector) != 0; }
    void AddMethod(const char* selector, void* implementation) { m_Methods[selector] = implementation; }

private:
    std::string m_Name;
    ShellClass* m_Superclass;
    std::map<std::string, void*> m_Methods;
};

// The class must already respond to the selector (else the process stops on an assertion on
// "m"); the implementation then overrides it on the class itself, or replaces its own definition.
void ObjCSetKnownInstanceMethod(ShellClass* cls, const char* selector, void* implementation);
