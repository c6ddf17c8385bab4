// The stream form of managed fields, one set of operations for the three stream transfers: the reader of the running
// byte order, the swapping reader (its transfer swaps every 2-, 4- and 8-byte value) and the writer. Fields follow
// the command order with no names or sizes; 1- and 2-byte values, strings and arrays end aligned to 4.
#pragma once
#include "Runtime/Scripting/ManagedFields/ManagedFieldArrayField.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldConverterTable.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldKinds.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldWrappedValues.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/CachedBlockReader.h"
#include "Runtime/Serialize/CachedBlockWriter.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace managed_stream
{
template<class TF>
TF& TransferOf(ManagedFieldRunContext& context)
{
    return *static_cast<TF*>(context.transfer);
}

template<class V>
V* ArrayElements(ScriptingArrayPtr array)
{
    return static_cast<V*>(ScriptingArrayElementAddress(array, 0, sizeof(V)));
}

// Bytes of data that have nowhere to go (an array that could not be made) are read and dropped.
template<class TF>
void SkipBytes(TF& transfer, size_t count)
{
    uint8_t scratch[256];
    while (count != 0)
    {
        const size_t step = std::min(count, sizeof(scratch));
        transfer.TransferBytes(scratch, step);
        count -= step;
    }
}

// The element count of a stored array (bounded by the bytes left at minElementBytes each). False when the reader
// refused it (negative, or more elements than the bytes left: a cut or damaged stream) or had failed before: the
// field then keeps what it holds, as nothing after the fault is its data.
template<class TF>
bool ReadStoredCount(TF& transfer, int32_t& count, size_t minElementBytes)
{
    count = 0;
    transfer.TransferArraySize(count, minElementBytes);
    return !transfer.GetReader().HasError();
}

// The count the writer stores: the slot's, 0 for no array.
inline int32_t WrittenCount(const ManagedArraySlot& slot)
{
    return slot.array != nullptr && slot.count > 0 ? std::min<int32_t>(slot.count, ScriptingArrayLength(slot.array)) : 0;
}

// The operations of the fields and arrays read and written most are flattened: the transfer's small reads and writes
// (a count and its bound, a value, an alignment) are taken into the operation instead of being called one by one,
// which cost more than the values they moved.
// N components of type C: numbers (N = 1) and the engine's plain structs, whose managed layout is the stored one.
template<class TF, class C, int N>
[[gnu::flatten]] void ComponentsField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    uint8_t* address = context.target.FieldAddress(command.info.offset);
    C values[N] = {};
    if constexpr (TF::kIsWriting)
        if (address != nullptr)
            memcpy(values, address, sizeof(values));
    transfer.TransferValueArray(values, N);
    if constexpr (sizeof(values) % 4 != 0)
        transfer.Align();
    if constexpr (TF::kIsReading)
        if (address != nullptr)
            memcpy(address, values, sizeof(values));
}

template<class TF, class C, int N>
[[gnu::flatten]] void ComponentsArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    ManagedArraySlot& slot = *context.slot;
    const size_t elementBytes = sizeof(C) * N;
    if constexpr (TF::kIsReading)
    {
        // The elements go straight into the array the field holds when its length is the stored count; the count
        // was checked against the bytes left, so they are all there.
        int32_t count = 0;
        if (ReadStoredCount(transfer, count, elementBytes))
        {
            if (ResizeManagedArraySlot(slot, command.info.valueClass, count))
                transfer.TransferValueArray(ArrayElements<C>(slot.array), static_cast<size_t>(count) * N);
            else
                SkipBytes(transfer, static_cast<size_t>(count) * elementBytes);
        }
    }
    else
    {
        int32_t count = WrittenCount(slot);
        transfer.TransferArraySize(count);
        if (count != 0)
            transfer.TransferValueArray(ArrayElements<C>(slot.array), static_cast<size_t>(count) * N);
    }
    transfer.Align();
}

// The array or list command of such elements, with the elements' operation taken into it.
template<class TF, class C, int N>
[[gnu::flatten]] void ComponentsArrayField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TransferManagedArrayFieldWith(command, context, &ComponentsArray<TF, C, N>);
}

