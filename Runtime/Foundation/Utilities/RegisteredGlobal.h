// RegisteredGlobal<T>: a module-level global object created and destroyed through the runtime
// initialize-and-cleanup registry, in memory of its own label and alignment.
#pragma once
#include <cstdint>
#include <new>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"

enum RegisteredGlobalCreation
{
    kRegisteredGlobalCreateNow = 0,           // created by the constructor (during static initialisation)
    kRegisteredGlobalCreateOnInitialize = 1,  // created by the registry's initialize pass
    kRegisteredGlobalCreateManually = 2       // created only by an explicit Create()
};

enum { kRegisteredGlobalNameSize = 32 };

// Copies up to 31 characters and terminates; null gives an empty name.
void CopyRegisteredGlobalName(char (&destination)[kRegisteredGlobalNameSize], const char* source);

template<class T>
class RegisteredGlobal
{
public:
    // Registers the destroying cleanup with the given order in every creation mode, and the creating
    // initialize function only for kRegisteredGlobalCreateOnInitialize.
    RegisteredGlobal(const char* name, const char* area, MemoryLabel label, int alignment, int creationMode, int order)
        : m_Label(label), m_Alignment(alignment)
    {
        CopyRegisteredGlobalName(m_Name, name);
        CopyRegisteredGlobalName(m_Area, area);
        if (creationMode == kRegisteredGlobalCreateNow)
            Create();
        RegisterRuntimeInitializeAndCleanup::Register(
            creationMode == kRegisteredGlobalCreateOnInitialize ? &CreateCallback : nullptr, &DestroyCallback, order, this);
    }
    RegisteredGlobal(const RegisteredGlobal&) = delete;
    RegisteredGlobal& operator=(const RegisteredGlobal&) = delete;

    // Allocates and constructs the object unless it exists already.
    void Create()
    {
        if (m_Object != nullptr)
            return;
        // Never below what T itself needs, whatever alignment the global was given.
        const size_t alignment = m_Alignment > 0 && static_cast<size_t>(m_Alignment) > alignof(T) ? static_cast<size_t>(m_Alignment) : alignof(T);
        void* memory = AllocateWithLabel(sizeof(T), alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory != nullptr)
            m_Object = new (memory) T();
    }

    // Destroys and frees the object; nothing when it does not exist.
    void Destroy()
    {
        if (m_Object == nullptr)
            return;
        T* object = m_Object;
        m_Object = nullptr;
        object->~T();
        FreeWithLabel(object, m_Label);
    }

    bool IsCreated() const { return m_Object != nullptr; }
    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }

    const char* GetName() const { return m_Name; }
    const char* GetArea() const { return m_Area; }
    MemoryLabel GetLabel() const { return m_Label; }
    int GetAlignment() const { return m_Alignment; }

private:
    static void CreateCallback(void* self) { static_cast<RegisteredGlobal*>(self)->Create(); }
    static void DestroyCallback(void* self) { static_cast<RegisteredGlobal*>(self)->Destroy(); }

    T* m_Object = nullptr;
    MemoryLabel m_Label;
    int32_t m_Alignment;
    char m_Name[kRegisteredGlobalNameSize];
    char m_Area[kRegisteredGlobalNameSize];
};
