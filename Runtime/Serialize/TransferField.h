// TransferField: the one call a transfer routine makes per field. It opens the field under its
// name and stored type name, hands the value to the transfer class in that class's terms, and
// closes the field, for every transfer class alike:
//   plain values (bool, char, integers, float, double)  -> the value's bytes
//   core::string                                        -> "string": int32 length, characters, align
//   dynamic_array<T>                                    -> "vector": int32 count, the elements
//   PPtr<T>                                             -> "PPtr<T>": m_FileID, m_PathID
//   any struct or class with a Transfer template and a
//   static GetTypeString()                              -> its own fields
// See TRANSFER.md next to this file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <type_traits>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/CommonStringBuffer.h"
#include "Runtime/Serialize/TransferTypeNames.h"
#include "Runtime/Serialize/TypeTree.h"

// Persistent pointers belong to the object model above this protocol; their routine is a
// template, so only the code that transfers one needs the class.
template<class T>
class PPtr;

// Whether a value may hold object references (the remapper skips values that cannot). Classes
// answer with a static constexpr bool kMightContainObjectReferences; without it they are visited.
template<class T, class Enable = void>
struct TransferMightContainReferences : std::true_type {};
template<class T>
struct TransferMightContainReferences<T, std::enable_if_t<std::is_arithmetic_v<T>>> : std::false_type {};
template<class T>
struct TransferMightContainReferences<T, std::void_t<decltype(T::kMightContainObjectReferences)>>
    : std::bool_constant<T::kMightContainObjectReferences> {};
template<>
struct TransferMightContainReferences<core::string> : std::false_type {};
template<class T, size_t A>
struct TransferMightContainReferences<dynamic_array<T, A>> : TransferMightContainReferences<T> {};

// The fewest bytes one stored element takes (bounds array counts read from streams).
template<class T>
constexpr size_t TransferMinStoredBytes()
{
    if constexpr (std::is_arithmetic_v<T>)
        return sizeof(T);
    else if constexpr (std::is_same_v<T, core::string>)
        return 4;
    else
        return 1;
}

template<class TF, class T>
    requires std::is_arithmetic_v<T>
void TransferField(TF& transfer, const char* name, T& value, uint32_t metaFlags = 0)
{
    if constexpr (!TF::kRemapsReferences)
    {
        if (transfer.BeginField(name, TransferTypeNameOf<T>(), &value, metaFlags) != 0)
            transfer.TransferValue(value);
        transfer.EndField();
    }
}

// The inside of a "string" node: its "Array" with "size" and "data" (char), then alignment.
template<class TF>
void TransferStringBody(TF& transfer, core::string& value)
{
    int32_t length = static_cast<int32_t>(value.size());
    transfer.BeginArrayField(CommonString(kCommon_Array), CommonString(kCommon_Array), &length, kTransferMetaHideInEditor);
    transfer.TransferArraySize(length, 1);
    if constexpr (TF::kIsReading)
    {
        if (static_cast<size_t>(length) != value.size())
        {
            // A stream read writes every character (zeros when the data is missing); a read by
            // name may skip them, so they start as NULs there.
            if constexpr (TF::kReadsByName)
                value.resize(static_cast<size_t>(length), '\0');
            else
                value.resize(static_cast<size_t>(length));
        }
    }
    char* characters = value.empty() ? nullptr : value.data();
    if (transfer.BeginField(CommonString(kCommon_data), CommonString(kCommon_char), characters, 0) != 0)
        transfer.TransferCharacters(characters, static_cast<size_t>(length));
    transfer.EndField();
    transfer.EndArrayField();
    transfer.Align();
}

template<class TF>
void TransferField(TF& transfer, const char* name, core::string& value, uint32_t metaFlags = 0)
{
    if constexpr (!TF::kRemapsReferences)
    {
        if (transfer.BeginField(name, CommonString(kCommon_string), &value, metaFlags) != 0)
            TransferStringBody(transfer, value);
        transfer.EndField();
    }
}

template<class TF, class T>
    requires(!std::is_arithmetic_v<T>)
void TransferField(TF& transfer, const char* name, T& value, uint32_t metaFlags = 0);