// One plain value stored at `room` as its field's operation stores it from a position that is a multiple of 4: its
// bytes, then zeros up to the next multiple of 4 (plain values are of 1 or 2 bytes or a multiple of 4). Returns the
// room after it.
inline uint8_t* StorePlainValue(const uint8_t* value, uint32_t bytes, uint8_t* room)
{
    switch (bytes)
    {
        case 1:
        case 2:
        {
            // The value's bytes first, then zeros, in either byte order.
            uint32_t word = 0;
            memcpy(&word, value, bytes);
            memcpy(room, &word, 4);
            return room + 4;
        }
        case 4: memcpy(room, value, 4); return room + 4;
        case 8: memcpy(room, value, 8); return room + 8;
        default:
            for (uint32_t i = 0; i < bytes; i += 4)
                memcpy(room + i, value + i, 4);
            return room + bytes;
    }
}

// The inverse: the value's bytes from `in` into the field (the padding is stepped over). Returns the bytes after it.
inline const uint8_t* LoadPlainValue(const uint8_t* in, uint32_t bytes, uint8_t* value)
{
    switch (bytes)
    {
        case 1: value[0] = in[0]; return in + 4;
        case 2: memcpy(value, in, 2); return in + 4;
        case 4: memcpy(value, in, 4); return in + 4;
        case 8: memcpy(value, in, 8); return in + 8;
        default:
            for (uint32_t i = 0; i < bytes; i += 4)
                memcpy(value + i, in + i, 4);
            return in + bytes;
    }
}

// A plain run's header (ManagedFieldCommands.h): from a position that is a multiple of 4, with the run's bytes inside
// the block and a target to move them to or from, the values are moved in one pass; anywhere else (a position left
// unaligned by the data before, the block's end, no target) each field's own operation runs, which stores and reads
// the same bytes. The iterator ends past the run's fields either way.
template<class TF>
void BooleanField(const ManagedFieldCommand& command, ManagedFieldRunContext& context);

template<class TF>
[[gnu::flatten]] void PlainRun(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ManagedFieldIterator& outer = *context.iterator;
    const ManagedFieldCommand* const first = outer.current;
    // A pointer compare rather than a count of commands left (a division by the command's size).
    const ManagedFieldCommand* const last = first + command.info.nestedCount <= outer.end ? first + command.info.nestedCount : outer.end;
    outer.current = last;
    TF& transfer = TransferOf<TF>(context);
    const size_t bytes = command.info.plainBytes;
    uint8_t* const data = static_cast<uint8_t*>(context.target.data);
    // A value type's fields count its 16-byte object header (ManagedFieldTarget::FieldAddress).
    const int32_t shift = context.target.isObject ? 0 : context.target.baseOffset - 16;
    if (data != nullptr)
    {
        if constexpr (TF::kIsWriting)
        {
            CachedBlockWriter& writer = transfer.GetWriter();
            uint8_t* room = writer.Room(bytes);
            if (room != nullptr && (writer.GetPosition() & 3) == 0)
            {
                for (const ManagedFieldCommand* field = first; field < last; ++field)
                    room = StorePlainValue(data + (field->info.offset + shift), field->info.plainBytes, room);
                writer.Advance(bytes);
                return;
            }
        }
        else
        {
            CachedBlockReader& reader = transfer.GetReader();
            const uint8_t* in = reader.Peek(bytes);
            if (in != nullptr && (reader.GetPosition() & 3) == 0)
            {
                for (const ManagedFieldCommand* field = first; field < last; ++field)
                {
                    uint8_t* const value = data + (field->info.offset + shift);
                    in = LoadPlainValue(in, field->info.plainBytes, value);
                    if (field->info.plainBytes == 1 && field->operation == &BooleanField<TF>)
                        NormaliseBooleans(value, 1);
                }
                reader.Advance(bytes);
                return;
            }
        }
    }
    for (const ManagedFieldCommand* field = first; field < last; ++field)
        field->operation(*field, context);
}

