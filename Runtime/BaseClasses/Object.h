// Object: the base of every engine object. It carries the instance identifier (8 bytes from the
// start of every object, where managed code reads it), a flags word (memory label, hide flags,
// persistent bit, runtime type index), the head of its event list and the link to its managed
// wrapper. Objects are made through their class's factory (Object::Produce), registered in the
// InstanceIdMap, and deleted with DeleteObjectNow.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/BaseClasses/ManagedObjectHandle.h"
#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/BaseClasses/ObjectEventList.h"
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

// The transfer classes that visit an object's serialized fields (one virtual slot each).
class StreamWriteTransfer;
class StreamReadTransfer;
class ReferenceRemapTransfer;
class TypeTreeGenerateTransfer;
class SwappedStreamReadTransfer;
class TypeTreeReadTransfer;
class TypeRegistry;

class Object
{
public:
    enum : uint32_t
    {
        kMemoryLabelMask = 0x7FFu,
        kHideFlagsShift = 13,
        kHideFlagsMask = 0x7Fu << kHideFlagsShift,
        kPersistentBit = 1u << 20,
        kRuntimeTypeIndexShift = 21,
        kUnsetRuntimeTypeIndex = 2047
    };
    // Byte offset of the instance identifier, reported to managed code.
    enum : size_t { kInstanceIDOffset = 8 };

    explicit Object(MemoryLabel label, ObjectCreationMode mode = ObjectCreationMode::Register);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Virtual operations, in the order every engine class keeps and appends to.
    virtual ~Object();
    // Runs during deletion while the object is still registered.
    virtual void ReleaseBeforeDestroy() {}
    // After the object was read (3), added or cloned (4), activated (8), or added while inactive (0).
    virtual void PostLoad(int mode) { (void)mode; }
    // Right after the data were read, before PostLoad, possibly on a loading thread.
    virtual void PostLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void RestoreDefaults() {}
    virtual void RestoreContextDefaults() {}
    // Script behaviours own their wrapper: it is never created on demand.
    virtual bool IsWrapperOwnedByScript() const { return false; }
    virtual const TypeRecord* GetTypeRecord() const { return &s_TypeRecord; }
    virtual const char* GetObjectName() const { return ""; }
    virtual void SetObjectName(const char* name) { (void)name; }
    virtual bool ClassFlagQuery() const { return false; }
    // Keeps the low 7 bits of the value as the hide flags.
    virtual void ApplyHideFlags(uint32_t value);
    virtual size_t ReportMemorySize() const { return 0; }
    // A wrapper: holds a strong handle to it. Null: drops the handle and unlinks the wrapper.
    virtual void BindManagedWrapper(void* wrapper);
    virtual bool NeedsPerInstanceLayout(const Object* other) const { (void)other; return false; }
    virtual void VirtualTransfer(StreamWriteTransfer& transfer) { (void)transfer; }
    virtual void VirtualTransfer(StreamReadTransfer& transfer) { (void)transfer; }
    virtual void VirtualTransfer(ReferenceRemapTransfer& transfer) { (void)transfer; }
    virtual void VirtualTransfer(TypeTreeGenerateTransfer& transfer) { (void)transfer; }
    virtual void VirtualTransfer(SwappedStreamReadTransfer& transfer) { (void)transfer; }
    virtual void VirtualTransfer(TypeTreeReadTransfer& transfer) { (void)transfer; }

    static const TypeRecord* GetTypeRecordStatic() { return &s_TypeRecord; }
    static void RegisterClass(TypeRegistry& registry);

    int32_t GetInstanceID() const { return m_InstanceID; }
    // For the registry and the persistent manager, which hand out identifiers.
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Flags & kMemoryLabelMask); }
    uint32_t GetHideFlags() const { return (m_Flags & kHideFlagsMask) >> kHideFlagsShift; }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    void SetPersistentFlag(bool persistent) { m_Flags = persistent ? (m_Flags | kPersistentBit) : (m_Flags & ~kPersistentBit); }
    // 2047 until the object is registered.
    uint32_t GetRuntimeTypeIndex() const { return m_Flags >> kRuntimeTypeIndexShift; }
    // Writes the runtime type index of GetTypeRecord() into the flags word (2047 when the class has none).
    void StoreRuntimeTypeIndex();
    // The class-range test on the object's own runtime type index.
    bool IsDerivedFrom(const TypeRecord* type) const
    {
        return GetRuntimeTypeIndex() - type->runtimeTypeIndex < type->descendantCount;
    }
    template<class T>
    bool Is() const { return IsDerivedFrom(T::GetTypeRecordStatic()); }

    EventEntry* GetEventList() const { return m_EventList; }
    const ManagedObjectHandle& GetManagedObjectHandle() const { return m_ManagedHandle; }

    // Registration. The plain forms take the object-registry mutex; the Held forms expect the
    // caller to hold it.
    static Object* RegisterWithNewInstanceID(Object* object);
    static Object* RegisterWithNewInstanceIDHeld(Object* object);
    static void RegisterExisting(Object* object);
    static void RegisterExistingHeld(Object* object);

    // Makes an object through the record's factory and registers it as the mode says (a zero
    // identifier gets a new run-time one). Null for a null record, a record without a factory or
    // a factory that yields nothing (abstract classes).
    static Object* Produce(const TypeRecord* type, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode);

    // The object's event list (ObjectEventList.cpp).
    static void AddEvent(Object* object, ObjectEventCallback callback, void* userData);
    static void RemoveEvent(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEvent(const Object* object, ObjectEventCallback callback, void* userData);
    static void NotifyEventListeners(Object* object, int eventNumber);

private:
    friend void DetachObjectForDeleteHeld(Object* object);
    // Deletion's event step: event 2 to the listeners, then every entry released and the list cleared.
    void InvokeAndClearEventList();

    static TypeRecord s_TypeRecord;

    int32_t m_InstanceID;
    uint32_t m_Flags;
    EventEntry* m_EventList;
    ManagedObjectHandle m_ManagedHandle;
};

// Deletes a registered object: the persistent manager forgets it, listeners hear event 2, it
// leaves the map, ReleaseBeforeDestroy runs, its wrapper is released, and it is destroyed and
// freed with its own label. The plain form locks the registry; the Held form skips the persistent
// manager and the lock. Null is ignored.
void DeleteObjectNow(Object* object);
void DeleteObjectNowHeld(Object* object);
// The registry half of deletion (registry mutex held): event 2 to the listeners, out of the map,
// ReleaseBeforeDestroy, identifier 0, wrapper released. The object is left for
// DestroyAndFreeObject, which a delete batch runs on its own thread.
void DetachObjectForDeleteHeld(Object* object);
// Destroys and frees an object that was never registered or was unregistered already.
void DestroyAndFreeObject(Object* object);

// A factory for class T: allocates with the label and runs T(label, mode).
template<class T>
Object* ProduceNativeObject(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = NewWithLabel(sizeof(T), label, alignof(T) > 16 ? alignof(T) : 16, __FILE__, __LINE__);
    return new (memory) T(label, mode);
}
// The factory of an abstract class: no instance can be made.
inline Object* ProduceNothing(MemoryLabel, ObjectCreationMode)
{
    return nullptr;
}

// The internal call that tells managed code where the instance identifier sits.
int32_t GetOffsetOfInstanceIDInCPlusPlusObject();
