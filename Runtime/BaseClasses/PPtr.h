// PPtr<T>: a persistent pointer, one object referring to another by instance identifier (0 =
// null). Dereferencing finds the target in the registry or loads it on demand, and yields null
// unless the target is a T.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Object.h"

struct TypeRecord;

class PPtrBase
{
public:
    // 0 gives null; otherwise the registered object, else the persistent manager's load on demand.
    // Takes no lock (see ObjectRegistry.h for lookups that race with registration).
    static Object* Resolve(int32_t instanceID);
};

// ResolveInstanceID, then null unless the object's class lies in the target type's range.
Object* ResolveTyped(int32_t instanceID, bool threaded, const TypeRecord* targetType);

template<class T>
class PPtr : public PPtrBase
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int32_t instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    PPtr& operator=(const T* object)
    {
        m_InstanceID = object != nullptr ? object->GetInstanceID() : 0;
        return *this;
    }

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    T* Get() const { return static_cast<T*>(ResolveTyped(m_InstanceID, false, T::GetTypeRecordStatic())); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    operator T*() const { return Get(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

private:
    int32_t m_InstanceID;
};