// A fixed-size buffer: the array form; reading keeps as many elements as the buffer holds.
template<class TF, class C>
void FixedBuffer(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    uint8_t* address = context.target.FieldAddress(command.info.offset);
    const int32_t capacity = ScriptingClassValueSize(command.info.fieldClass) / static_cast<int32_t>(sizeof(C));
    if constexpr (TF::kIsReading)
    {
        // As many elements as the buffer holds go straight into it; the rest are read and dropped.
        int32_t count = 0;
        transfer.TransferArraySize(count, sizeof(C));
        const int32_t kept = address != nullptr ? std::clamp(count, 0, std::max(capacity, 0)) : 0;
        transfer.TransferValueArray(reinterpret_cast<C*>(address), static_cast<size_t>(kept));
        SkipBytes(transfer, static_cast<size_t>(count - kept) * sizeof(C));
    }
    else
    {
        int32_t count = std::max(capacity, 0);
        transfer.TransferArraySize(count);
        if (address != nullptr)
            transfer.TransferValueArray(reinterpret_cast<C*>(address), static_cast<size_t>(count));
        else
        {
            dynamic_array<C> values(static_cast<size_t>(count), C(), kMemTempAlloc);
            transfer.TransferValueArray(values.data(), values.size());
        }
    }
    transfer.Align();
}

template<class TF>
void BooleanField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ComponentsField<TF, uint8_t, 1>(command, context);
    if constexpr (TF::kIsReading)
        if (uint8_t* address = context.target.FieldAddress(command.info.offset))
            NormaliseBooleans(address, 1);
}

template<class TF>
void BooleanArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ComponentsArray<TF, uint8_t, 1>(command, context);
    if constexpr (TF::kIsReading)
        if (ScriptingArrayPtr array = context.slot->array)
            NormaliseBooleans(ArrayElements<uint8_t>(array), ScriptingArrayLength(array));
}

template<class TF>
void BooleanArrayField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TransferManagedArrayFieldWith(command, context, &BooleanArray<TF>);
}

template<class TF>
void BooleanFixedBuffer(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    FixedBuffer<TF, uint8_t>(command, context);
    if constexpr (TF::kIsReading)
        if (uint8_t* address = context.target.FieldAddress(command.info.offset))
            NormaliseBooleans(address, static_cast<size_t>(std::max(ScriptingClassValueSize(command.info.fieldClass), 0)));
}

// In memory the matrix is held column by column; the stream holds it row by row. The turn is its own inverse: four
// rows of four as vectors, turned with eight shuffles (element by element it cost more than reading the matrix).
inline void MatrixRowsToColumns(const void* rows, void* columns)
{
    typedef float Four __attribute__((vector_size(16)));
    Four r0, r1, r2, r3;
    const uint8_t* const in = static_cast<const uint8_t*>(rows);
    memcpy(&r0, in, sizeof(r0));
    memcpy(&r1, in + 16, sizeof(r1));
    memcpy(&r2, in + 32, sizeof(r2));
    memcpy(&r3, in + 48, sizeof(r3));
    const Four low01 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    const Four high01 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const Four low23 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    const Four high23 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    const Four turned[4] = {__builtin_shufflevector(low01, low23, 0, 1, 4, 5),
                            __builtin_shufflevector(low01, low23, 2, 3, 6, 7),
                            __builtin_shufflevector(high01, high23, 0, 1, 4, 5),
                            __builtin_shufflevector(high01, high23, 2, 3, 6, 7)};
    memcpy(columns, turned, sizeof(turned));
}

template<class TF>
void TransferMatrix(TF& transfer, float* columns)
{
    float rows[16] = {};
    if constexpr (TF::kIsWriting)
    {
        // Inside the block the matrix is turned straight into it.
        CachedBlockWriter& writer = transfer.GetWriter();
        if (uint8_t* const room = writer.Room(sizeof(rows)))
        {
            MatrixRowsToColumns(columns, room);
            writer.Advance(sizeof(rows));
            return;
        }
        MatrixRowsToColumns(columns, rows);
    }
    if constexpr (TF::kIsReading)
        if constexpr (!TF::kSwapsBytes)
        {
            // Inside the block the matrix is turned straight out of it.
            CachedBlockReader& reader = transfer.GetReader();
            if (const uint8_t* const in = reader.Peek(sizeof(rows)))
            {
                MatrixRowsToColumns(in, columns);
                reader.Advance(sizeof(rows));
                return;
            }
        }
    transfer.TransferValueArray(rows, 16);
    if constexpr (TF::kIsReading)
        MatrixRowsToColumns(rows, columns);
}