// The inside of an array node: its "Array" with the count and the elements ("data").
template<class TF, class T, size_t A>
void TransferArrayBody(TF& transfer, dynamic_array<T, A>& array)
{
    int32_t count = static_cast<int32_t>(array.size());
    transfer.BeginArrayField(CommonString(kCommon_Array), CommonString(kCommon_Array), &count, 0);
    transfer.TransferArraySize(count, TransferMinStoredBytes<T>());
    if constexpr (TF::kIsReading)
    {
        if (static_cast<size_t>(count) != array.size())
        {
            // As for strings: a stream read writes every number it reads (zeros when missing).
            if constexpr (std::is_arithmetic_v<T> && !TF::kReadsByName)
                array.resize_uninitialized(static_cast<size_t>(count));
            else
                array.resize_initialized(static_cast<size_t>(count), T());
        }
    }
    if constexpr (TF::kGeneratesTypeTree)
    {
        // The element is described once, whatever the count.
        T element{};
        TransferField(transfer, CommonString(kCommon_data), element);
    }
    else if constexpr (std::is_arithmetic_v<T>)
    {
        if (transfer.BeginField(CommonString(kCommon_data), TransferTypeNameOf<T>(), array.data(), 0) != 0)
            transfer.TransferValueArray(array.data(), static_cast<size_t>(count));
        transfer.EndField();
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
            TransferField(transfer, CommonString(kCommon_data), array[static_cast<size_t>(i)]);
    }
    transfer.EndArrayField();
}

template<class TF, class T, size_t A>
void TransferField(TF& transfer, const char* name, dynamic_array<T, A>& array, uint32_t metaFlags = 0)
{
    if constexpr (TF::kRemapsReferences && !TransferMightContainReferences<T>::value)
        return;
    else
    {
        if (transfer.BeginField(name, CommonString(kCommon_vector), &array, metaFlags) != 0)
            TransferArrayBody(transfer, array);
        transfer.EndField();
    }
}

// "PPtr<ClassName>" into buffer (names longer than the buffer are cut).
inline const char* MakeReferenceTypeName(char* buffer, size_t size, const char* className)
{
    snprintf(buffer, size, "PPtr<%s>", className);
    return buffer;
}

template<class TF, class T>
void TransferField(TF& transfer, const char* name, PPtr<T>& reference, uint32_t metaFlags = 0)
{
    const char* typeName = "";
    char buffer[128];
    if constexpr (TF::kNeedsTypeNames)
        typeName = MakeReferenceTypeName(buffer, sizeof(buffer), T::GetTypeRecordStatic()->className);
    if (transfer.BeginField(name, typeName, &reference, metaFlags) != 0)
    {
        int32_t instanceID = reference.GetInstanceID();
        transfer.TransferInstanceID(instanceID);
        if constexpr (TF::kIsReading || TF::kRemapsReferences)
            reference.SetInstanceID(instanceID);
    }
    transfer.EndField();
}

// Typeless data: int32 byte count, the bytes, alignment; no element type is described.
template<class TF>
void TransferTypelessField(TF& transfer, const char* name, dynamic_array<uint8_t>& data, uint32_t metaFlags = 0)
{
    if constexpr (!TF::kRemapsReferences)
    {
        int32_t byteCount = static_cast<int32_t>(data.size());
        transfer.TransferTypelessSize(name, byteCount, metaFlags);
        if constexpr (TF::kIsReading)
            data.resize_uninitialized(static_cast<size_t>(byteCount));
        transfer.TransferTypelessBytes(data.data(), byteCount);
    }
}

template<class TF, class T>
    requires(!std::is_arithmetic_v<T>)
void TransferField(TF& transfer, const char* name, T& value, uint32_t metaFlags)
{
    if constexpr (TF::kRemapsReferences && !TransferMightContainReferences<T>::value)
        return;
    else
    {
        if (transfer.BeginField(name, T::GetTypeString(), &value, metaFlags) != 0)
            value.Transfer(transfer);
        transfer.EndField();
    }
}

// Transfers a member under its own name: VELMO_TRANSFER(m_Speed) inside a routine whose transfer
// parameter is called `transfer`.
#define VELMO_TRANSFER(field) TransferField(transfer, #field, field)
#define VELMO_TRANSFER_WITH_FLAGS(field, metaFlags) TransferField(transfer, #field, field, (metaFlags))
