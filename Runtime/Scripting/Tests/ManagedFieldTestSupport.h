// Script behaviours of the test assembly's field classes, their managed fields by name, and their fields' stream
// form written and read on their own (without the behaviour's native part).
#pragma once
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ManagedFields/TransferManagedObjectFields.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/StreamReadTransfer.h"
#include "Runtime/Serialize/StreamWriteTransfer.h"

#include <cstring>
#include <string>

// The managed field of that name (in the class or its bases) as a T.
template<class T>
T& ManagedField(ScriptingObjectPtr object, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassFieldByName(ScriptingObjectGetClass(object), name);
    EXPECT_NE(field, nullptr) << name;
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(object) + ScriptingFieldOffset(field));
}

inline std::string ManagedText(ScriptingObjectPtr object, const char* name)
{
    return ManagedStringRefToUtf8(ManagedField<ScriptingStringPtr>(object, name)).c_str();
}

inline ScriptingArrayPtr ManagedArray(ScriptingObjectPtr object, const char* name)
{
    return ManagedField<ScriptingArrayPtr>(object, name);
}

template<class T>
T ArrayElement(ScriptingArrayPtr array, size_t index)
{
    T value;
    memcpy(&value, ScriptingArrayElementAddress(array, index, sizeof(T)), sizeof(T));
    return value;
}

// A List<T> field's count and item array.
inline int32_t ListCount(ScriptingObjectPtr list)
{
    return list != nullptr ? ManagedField<int32_t>(list, "_size") : -1;
}
inline ScriptingArrayPtr ListItems(ScriptingObjectPtr list)
{
    return ManagedField<ScriptingArrayPtr>(list, "_items");
}

// Bytes of a stream fixture, appended in the running byte order.
struct StreamBytes
{
    ByteList bytes;

    template<class T>
    StreamBytes& Add(T value)
    {
        uint8_t raw[sizeof(T)];
        memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    StreamBytes& Text(const std::string& text)
    {
        Add<int32_t>(static_cast<int32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Pad();
    }
    StreamBytes& Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    StreamBytes& Reference(int32_t fileID, int64_t pathID = 0) { return Add(fileID).Add(pathID); }
};

class ManagedFieldTest : public ScriptBehaviourTest
{
protected:
    // A behaviour of the class on a new game object; its managed instance.
    ZiviDozavadod* Behaviour(const char* className)
    {
        GameObject* go = Node(className);
        return Attach(*go, Script(className));
    }
    static MonoScriptCache* CacheOf(ZiviDozavadod& behaviour) { return const_cast<MonoScriptCache*>(behaviour.ScriptCache()); }

    static ByteList WriteFields(ZiviDozavadod& behaviour, uint32_t flags = 0)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter cache(data);
        StreamWriteTransfer transfer(flags);
        transfer.GetWriter().Init(&cache);
        TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(), CacheOf(behaviour));
        EXPECT_TRUE(transfer.GetWriter().CompleteWriting());
        return ByteList(data.begin(), data.end());
    }

    // True when the bytes were read to their end without an error.
    template<class Transfer = StreamReadTransfer>
    static bool ReadFields(ZiviDozavadod& behaviour, const ByteList& bytes, uint32_t flags = 0)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        for (uint8_t byte : bytes)
            data.push_back(byte);
        MemoryCacheReader cache(data);
        Transfer transfer(flags);
        transfer.GetReader().Init(&cache, 0, data.size());
        TransferManagedObjectFields(transfer, behaviour.Instance(), behaviour.ScriptClass(), CacheOf(behaviour));
        const uint64_t end = transfer.GetReader().End();
        return end == data.size() && !transfer.GetReader().HasError();
    }

    // The key's commands of the behaviour's class.
    static const dynamic_array<ManagedFieldCommand>& Commands(ZiviDozavadod& behaviour, ManagedTransferKey key = kKeyStreamRead)
    {
        bool depth = false;
        const dynamic_array<ManagedFieldCommand>* list = GetCachedCommandList(CacheOf(behaviour), key, depth);
        EXPECT_NE(list, nullptr);
        static const dynamic_array<ManagedFieldCommand> s_None;
        return list != nullptr ? *list : s_None;
    }

    static const ManagedFieldConverterTable& Table(ManagedTransferKey key = kKeyStreamRead)
    {
        return *GetManagedFieldConverterTable(key);
    }
};