template<class TF>
[[gnu::flatten]] void MatrixField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    float scratch[16];
    uint8_t* address = context.target.FieldAddress(command.info.offset);
    float* columns = reinterpret_cast<float*>(address);
    if (address == nullptr)
    {
        std::fill(scratch, scratch + 16, 0.0f);
        columns = scratch;
    }
    TransferMatrix(TransferOf<TF>(context), columns);
}

// The element count of an array field: read (bounded by the bytes left at minElementBytes each) with the slot's array
// made that long, or the written array's count. False when a read count's array could not be made: the caller then
// transfers its elements into scratch, so the stream stays in step.
template<class TF>
bool TransferElementCount(TF& transfer, ManagedArraySlot& slot, ScriptingClassPtr elementClass, size_t minElementBytes,
                          int32_t& count)
{
    count = 0;
    if constexpr (TF::kIsReading)
    {
        if (!ReadStoredCount(transfer, count, minElementBytes))
        {
            count = 0;
            return false;
        }
        return ResizeManagedArraySlot(slot, elementClass, count);
    }
    else
    {
        count = WrittenCount(slot);
        transfer.TransferArraySize(count);
        return true;
    }
}

template<class TF>
void MatrixArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    ManagedArraySlot& slot = *context.slot;
    int32_t count = 0;
    const bool haveArray = TransferElementCount(transfer, slot, command.info.valueClass, 64, count);
    float scratch[16];
    for (int32_t i = 0; i < count; ++i)
        TransferMatrix(transfer, haveArray ? ArrayElements<float>(slot.array) + 16 * i : scratch);
    transfer.Align();
}

// Four bytes as four 16-bit units, in the running byte order's unit order (little-endian only).
inline uint64_t SpreadBytesToUnits(uint32_t four)
{
    uint64_t units = four;
    units = (units | (units << 16)) & 0x0000FFFF0000FFFFull;
    return (units | (units << 8)) & 0x00FF00FF00FF00FFull;
}

// Whether a managed string holds the text of these bytes up to their first zero byte, when that text is plain ASCII
// (only plain ASCII maps byte for unit; other text answers false and is converted). Four units at a time: a byte of
// 0 (it would end the text before the string does) or of 0x80 and above fails the compare.
inline bool ManagedStringHoldsAscii(ScriptingStringPtr string, const char* bytes, size_t length)
{
    if (string == nullptr || string->length < 0)
        return false;
    const size_t units = static_cast<size_t>(string->length);
    if (units > length || (units < length && bytes[units] != '\0'))
        return false;
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little)
    {
        uint64_t mismatch = 0;
        for (; i + 4 <= units; i += 4)
        {
            uint32_t four;
            memcpy(&four, bytes + i, sizeof(four));
            uint64_t stored;
            memcpy(&stored, string->chars + i, sizeof(stored));
            mismatch |= (stored ^ SpreadBytesToUnits(four)) | (four & 0x80808080u) |
                        ((four - 0x01010101u) & ~four & 0x80808080u);
        }
        if (mismatch != 0)
            return false;
    }
    for (; i < units; ++i)
    {
        const uint32_t byte = static_cast<uint8_t>(bytes[i]);
        if (byte - 1u >= 0x7fu || string->chars[i] != byte)
            return false;
    }
    return true;
}

// Strings read this long or shorter go through a buffer on the stack.
inline constexpr size_t kStringStackBytes = 255;

// Converted as a zero-terminated text: a zero byte ends the string. A field that already holds that text keeps its
// string (strings never change), so reading stored data over the same values makes no string.
inline void StoreReadString(ScriptingStringPtr* variable, const char* bytes, size_t length)
{
    if (variable != nullptr && !ManagedStringHoldsAscii(*variable, bytes, length))
        *variable = ScriptingStringFromUtf8(bytes);
}

// Stored bytes that are not the field's text, as a new string (converted up to their first zero byte). Out of line:
// reading over the same values never comes here.
[[gnu::noinline]] inline void StoreNewString(ScriptingStringPtr* variable, const char* stored, size_t length)
{
    char bytes[kStringStackBytes + 1];
    memcpy(bytes, stored, length);
    bytes[length] = '\0';
    *variable = ScriptingStringFromUtf8(bytes);
}

