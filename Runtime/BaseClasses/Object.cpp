#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectHooks.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"

TypeRecord Object::s_TypeRecord;

// Lives here rather than in ObjectModule.cpp so that every program that uses objects links it.
static RegisterRuntimeInitializeAndCleanup s_ObjectModuleRegistration(&InitializeObjectModuleCallback, &CleanupObjectModuleCallback, 0);

Object::Object(MemoryLabel label, ObjectCreationMode)
    : m_InstanceID(0),
      m_Flags((static_cast<uint32_t>(label) & kMemoryLabelMask) | (kUnsetRuntimeTypeIndex << kRuntimeTypeIndexShift)),
      m_EventList(nullptr)
{
    // Managed code reads the identifier at this offset; the layout must not move it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(Object, m_InstanceID) == kInstanceIDOffset, "the instance identifier must sit 8 bytes into every object");
#pragma GCC diagnostic pop
}

Object::~Object()
{
}

void Object::RegisterClass(TypeRegistry& registry)
{
    TypeRegistration registration;
    registration.factory = &ProduceNothing;
    registration.className = "Object";
    registration.classID = 0;
    registration.size = sizeof(Object);
    registration.isAbstract = 1;
    registration.record = &s_TypeRecord;
    registry.RegisterType(registration);
}

void Object::ApplyHideFlags(uint32_t value)
{
    m_Flags = (m_Flags & ~kHideFlagsMask) | ((value & 0x7Fu) << kHideFlagsShift);
}

void Object::BindManagedWrapper(void* wrapper)
{
    const ManagedWrapperHooks* hooks = GetManagedWrapperHooks();
    if (wrapper != nullptr)
    {
        if (hooks == nullptr || hooks->acquireStrongHandle == nullptr)
            return;
        m_ManagedHandle.gcHandle = hooks->acquireStrongHandle(wrapper);
        m_ManagedHandle.kind = ManagedObjectHandle::kKindStrongCached;
        m_ManagedHandle.cachedWrapper = wrapper;
        return;
    }
    if (!m_ManagedHandle.HasHandle())
        return;
    if (hooks != nullptr)
    {
        void* target = m_ManagedHandle.kind == ManagedObjectHandle::kKindStrongCached
                           ? m_ManagedHandle.cachedWrapper
                           : (hooks->getHandleTarget != nullptr ? hooks->getHandleTarget(m_ManagedHandle.gcHandle) : nullptr);
        if (target != nullptr && hooks->clearWrapperObjectPointer != nullptr)
            hooks->clearWrapperObjectPointer(target);
        if (hooks->releaseHandle != nullptr)
            hooks->releaseHandle(m_ManagedHandle.gcHandle);
    }
    m_ManagedHandle = ManagedObjectHandle();
}

void Object::StoreRuntimeTypeIndex()
{
    const TypeRecord* type = GetTypeRecord();
    uint32_t index = type != nullptr ? type->runtimeTypeIndex : kUndefinedRuntimeTypeIndex;
    // A class without an index must not read as index 0 (the root class): keep the unset value.
    if (index >= kUnsetRuntimeTypeIndex)
        index = kUnsetRuntimeTypeIndex;
    m_Flags = (m_Flags & ((1u << kRuntimeTypeIndexShift) - 1)) | (index << kRuntimeTypeIndexShift);
}

static void InsertIntoMap(Object* object)
{
    InstanceIdMap* map = GetInstanceIdMap();
    if (map == nullptr)
    {
        VELMO_LOG_ERROR_OBJECT("Object registered before the object module was initialized.", object->GetInstanceID());
        return;
    }
    map->Insert(object->GetInstanceID(), object);
}

Object* Object::RegisterWithNewInstanceID(Object* object)
{
    RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
    return RegisterWithNewInstanceIDHeld(object);
}

Object* Object::RegisterWithNewInstanceIDHeld(Object* object)
{
    if (object == nullptr)
        return nullptr;
    object->m_InstanceID = AllocateInstanceID();
    object->StoreRuntimeTypeIndex();
    InsertIntoMap(object);
    return object;
}

void Object::RegisterExisting(Object* object)
{
    RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
    RegisterExistingHeld(object);
}

void Object::RegisterExistingHeld(Object* object)
{
    if (object == nullptr)
        return;
    object->StoreRuntimeTypeIndex();
    InsertIntoMap(object);
}

Object* Object::Produce(const TypeRecord* type, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    if (type == nullptr || type->factory == nullptr)
        return nullptr;
    Object* object = type->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->StoreRuntimeTypeIndex();
        if (mode == ObjectCreationMode::Register)
        {
            RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
            InsertIntoMap(object);
        }
        else if (mode == ObjectCreationMode::RegistryLockHeld)
        {
            InsertIntoMap(object);
        }
        return object;
    }
    if (mode == ObjectCreationMode::RegistryLockHeld)
        return RegisterWithNewInstanceIDHeld(object);
    return RegisterWithNewInstanceID(object);
}

void DeleteObjectNow(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent() && !PersistentObjectHooksAccess::ForgetObject(object))
        object->SetPersistentFlag(false);
    RecursiveMutex::AutoLock lock(GetObjectRegistryMutex());
    DeleteObjectNowHeld(object);
}

void DeleteObjectNowHeld(Object* object)
{
    if (object == nullptr)
        return;
    DetachObjectForDeleteHeld(object);
    DestroyAndFreeObject(object);
}

void DetachObjectForDeleteHeld(Object* object)
{
    if (object == nullptr)
        return;
    object->InvokeAndClearEventList();
    if (InstanceIdMap* map = GetInstanceIdMap())
        map->Erase(object->m_InstanceID);
    object->ReleaseBeforeDestroy();
    object->m_InstanceID = 0;
    if (object->m_ManagedHandle.HasHandle())
        object->BindManagedWrapper(nullptr);
}

void DestroyAndFreeObject(Object* object)
{
    if (object == nullptr)
        return;
    const MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

int32_t GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return static_cast<int32_t>(Object::kInstanceIDOffset);
}
