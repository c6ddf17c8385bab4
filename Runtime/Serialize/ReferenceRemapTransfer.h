// ReferenceRemapTransfer visits the object references of an object and nothing else: each goes to
// a functor with the meta flags of its field and the enclosing fields, and, when the transfer
// writes back, the functor's answer replaces the reference.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/TransferFlags.h"

class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() {}
};

class ReferenceRemapTransfer
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kGeneratesTypeTree = false;
    static constexpr bool kReadsByName = false;
    static constexpr bool kRemapsReferences = true;
    static constexpr bool kNeedsTypeNames = false;

    ReferenceRemapTransfer(uint32_t flags, bool writeBack);

    void SetFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool SkipsOwnerBoundFields() const { return (m_Flags & kTransferSkipOwnerBoundFields) != 0; }
    bool IsWritingBack() const { return m_WriteBack; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    void PushMetaFlags(uint32_t flags)
    {
        m_MetaFlags = flags | m_MetaFlags;
        m_MetaFlagStack.push_back(m_MetaFlags);
    }
    void PopMetaFlags()
    {
        m_MetaFlagStack.pop_back();
        m_MetaFlags = m_MetaFlagStack.back();
    }
    uint32_t GetMetaFlags() const { return m_MetaFlags; }
    size_t GetMetaFlagDepth() const { return m_MetaFlagStack.size(); }

    // Every open field contributes its meta flags, so a reference sees its enclosing fields' flags.
    int BeginField(const char*, const char*, void*, uint32_t metaFlags)
    {
        PushMetaFlags(metaFlags);
        return 1;
    }
    void EndField() { PopMetaFlags(); }
    void BeginArrayField(const char*, const char*, void*, uint32_t metaFlags) { PushMetaFlags(metaFlags); }
    void EndArrayField() { PopMetaFlags(); }
    void SetVersion(int) {}
    void Align() {}

    // Plain values are not visited.
    void TransferArraySize(int32_t&, size_t = 1) {}
    template<class T>
    void TransferValue(T&) {}
    template<class T>
    void TransferValueArray(T*, size_t) {}
    void TransferUInt64(uint64_t&) {}
    void TransferCharacters(char*, size_t) {}
    void TransferBytes(void*, size_t) {}
    void TransferTypelessSize(const char*, int32_t&, uint32_t) {}
    void TransferTypelessBytes(void*, int32_t) {}

    // Inside an open reference field: asks the functor (0 stands for null).
    void TransferInstanceID(int32_t& instanceID)
    {
        int32_t answer = m_Functor->GenerateInstanceID(instanceID, m_MetaFlags);
        if (m_WriteBack)
            instanceID = answer;
    }

private:
    uint32_t m_Flags;
    void* m_UserData;
    GenerateIDFunctor* m_Functor;
    dynamic_array<uint32_t> m_MetaFlagStack;
    uint32_t m_MetaFlags;
    bool m_WriteBack;
};