// A stored string longer than the stack buffer, its count read: through a temporary block.
template<class TF>
[[gnu::noinline]] void ReadLongString(TF& transfer, ScriptingStringPtr* variable, size_t length)
{
    dynamic_array<char> bytes(kMemTempAlloc);
    bytes.resize_uninitialized(length + 1);
    transfer.TransferCharacters(bytes.data(), length);
    bytes[length] = '\0';
    transfer.Align();
    StoreReadString(variable, bytes.data(), length);
}

// Four units narrowed to four bytes (the inverse of SpreadBytesToUnits); `seen` gathers the units' bits.
inline void NarrowFourUnits(const char16_t* units, uint8_t* bytes, uint64_t& seen)
{
    uint64_t four;
    memcpy(&four, units, sizeof(four));
    seen |= four;
    uint64_t packed = (four | (four >> 8)) & 0x0000FFFF0000FFFFull;
    packed = packed | (packed >> 16);
    const uint32_t narrowed = static_cast<uint32_t>(packed);
    memcpy(bytes, &narrowed, sizeof(narrowed));
}

// The units narrowed to bytes into `bytes` when every one is plain ASCII (below 0x80); false for any other text,
// whose bytes are then of no use. Four units at a time; the last four of a text of four or more end it again over
// what the loop left (the bytes they rewrite are the same).
inline bool NarrowAsciiUnits(const char16_t* units, size_t length, uint8_t* bytes)
{
    uint64_t seen = 0;
    if (std::endian::native == std::endian::little && length >= 4)
    {
        for (size_t i = 0; i + 4 <= length; i += 4)
            NarrowFourUnits(units + i, bytes + i, seen);
        NarrowFourUnits(units + length - 4, bytes + length - 4, seen);
    }
    else
        for (size_t i = 0; i < length; ++i)
        {
            seen |= units[i];
            bytes[i] = static_cast<uint8_t>(units[i]);
        }
    return (seen & 0xFF80FF80FF80FF80ull) == 0;
}

// The length of a managed string that is plain ASCII of at most kStringStackBytes units, its units narrowed into
// `bytes` (0 for null); -1 for any other string, which goes through the converter. Writing such a text makes no
// engine string.
inline int32_t NarrowAsciiString(ScriptingStringPtr string, char* bytes)
{
    if (string == nullptr || string->length <= 0)
        return 0;
    const int32_t length = string->length;
    if (static_cast<size_t>(length) > kStringStackBytes)
        return -1;
    return NarrowAsciiUnits(string->chars, static_cast<size_t>(length), reinterpret_cast<uint8_t*>(bytes)) ? length : -1;
}

// A plain-ASCII string written straight into the writer's block: its count, its units narrowed and the zero padding,
// without a copy through the stack. False, with nothing written, for other text and where the block ends before it.
inline bool WriteAsciiStringInBlock(CachedBlockWriter& writer, ScriptingStringPtr string)
{
    const size_t length = string != nullptr && string->length > 0 ? static_cast<size_t>(string->length) : 0;
    // The count, the bytes and the four zero bytes the padding stores.
    uint8_t* const room = writer.Room(length + 8);
    if (room == nullptr || (length != 0 && !NarrowAsciiUnits(string->chars, length, room + 4)))
        return false;
    const int32_t count = static_cast<int32_t>(length);
    memcpy(room, &count, sizeof(count));
    memset(room + 4 + length, 0, 4);
    const size_t padding = static_cast<size_t>(0 - (writer.GetPosition() + 4 + length)) & 3;
    writer.Advance(4 + length + padding);
    return true;
}

// A string the block cannot take in place: narrowed onto the stack when it is plain ASCII, else converted. Out of
// line, so the in-place path keeps a small frame.
template<class TF>
[[gnu::noinline]] void WriteStringThroughCopy(TF& transfer, ScriptingStringPtr* variable)
{
    char stackBytes[kStringStackBytes];
    int32_t count = NarrowAsciiString(variable != nullptr ? *variable : nullptr, stackBytes);
    if (count >= 0)
    {
        transfer.TransferArraySize(count);
        transfer.TransferCharacters(stackBytes, static_cast<size_t>(count));
    }
    else
    {
        core::string text = ManagedStringRefToUtf8(*variable);
        count = static_cast<int32_t>(text.size());
        transfer.TransferArraySize(count);
        transfer.TransferCharacters(text.data(), text.size());
    }
    transfer.Align();
}

