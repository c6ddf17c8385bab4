// Test helpers for the persistent manager: the object model with every native class and two test
// classes registered, a record whose transfer follows a reference (and, when asked, dereferences
// it while being read), a fixture that brings a fresh persistent manager up for each test, and
// builder-written files in a scratch folder.
#pragma once
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/BaseClasses/FieldlessManagers.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/TransferField.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

enum
{
    kLinkRecordClassID = 4002,
    kStandInClassID = 4003,
};

// A record with a value and one reference. While being read it can dereference the reference
// plainly (a load on demand inside a read) or through the loading thread's lookup.
class LinkRecord : public Object
{
public:
    LinkRecord(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_Record; }
    void PostLoadThreaded() override { calls.push_back("PostLoadThreaded"); }
    void PostLoad(int mode) override { calls.push_back("PostLoad" + std::to_string(mode)); }
    VELMO_DECLARE_OBJECT_TRANSFERS

    int32_t m_Value = 0;
    PPtr<Object> m_Link;
    Object* resolvedWhileReading = nullptr;
    std::vector<std::string> calls;

    enum class OnRead { Nothing, Dereference, ResolveThreaded };
    static inline OnRead s_OnRead = OnRead::Nothing;
    // Called while the record is read (after the reference), on the reading thread.
    static inline void (*s_WhileReading)(LinkRecord&) = nullptr;
    static inline TypeRecord s_Record;

    static LinkRecord* Make(int32_t value)
    {
        LinkRecord* record = static_cast<LinkRecord*>(Object::Produce(&s_Record, 0, kMemBaseObject, ObjectCreationMode::Register));
        record->m_Value = value;
        return record;
    }
};

template<class TransferFunction>
void LinkRecord::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(m_Value);
    VELMO_TRANSFER_WITH_FLAGS(m_Link, kTransferMetaCollectReferences);
    if constexpr (TransferFunction::kIsReading)
    {
        if (s_OnRead == OnRead::Dereference)
            resolvedWhileReading = PPtrBase::Resolve(m_Link.GetInstanceID());
        else if (s_OnRead == OnRead::ResolveThreaded)
            resolvedWhileReading = ResolveInstanceID(m_Link.GetInstanceID(), (transfer.GetFlags() & kTransferThreadedReferenceResolution) != 0);
        if (s_WhileReading != nullptr)
            s_WhileReading(*this);
    }
}
inline void LinkRecord::VirtualTransfer(StreamWriteTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void LinkRecord::VirtualTransfer(StreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void LinkRecord::VirtualTransfer(ReferenceRemapTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void LinkRecord::VirtualTransfer(TypeTreeGenerateTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void LinkRecord::VirtualTransfer(SwappedStreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void LinkRecord::VirtualTransfer(TypeTreeReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }

// An object without fields that answers with a registered class of the test's choice, so a file
// can store objects of classes this build cannot make (abstract ones, ones without a factory).
class StandIn : public Object
{
public:
    StandIn(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode), m_Type(s_NextType) {}
    const TypeRecord* GetTypeRecord() const override { return m_Type != nullptr ? m_Type : &s_Record; }
    void PostLoad(int mode) override { postLoads.push_back(mode); }
    void CheckConsistency() override { ++consistencyChecks; }
    VELMO_DECLARE_OBJECT_TRANSFERS
    std::vector<int> postLoads;
    int consistencyChecks = 0;

    static inline const TypeRecord* s_NextType = nullptr;
    static inline TypeRecord s_Record;

private:
    const TypeRecord* m_Type;

public:
    static StandIn* Make(const char* className, ObjectCreationMode mode = ObjectCreationMode::Register)
    {
        s_NextType = FindTypeByName(className);
        StandIn* object = static_cast<StandIn*>(Object::Produce(&s_Record, 0, kMemBaseObject, mode));
        s_NextType = nullptr;
        return object;
    }
};

template<class TransferFunction>
void StandIn::Transfer(TransferFunction&)
{
}
inline void StandIn::VirtualTransfer(StreamWriteTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void StandIn::VirtualTransfer(StreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void StandIn::VirtualTransfer(ReferenceRemapTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void StandIn::VirtualTransfer(TypeTreeGenerateTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void StandIn::VirtualTransfer(SwappedStreamReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }
inline void StandIn::VirtualTransfer(TypeTreeReadTransfer& transfer) { TransferObjectRoot(transfer, *this); }

inline void RegisterPersistenceTestTypes()
{
    static const bool ready = [] {
        BindFieldlessManagersToUnboundSlots();
        EnsureSerializedFileTestTypes();
        RegisterConcreteClass<LinkRecord>(LinkRecord::s_Record, "LinkRecord", kLinkRecordClassID);
        RegisterConcreteClass<StandIn>(StandIn::s_Record, "StandIn", kStandInClassID);
        TypeRegistry::Get()->InitializeRuntimeTypeIndices();
        // The classes' own set-up (the rect transform's old field name among it).
        TypeRegistry::Get()->CallInitializeCallbacks();
        ManagerTypesByName();
        return true;
    }();
    (void)ready;
}

// A fresh persistent manager per test over a scratch folder; objects the test made are deleted.
class PersistenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterPersistenceTestTypes();
        LinkRecord::s_OnRead = LinkRecord::OnRead::Nothing;
        LinkRecord::s_WhileReading = nullptr;
        // Relative paths (the data folder's file names) resolve inside the scratch folder.
        SetCurrentDirectory(folder.Path().c_str());
        CreatePersistentManager();
        manager = PersistentManagerInstance();
    }
    void TearDown() override
    {
        for (Object* object : made)
            DeleteObjectNow(object);
        DeleteLoaded();
        DestroyPersistentManager();
        ResetCurrentDirectory();
    }
    // Deletes every registered object with a positive identifier (what the tests loaded).
    void DeleteLoaded()
    {
        dynamic_array<Object*> loaded(kMemTempAlloc);
        CollectObjectsOfType(Object::GetTypeRecordStatic(), loaded, false);
        for (Object* object : loaded)
            if (object->GetInstanceID() > 0)
                DeleteObjectNow(object);
    }
    template<class T>
    T* Keep(T* object)
    {
        made.push_back(object);
        return object;
    }
    std::string PathOf(const std::string& name) const { return folder.Path() + "/" + name; }
    std::vector<Object*>& Made() { return made; }
    // The builder's files are removed with the folder.
    bool WriteSet(BuildSetWriter& writer, const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            folder.Reserve(name);
        return writer.Write(folder.Path());
    }

    PersistentManager* manager = nullptr;
    ScratchDirectory folder;
    std::vector<Object*> made;
};