template<class TF>
void TransferString(TF& transfer, ScriptingStringPtr* variable)
{
    if constexpr (TF::kIsReading)
    {
        // The whole count is consumed whatever the text holds.
        int32_t count = 0;
        transfer.TransferArraySize(count, 1);
        const size_t length = static_cast<size_t>(count);
        if (length > kStringStackBytes)
        {
            ReadLongString(transfer, variable, length);
            return;
        }
        // Inside the block a held string is compared with the stored bytes where they lie; only a new text is
        // copied out, to be converted with its terminator.
        CachedBlockReader& reader = transfer.GetReader();
        if (const uint8_t* const in = reader.Peek(length))
        {
            const char* const stored = reinterpret_cast<const char*>(in);
            if (variable != nullptr && !ManagedStringHoldsAscii(*variable, stored, length))
                StoreNewString(variable, stored, length);
            reader.Advance(length);
            transfer.Align();
            return;
        }
        char bytes[kStringStackBytes + 1];
        transfer.TransferCharacters(bytes, length);
        bytes[length] = '\0';
        transfer.Align();
        StoreReadString(variable, bytes, length);
    }
    else if (!WriteAsciiStringInBlock(transfer.GetWriter(), variable != nullptr ? *variable : nullptr))
        WriteStringThroughCopy(transfer, variable);
}

template<class TF>
[[gnu::flatten]] void StringField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TransferString(TransferOf<TF>(context),
                   reinterpret_cast<ScriptingStringPtr*>(context.target.FieldAddress(command.info.offset)));
}

template<class TF>
void StringArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    ManagedArraySlot& slot = *context.slot;
    int32_t count = 0;
    const bool haveArray = TransferElementCount(transfer, slot, command.info.valueClass, 4, count);
    for (int32_t i = 0; i < count; ++i)
        TransferString(transfer, haveArray ? reinterpret_cast<ScriptingStringPtr*>(ScriptingArrayObjectAddress(slot.array, i)) : nullptr);
    transfer.Align();
}

template<class TF>
void TransferReference(TF& transfer, ScriptingObjectPtr* variable, ScriptingClassPtr expected)
{
    int32_t instanceID = 0;
    if constexpr (TF::kIsWriting)
        instanceID = variable != nullptr && *variable != nullptr ? ScriptingObjectInstanceID(*variable) : 0;
    transfer.TransferInstanceID(instanceID);
    if constexpr (TF::kIsReading)
        if (variable != nullptr)
            *variable = instanceID != 0 ? InstanceIdToScriptingObject(instanceID, transfer.GetFlags(), expected) : nullptr;
}

template<class TF>
[[gnu::flatten]] void ReferenceField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TransferReference(TransferOf<TF>(context),
                      reinterpret_cast<ScriptingObjectPtr*>(context.target.FieldAddress(command.info.offset)),
                      command.info.valueClass);
}

template<class TF>
void ReferenceArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    ManagedArraySlot& slot = *context.slot;
    int32_t count = 0;
    const bool haveArray = TransferElementCount(transfer, slot, command.info.valueClass, 12, count);
    for (int32_t i = 0; i < count; ++i)
        TransferReference(transfer, haveArray ? ScriptingArrayObjectAddress(slot.array, i) : nullptr, command.info.valueClass);
    transfer.Align();
}

// The nested element loop: each element runs the commands that follow the array command.
template<class TF>
void NestedArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    ManagedArraySlot& slot = *context.slot;
    ManagedFieldIterator& outer = *context.iterator;
    const ManagedFieldCommand* first = outer.current;
    const size_t nested = std::min<size_t>(command.info.nestedCount, static_cast<size_t>(outer.end - outer.current));
    ScriptingClassPtr elementClass = command.info.valueClass;
    bool elementHasFields = false;
    for (size_t i = 0; i < nested; ++i)
        elementHasFields = elementHasFields || first[i].info.field != nullptr;
    int32_t count = 0;
    const bool haveArray = TransferElementCount(transfer, slot, elementClass, elementHasFields ? 4 : 1, count);
    for (int32_t i = 0; i < count; ++i)
    {
        const ManagedFieldTarget target = ManagedArrayElementTarget(slot, haveArray, elementClass, i);
        RunManagedFieldCommands(first, nested, context.transfer, target);
    }
    outer.current += nested;
}

template<class TF>
void InvokeCallback(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    TF& transfer = TransferOf<TF>(context);
    if ((transfer.GetFlags() & kTransferCloning) != 0)
        return;
    if (TF::kIsReading ? command.afterDeserialize != 0 : command.beforeSerialize != 0)
        CallSerializationCallback(command, context.target);
}

template<class TF>
constexpr bool SwapsBytes()
{
    if constexpr (TF::kIsReading)
        return TF::kSwapsBytes;
    else
        return false;
}

template<class TF, class C, int N>
constexpr ManagedFieldOperations Components(bool fixedBuffer)
{
    // A plain run stores values of 1 or 2 bytes padded, others in steps of 4.
    static_assert(sizeof(C) * N <= 2 || sizeof(C) * N % 4 == 0);
    return {&ComponentsField<TF, C, N>, &ComponentsArray<TF, C, N>, fixedBuffer ? &FixedBuffer<TF, C> : nullptr,
            &ComponentsArrayField<TF, C, N>, static_cast<uint32_t>(sizeof(C) * N)};
}

template<class TF>
ManagedFieldKindOperations MakeStreamFieldOperations()
{
    ManagedFieldKindOperations operations;
    ManagedFieldOperations* values = operations.values;
    values[kManagedInt32] = Components<TF, int32_t, 1>(true);
    values[kManagedBoolean] = {&BooleanField<TF>, &BooleanArray<TF>, &BooleanFixedBuffer<TF>, &BooleanArrayField<TF>, 1};
    values[kManagedSingle] = Components<TF, float, 1>(true);
    values[kManagedString] = {&StringField<TF>, &StringArray<TF>, nullptr};
    values[kManagedVector3] = Components<TF, float, 3>(false);
    values[kManagedVector2] = Components<TF, float, 2>(false);
    values[kManagedQuaternion] = Components<TF, float, 4>(false);
    values[kManagedColor] = Components<TF, float, 4>(false);
    values[kManagedBounds] = Components<TF, float, 6>(false);
    values[kManagedByte] = Components<TF, uint8_t, 1>(true);
    values[kManagedInt16] = Components<TF, int16_t, 1>(true);
    values[kManagedInt64] = Components<TF, int64_t, 1>(true);
    values[kManagedChar] = Components<TF, uint16_t, 1>(true);
    values[kManagedVector4] = Components<TF, float, 4>(false);
    values[kManagedRect] = Components<TF, float, 4>(false);
    values[kManagedMatrix4x4] = {&MatrixField<TF>, &MatrixArray<TF>, nullptr};
    values[kManagedColor32] = Components<TF, uint8_t, 4>(false);
    values[kManagedLayerMask] = Components<TF, uint32_t, 1>(false);
    values[kManagedPropertyName] = Components<TF, int32_t, 1>(false);
    values[kManagedSByte] = Components<TF, int8_t, 1>(true);
    values[kManagedUInt16] = values[kManagedChar];
    values[kManagedUInt32] = Components<TF, uint32_t, 1>(true);
    values[kManagedUInt64] = Components<TF, uint64_t, 1>(true);
    values[kManagedDouble] = Components<TF, double, 1>(true);
    managed_wrapped::AddWrappedValueOperations<TF>(operations);
    operations.invokeCallback = &InvokeCallback<TF>;
    operations.transferArrayField = &TransferManagedArrayField;
    // The swapping reader turns each value's bytes, so its plain fields keep their own commands.
    if constexpr (!SwapsBytes<TF>())
        operations.transferPlainRun = &PlainRun<TF>;
    operations.nestedClass = {&TransferNestedManagedObject, &NestedArray<TF>, nullptr};
    operations.objectReference = {&ReferenceField<TF>, &ReferenceArray<TF>, nullptr};
    return operations;
}
} // namespace managed_stream
