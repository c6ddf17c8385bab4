// Method bodies of System.Text.StringBuilder. A short text (below kChainFrom units of capacity) lives in one buffer
// that grows eightfold: a typical text reaches its length in two or three buffers, and one that fills half of its
// buffer is handed out by ToString without a copy. Past that the text lives in a chain of chunks: the builder holds the
// last one and appends into it; when it is full, it moves into a chunk object of its own (a builder object behind
// m_previous) and the builder starts a new buffer as long as the text so far (at most kMaxChunk units, at least what
// the append needs), so growing a long text copies nothing and appends stay amortised constant time. Edits inside the
// text (insert, remove, replace, writing a unit) first join the chain into one buffer; the next chunk after that is
// again as long as the text, so interleaving appends and edits stays amortised linear. Buffers are string objects the
// builder alone writes: strings are pointer-free blocks the collector does not clear, so a new buffer costs no zeroing.
// ToString of a single buffer hands the buffer itself out when the text fills at least half of it (cut to the text's
// length; the builder marks it shared and writes no unit of it again), so building a short text and taking it costs no
// second copy.
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System.Globalization/CultureSupport.h"
#include "Managed/mscorlib/System/Formatting.h"
#include "Managed/mscorlib/System/NumberFormatting.h"
#include "Managed/mscorlib/System/TextCompare.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <algorithm>

using namespace corvan::classlib;
using Builder = System_Text_StringBuilder;

namespace
{
// Used when the caller asks for a capacity of 0, unless the maximum capacity is smaller still.
constexpr int32_t kDefaultCapacity = 16;
// Caps only the size picked from the text's length. One append that needs more than this still
// gets a single chunk large enough for it.
constexpr int64_t kMaxChunk = 8192;
// Below this a single buffer grows eightfold, from here on twofold: the default goes 16, 128,
// 1024, 8192, and an edit that needs more then gets 16384.
constexpr int64_t kEightfoldBelow = 4096;
// Compared with the capacity, not the length: a builder created with a large capacity starts
// chaining at its first overflow, however short its text was before.
constexpr int32_t kChainFrom = 8192;
constexpr const char* kIndexOutOfRange = "Index was out of range. Must be non-negative and less than the size of the collection.";

// Entry points call this before the first field access, so that a null receiver is reported as a
// managed null reference instead of being read through.
Builder* Checked(Builder* builder) { return corvan::vm::CodegenNullCheck(builder); }
// The last chunk's units (text index m_offset is its first).
char16_t* Units(Builder* builder) { return builder->m_buffer->chars; }
// m_length counts the whole text while the buffer holds only the last chunk, so m_offset has to
// come off. With m_offset 8192 and m_length 9000 the next unit goes to chars[808].
char16_t* End(Builder* builder) { return builder->m_buffer->chars + (builder->m_length - builder->m_offset); }
// Counts from the start of the text, earlier chunks included, so it compares directly with
// m_length. It cannot be read from the buffer's own length, because ToString cuts that to the
// text.
int32_t CapacityOf(Builder* builder) { return builder->m_capacity; }
// When this holds, m_offset is 0 and an index into the text is also an index into the buffer.
// Edits inside the text rely on that.
bool SingleChunk(const Builder* builder) { return builder->m_previous == nullptr; }

// A capacity of 0 is the shared empty string, which is never written: every write comes after a Reserve.
ManagedStringHeader* NewBuffer(int32_t capacity) { return corvan::vm::NewStringOfLength(capacity); }

// Copies the text's units [start, start + count) into `into`, walking the chunks from the last.
void CopyOut(const Builder* builder, int32_t start, int32_t count, char16_t* into)
{
    // `end` is exclusive. Callers have already checked the range, so the sum stays within the
    // text's length.
    const int32_t end = start + count;
    for (const Builder* chunk = builder; chunk != nullptr && end > start; chunk = chunk->m_previous)
    {
        // Clips the wanted range to this chunk; m_offset and m_length are both positions in the
        // whole text. For start 8000 and count 500 with a last chunk from 8192, the first pass
        // copies 8192 to 8500 to into + 192, the second 8000 to 8192 to into + 0.
        const int32_t from = std::max(start, chunk->m_offset);
        const int32_t to = std::min(end, chunk->m_length);
        // A chunk that lies wholly behind the wanted range gives from >= to and is skipped;
        // without the test the size would turn negative.
        if (from < to)
            std::memcpy(into + (from - start), chunk->m_buffer->chars + (from - chunk->m_offset),
                        sizeof(char16_t) * static_cast<size_t>(to - from));
        // Earlier chunks hold only units before `start`, so the walk can end here.
        if (chunk->m_offset <= start)
            break;
    }
}

// One fresh buffer of `capacity` holding the text's first `keep` units; the chain and any handed-out buffer are let go.
void Join(Builder* builder, int32_t keep, int32_t capacity)
{
    // `capacity` must be at least `keep`. The old buffer and chain stay in place until the copy is
    // done, because CopyOut reads the text through them.
    ManagedStringHeader* joined = NewBuffer(capacity);
    CopyOut(builder, 0, keep, joined->chars);
    builder->m_buffer = joined;
    builder->m_previous = nullptr;
    builder->m_offset = 0;
    // `keep` may be less than the old length; set_Length uses that to cut a chained text and join
    // it in one step.
    builder->m_length = keep;
    builder->m_capacity = capacity;
    // The new buffer has not been given to anyone, so writing to it is allowed again even if the
    // old one was handed out.
    builder->m_shared = false;
}

// Short texts are copied unit by unit: cheaper than a call for the few units most appends carry.
[[gnu::always_inline]] inline void CopyUnits(char16_t* into, const char16_t* from, int32_t count)
{
    // Eight bytes are four units. For count 6 the head covers units 0 to 3 and the tail units 2 to
    // 5; the two shared units are written twice with the same values.
    if (count >= 4 && count <= 8)
    {
        // Two overlapping 8-byte moves, neither past either end.
        uint64_t head;
        uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + count - 4, 8);
        std::memcpy(into, &head, 8);
        std::memcpy(into + count - 4, &tail, 8);
        return;
    }
    // Fewer than four units cannot fill an 8-byte move without touching memory past the end. A
    // count of 0 runs the loop zero times.
    if (count < 4)
    {
        for (int32_t i = 0; i < count; ++i)
            into[i] = from[i];
        return;
    }
    std::memcpy(into, from, sizeof(char16_t) * static_cast<size_t>(count));
}

// Tests the length the text would reach, in 64 bits, because m_length + more can pass INT32_MAX
// when the maximum capacity is INT32_MAX itself.
void RequireRoomFor(Builder* builder, int64_t more)
{
    if (static_cast<int64_t>(builder->m_length) + more > builder->m_maxCapacity)
        RaiseArgumentOutOfRange("requiredLength", "Capacity exceeds maximum capacity.");
}

// The capacity a single buffer grows to for `needed` units: small buffers grow eightfold (fewer garbage buffers on the
// way to a typical text's length), larger ones double; never past the maximum capacity.
int32_t GrownCapacity(Builder* builder, int64_t needed)
{
    // Stays 64-bit throughout: doubling a capacity above 2^30 would overflow int32_t before the
    // clamp below could cut it.
    int64_t capacity = CapacityOf(builder);
    // When the text already fits, the capacity is returned unchanged. That happens when a buffer
    // is replaced only because it was handed out or because the text was chained.
    if (needed > capacity)
    {
        capacity *= capacity < kEightfoldBelow ? 8 : 2;
        // Covers a large append and also a capacity of 0, which multiplying leaves at 0: a builder
        // set to capacity 0 that gets one unit grows to exactly 1, then to 8.
        if (capacity < needed)
            capacity = needed;
        // Cannot fall below `needed`, because the callers run RequireRoomFor first.
        if (capacity > builder->m_maxCapacity)
            capacity = builder->m_maxCapacity;
    }
    return static_cast<int32_t>(capacity);
}

// The last chunk is full (or handed out by ToString): room for at least `more` units follows it. A short text still
// grows in one buffer (copying it costs less than a chunk, and ToString may then hand the buffer out); past that a new
// chunk follows. An empty last chunk is replaced rather than kept in the chain.
void AddChunk(Builder* builder, int64_t more)
{
    // Comes before any allocation or field change, so a refused append leaves the builder as it
    // was.
    RequireRoomFor(builder, more);
    // Also the way out for a short text whose buffer was handed out: if the needed room fits the
    // old capacity, Join copies into a new buffer of the same size.
    if (SingleChunk(builder) && CapacityOf(builder) < kChainFrom)
        return Join(builder, builder->m_length, GrownCapacity(builder, builder->m_length + more));
    // A full text of 8192 units that gets one more takes a chunk of 8192 and reaches capacity
    // 16384. A handed-out text of 5000 units in a buffer of 8192 takes a chunk of 5000 and reaches
    // 10000.
    int64_t size = std::max(more, std::min(static_cast<int64_t>(builder->m_length), kMaxChunk));
    // Keeps the capacity within the maximum: with a maximum of 10000 and 8192 units present, the
    // chunk gets 1808. RequireRoomFor has made sure that this is still at least `more`.
    size = std::min(size, static_cast<int64_t>(builder->m_maxCapacity) - builder->m_length);
    ManagedStringHeader* buffer = NewBuffer(static_cast<int32_t>(size));
    // False when set_Length has cut the text back to exactly the start of the last chunk. That
    // chunk holds nothing, so only its buffer is replaced and m_previous and m_offset stay right.
    if (builder->m_length > builder->m_offset)
    {
        // The chunk takes over the old buffer without copying its units. The builder object itself
        // has to remain the head of the chain, since callers hold references to it.
        Builder* chunk = corvan::vm::NewObject<Builder>(builder->object.klass);
        chunk->m_buffer = builder->m_buffer;
        chunk->m_offset = builder->m_offset;
        // The position in the text where this chunk ends, not its own number of units; CopyOut
        // uses it as the upper limit.
        chunk->m_length = builder->m_length;
        // Capacity equals length: a chunk behind the head is never appended to, so room left in
        // its buffer is given up.
        chunk->m_capacity = builder->m_length;
        chunk->m_maxCapacity = builder->m_maxCapacity;
        // The old chain must be hung behind the new chunk before the builder's own link is pointed
        // at that chunk, or the earlier text would be lost.
        chunk->m_previous = builder->m_previous;
        builder->m_previous = chunk;
        // The new last chunk starts where the text ends now. m_length does not change, because
        // nothing has been appended yet.
        builder->m_offset = builder->m_length;
    }
    builder->m_buffer = buffer;
    // m_offset equals m_length in both cases here, so this is the text so far plus the new room.
    builder->m_capacity = static_cast<int32_t>(builder->m_offset + size);
    builder->m_shared = false;
}

// Room for `more` units written at the text's end.
inline void ReserveAtEnd(Builder* builder, int64_t more)
{
    // A handed-out buffer counts as full whatever room it has, since its units now belong to a
    // string that must not change. Unlike Reserve, this accepts a chained text.
    if (static_cast<int64_t>(builder->m_length) + more > CapacityOf(builder) || builder->m_shared) [[unlikely]]
        AddChunk(builder, more);
}

// Appends what does not fit the last chunk (or a handed-out one): fills it, then carries the rest into a new one.
[[gnu::noinline]] void AppendIntoNewChunk(Builder* builder, const char16_t* units, int32_t count)
{
    // The new room holds at least `count` units, so the test below then fails and the text goes
    // over in one piece.
    if (builder->m_shared)
        AddChunk(builder, count);
    const int32_t room = CapacityOf(builder) - builder->m_length;
    if (count > room)
    {
        // Checks the whole append before the first part is written. AddChunk checks only the
        // remainder, and by then the text would already have grown by `room` units.
        RequireRoomFor(builder, count);
        std::memcpy(End(builder), units, sizeof(char16_t) * static_cast<size_t>(room));
        // The length has to include the filled part before AddChunk runs, which takes m_length as
        // the end of the old chunk. With length 10, capacity 16 and count 20, six units fill the
        // buffer, and the other 14 follow after growth to 128.
        builder->m_length += room;
        units += room;
        count -= room;
        AddChunk(builder, count);
    }
    std::memcpy(End(builder), units, sizeof(char16_t) * static_cast<size_t>(count));
    builder->m_length += count;
}

[[gnu::always_inline]] inline void AppendUnits(Builder* builder, const char16_t* units, int32_t count)
{
    // Subtracting from the capacity cannot overflow, because m_length never exceeds it; adding
    // `count` to the length could.
    if (count > CapacityOf(builder) - builder->m_length || builder->m_shared) [[unlikely]]
        return AppendIntoNewChunk(builder, units, count);
    CopyUnits(End(builder), units, count);
    builder->m_length += count;
}

// One buffer the builder may write anywhere in, with room for `more` units after the text: what edits inside the
// text stand on.
void Reserve(Builder* builder, int64_t more)
{
    // A result within the capacity needs no check against the maximum, since the capacity itself
    // never exceeds the maximum.
    const int64_t needed = static_cast<int64_t>(builder->m_length) + more;
    // All three conditions matter: enough room, a buffer no string shares, and no chain. After
    // return m_offset is 0, so Units plus a text index is the right address.
    if (needed <= CapacityOf(builder) && !builder->m_shared && SingleChunk(builder)) [[likely]]
        return;
    RequireRoomFor(builder, more);
    // May replace the buffer, so pointers taken from Units before a Reserve must be fetched again
    // afterwards.
    Join(builder, builder->m_length, GrownCapacity(builder, needed));
}

// Before a write that does not lengthen the text.
inline void MakeWritable(Builder* builder) { Reserve(builder, 0); }

// The one place the constructors meet. All arguments are checked before the first field is
// written.
void Init(Builder* builder, TextView text, int32_t capacity, int32_t maxCapacity)
{
    Checked(builder);
    if (capacity < 0)
        RaiseArgumentOutOfRange("capacity", "'capacity' must be greater than zero.");
    if (maxCapacity < 1)
        RaiseArgumentOutOfRange("maxCapacity", "MaxCapacity must be one or greater.");
    if (capacity > maxCapacity)
        RaiseArgumentOutOfRange("capacity", "Capacity exceeds maximum capacity.");
    // Zero asks for the default, not for an empty buffer. A maximum of 4 gives a capacity of 4
    // rather than 16.
    if (capacity == 0)
        capacity = kDefaultCapacity < maxCapacity ? kDefaultCapacity : maxCapacity;
    // An initial text longer than the requested capacity wins. The constructors that pass a text
    // use INT32_MAX as the maximum, so this cannot exceed it.
    if (capacity < text.count)
        capacity = text.count;
    builder->m_maxCapacity = maxCapacity;
    builder->m_buffer = NewBuffer(capacity);
    builder->m_capacity = capacity;
    builder->m_shared = false;
    builder->m_previous = nullptr;
    builder->m_offset = 0;
    std::memcpy(Units(builder), text.units, sizeof(char16_t) * static_cast<size_t>(text.count));
    builder->m_length = text.count;
}

// An empty text returns before the shared test, so appending nothing after ToString does not copy
// the handed-out buffer. The receiver is checked first, so null fails even then.
[[gnu::always_inline]] inline Builder* AppendText(Builder* builder, TextView text)
{
    Checked(builder);
    if (text.count == 0)
        return builder;
    AppendUnits(builder, text.units, text.count);
    return builder;
}

// Appends `count` copies of `unit`.
void AppendRepeated(Builder* builder, char16_t unit, int32_t count)
{
    // Asks for room for the whole run at once. If it does not fit, the rest of the last chunk
    // stays unused instead of being filled first as in AppendIntoNewChunk. Callers make sure that
    // `count` is not negative.
    ReserveAtEnd(builder, count);
    std::fill_n(End(builder), count, unit);
    builder->m_length += count;
}

// Opens `count` units at `index` (moving the rest right) and answers where they start.
char16_t* OpenGap(Builder* builder, int32_t index, int64_t count)
{
    Checked(builder);
    // An index equal to the length is valid and opens the gap at the end of the text.
    if (index < 0 || index > builder->m_length)
        RaiseArgumentOutOfRange("index", kIndexOutOfRange);
    Reserve(builder, count);
    // Has to follow Reserve, which may have moved the text to another buffer.
    char16_t* units = Units(builder);
    // Source and target overlap whenever more units follow the index than the gap is wide, hence
    // memmove.
    std::memmove(units + index + count, units + index, sizeof(char16_t) * static_cast<size_t>(builder->m_length - index));
    // The length already covers the gap while its units are still the old ones, so the caller must
    // fill all `count` of them.
    builder->m_length += static_cast<int32_t>(count);
    return units + index;
}

Builder* InsertText(Builder* builder, int32_t index, TextView text, int32_t count)
{
    Checked(builder);
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Non-negative number required.");
    if (index < 0 || index > builder->m_length)
        RaiseArgumentOutOfRange("index", kIndexOutOfRange);
    // Multiplied in 64 bits: 100000 units repeated 100000 times is 10^10, which RequireRoomFor
    // then refuses instead of seeing a wrapped value.
    const int64_t total = static_cast<int64_t>(text.count) * count;
    // Stands after the checks, so a bad index or count is reported even when there is nothing to
    // insert.
    if (total == 0)
        return builder;
    // Inserting a string this builder has just handed out works: its buffer is marked shared, so
    // the gap is opened in a new buffer and `text` keeps its units.
    char16_t* at = OpenGap(builder, index, total);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(at + static_cast<int64_t>(i) * text.count, text.units, sizeof(char16_t) * static_cast<size_t>(text.count));
    return builder;
}

void CheckRange(Builder* builder, int32_t startIndex, int32_t count)
{
    if (startIndex < 0 || startIndex > builder->m_length)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    // The first check makes the subtraction non-negative. Testing startIndex + count instead could
    // overflow for a large count and let it through.
    if (count < 0 || count > builder->m_length - startIndex)
        RaiseArgumentOutOfRange("count", "Index and count must refer to a location within the buffer.");
}

// Writes the value into a separate buffer first and appends it in one go. If formatting raises,
// the builder's text has not been touched.
template <typename Format>
Builder* AppendFormatted(Builder* builder, Format format)
{
    Checked(builder);
    TextBuffer text;
    format(text);
    return AppendText(builder, text.View());
}

// Looked up for each append and not kept in the builder, so numbers appended at different times
// may use different symbols.
const NumberSymbols& CurrentSymbols() { return SymbolsOf(NumberFormatOf(nullptr)); }
} // namespace

// --- construction ---------------------------------------------------------------------------------------------------

void System_Text_StringBuilder_ctor(Builder* receiver, const VmMethodRecord*) { Init(receiver, {}, 0, INT32_MAX); }
void System_Text_StringBuilder_ctor_Int32(Builder* receiver, int32_t capacity, const VmMethodRecord*)
{
    Init(receiver, {}, capacity, INT32_MAX);
}
void System_Text_StringBuilder_ctor_String(Builder* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    Init(receiver, TextView(value), 0, INT32_MAX);
}
void System_Text_StringBuilder_ctor_String_Int32(Builder* receiver, ManagedStringHeader* value, int32_t capacity,
                                                 const VmMethodRecord*)
{
    Init(receiver, TextView(value), capacity, INT32_MAX);
}
void System_Text_StringBuilder_ctor_Int32_Int32(Builder* receiver, int32_t capacity, int32_t maxCapacity,
                                                const VmMethodRecord*)
{
    Init(receiver, {}, capacity, maxCapacity);
}
void System_Text_StringBuilder_ctor_String_Int32_Int32_Int32(Builder* receiver, ManagedStringHeader* value,
                                                             int32_t startIndex, int32_t length, int32_t capacity,
                                                             const VmMethodRecord*)
{
    const TextView text(value);
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (length < 0)
        RaiseArgumentOutOfRange("length", "Length cannot be less than zero.");
    // Length is known to be non-negative here, so the subtraction cannot overflow. For a text of
    // 10, start 5 and length INT32_MAX, the sum would wrap around and pass.
    if (startIndex > text.count - length)
        RaiseArgumentOutOfRange("length", "Index and length must refer to a location within the string.");
    Init(receiver, {text.units + startIndex, length}, capacity, INT32_MAX);
}

// --- appending ------------------------------------------------------------------------------------------------------

Builder* System_Text_StringBuilder_Append_String(Builder* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    return AppendText(receiver, TextView(value));
}
Builder* System_Text_StringBuilder_Append_String_Int32_Int32(Builder* receiver, ManagedStringHeader* value,
                                                             int32_t startIndex, int32_t count, const VmMethodRecord*)
{
    Checked(receiver);
    if (value == nullptr)
    {
        // A null string is accepted only with an empty range; any other range would ask for units
        // that do not exist.
        if (startIndex == 0 && count == 0)
            return receiver;
        RaiseArgumentNull("value");
    }
    // The tests run from left to right, so the subtraction is reached only with a non-negative
    // count. A range that runs past the end is reported under "count", even if the start alone is
    // too large.
    if (startIndex < 0 || count < 0 || startIndex > value->length - count)
        RaiseArgumentOutOfRange(startIndex < 0 ? "startIndex" : "count", kIndexOutOfRange);
    return AppendText(receiver, {value->chars + startIndex, count});
}
Builder* System_Text_StringBuilder_Append_Char(Builder* receiver, char16_t value, const VmMethodRecord*)
{
    Checked(receiver);
    // Equality is enough, since the length never exceeds the capacity. Single units skip
    // AppendUnits and its copying altogether.
    if (receiver->m_length == CapacityOf(receiver) || receiver->m_shared) [[unlikely]]
        AddChunk(receiver, 1);
    *End(receiver) = value;
    receiver->m_length += 1;
    return receiver;
}
Builder* System_Text_StringBuilder_Append_Char_Int32(Builder* receiver, char16_t value, int32_t repeatCount,
                                                     const VmMethodRecord*)
{
    Checked(receiver);
    if (repeatCount < 0)
        RaiseArgumentOutOfRange("repeatCount", "Count cannot be less than zero.");
    // A count of 0 adds nothing, but after a ToString it still gives the builder a buffer of its
    // own.
    AppendRepeated(receiver, value, repeatCount);
    return receiver;
}
Builder* System_Text_StringBuilder_Append_CharArray(Builder* receiver, ManagedArrayHeader* value, const VmMethodRecord*)
{
    return AppendText(receiver, CharArrayView(value));
}
Builder* System_Text_StringBuilder_Append_CharArray_Int32_Int32(Builder* receiver, ManagedArrayHeader* value,
                                                                int32_t startIndex, int32_t charCount,
                                                                const VmMethodRecord*)
{
    Checked(receiver);
    const TextView chars = CharArrayView(value);
    if (value == nullptr)
    {
        if (startIndex == 0 && charCount == 0)
            return receiver;
        RaiseArgumentNull("value");
    }
    // Follows the same order as the string overload, with the range measured against the array's
    // view.
    if (startIndex < 0 || charCount < 0 || startIndex > chars.count - charCount)
        RaiseArgumentOutOfRange(startIndex < 0 ? "startIndex" : "charCount", kIndexOutOfRange);
    return AppendText(receiver, {chars.units + startIndex, charCount});
}
Builder* System_Text_StringBuilder_Append_Object(Builder* receiver, CorvanObject* value, const VmMethodRecord*)
{
    return AppendFormatted(receiver, [&](TextBuffer& text) { AppendObject(text, value, {}, nullptr); });
}
Builder* System_Text_StringBuilder_Append_Boolean(Builder* receiver, bool value, const VmMethodRecord*)
{
    // Fixed words with a capital first letter, independent of the culture.
    return AppendFormatted(receiver, [&](TextBuffer& text) { text.AppendAscii(value ? "True" : "False"); });
}

// Makes one append method for each integer type. Signed types go through FormatInteger and
// unsigned ones through FormatUnsigned, and Bits passes on the width of the managed type.
#define APPEND_INTEGER(Name, CType, Bits, Format)                                                                    \
    Builder* System_Text_StringBuilder_Append_##Name(Builder* receiver, CType value, const VmMethodRecord*)          \
    {                                                                                                              \
        return AppendFormatted(receiver, [&](TextBuffer& text) { Format(text, value, Bits, {}, CurrentSymbols()); }); \
    }
APPEND_INTEGER(SByte, int8_t, 8, FormatInteger)
APPEND_INTEGER(Byte, uint8_t, 8, FormatUnsigned)
APPEND_INTEGER(Int16, int16_t, 16, FormatInteger)
APPEND_INTEGER(UInt16, uint16_t, 16, FormatUnsigned)
APPEND_INTEGER(Int32, int32_t, 32, FormatInteger)
APPEND_INTEGER(UInt32, uint32_t, 32, FormatUnsigned)
APPEND_INTEGER(Int64, int64_t, 64, FormatInteger)
APPEND_INTEGER(UInt64, uint64_t, 64, FormatUnsigned)
#undef APPEND_INTEGER

Builder* System_Text_StringBuilder_Append_Single(Builder* receiver, float value, const VmMethodRecord*)
{
    // The flag is true here and false for Double; it tells the shared formatter which precision
    // the value had.
    return AppendFormatted(receiver, [&](TextBuffer& text) { FormatFloatingPoint(text, value, true, {}, CurrentSymbols()); });
}
Builder* System_Text_StringBuilder_Append_Double(Builder* receiver, double value, const VmMethodRecord*)
{
    return AppendFormatted(receiver, [&](TextBuffer& text) { FormatFloatingPoint(text, value, false, {}, CurrentSymbols()); });
}

namespace
{
// All AppendFormat overloads end here. `args` must hold `count` entries and stay valid during the
// call, which both the local arrays and a managed array's elements do.
Builder* AppendComposed(Builder* builder, CorvanObject* provider, ManagedStringHeader* format, CorvanObject* const* args,
                        int32_t count)
{
    return AppendFormatted(builder, [&](TextBuffer& text) { AppendComposite(text, provider, format, args, count); });
}
} // namespace

Builder* System_Text_StringBuilder_AppendFormat_String_Object(Builder* receiver, ManagedStringHeader* format,
                                                              CorvanObject* arg0, const VmMethodRecord*)
{
    CorvanObject* const args[] = {arg0};
    return AppendComposed(receiver, nullptr, format, args, 1);
}
Builder* System_Text_StringBuilder_AppendFormat_String_Object_Object(Builder* receiver, ManagedStringHeader* format,
                                                                     CorvanObject* arg0, CorvanObject* arg1,
                                                                     const VmMethodRecord*)
{
    CorvanObject* const args[] = {arg0, arg1};
    return AppendComposed(receiver, nullptr, format, args, 2);
}
Builder* System_Text_StringBuilder_AppendFormat_String_Object_Object_Object(Builder* receiver,
                                                                            ManagedStringHeader* format,
                                                                            CorvanObject* arg0, CorvanObject* arg1,
                                                                            CorvanObject* arg2, const VmMethodRecord*)
{
    CorvanObject* const args[] = {arg0, arg1, arg2};
    return AppendComposed(receiver, nullptr, format, args, 3);
}
Builder* System_Text_StringBuilder_AppendFormat_String_ObjectArray(Builder* receiver, ManagedStringHeader* format,
                                                                   ManagedArrayHeader* args, const VmMethodRecord*)
{
    // A null provider puts this overload on the same path as those with one to three arguments.
    return System_Text_StringBuilder_AppendFormat_IFormatProvider_String_ObjectArray(receiver, nullptr, format, args,
                                                                                     nullptr);
}
Builder* System_Text_StringBuilder_AppendFormat_IFormatProvider_String_ObjectArray(Builder* receiver,
                                                                                   CorvanObject* provider,
                                                                                   ManagedStringHeader* format,
                                                                                   ManagedArrayHeader* args,
                                                                                   const VmMethodRecord*)
{
    // Must come before the elements and max_length are read. The receiver is checked later, in
    // AppendFormatted, so null args are reported first.
    if (args == nullptr)
        RaiseArgumentNull("args");
    return AppendComposed(receiver, provider, format, static_cast<CorvanObject* const*>(ManagedArrayElements(args)),
                          static_cast<int32_t>(args->max_length));
}

Builder* System_Text_StringBuilder_AppendLine(Builder* receiver, const VmMethodRecord*)
{
    // The line end is a single '\n' on every platform, so a line adds exactly one unit beyond its
    // text.
    return System_Text_StringBuilder_Append_Char(receiver, u'\n', nullptr);
}
Builder* System_Text_StringBuilder_AppendLine_String(Builder* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    // Also checks the receiver for null, and the line end is added even when the value is empty.
    AppendText(receiver, TextView(value));
    return System_Text_StringBuilder_Append_Char(receiver, u'\n', nullptr);
}

// --- editing --------------------------------------------------------------------------------------------------------

Builder* System_Text_StringBuilder_Insert_Int32_String(Builder* receiver, int32_t index, ManagedStringHeader* value,
                                                       const VmMethodRecord*)
{
    return InsertText(receiver, index, TextView(value), 1);
}
Builder* System_Text_StringBuilder_Insert_Int32_String_Int32(Builder* receiver, int32_t index, ManagedStringHeader* value,
                                                             int32_t count, const VmMethodRecord*)
{
    return InsertText(receiver, index, TextView(value), count);
}
Builder* System_Text_StringBuilder_Insert_Int32_Char(Builder* receiver, int32_t index, char16_t value,
                                                     const VmMethodRecord*)
{
    // The view points at this function's own parameter, which lives until InsertText has copied
    // it.
    return InsertText(receiver, index, {&value, 1}, 1);
}
Builder* System_Text_StringBuilder_Insert_Int32_Object(Builder* receiver, int32_t index, CorvanObject* value,
                                                       const VmMethodRecord*)
{
    // Formatting happens before InsertText checks the receiver and the index, so an error raised
    // while formatting comes ahead of either.
    TextBuffer text;
    AppendObject(text, value, {}, nullptr);
    return InsertText(receiver, index, text.View(), 1);
}
Builder* System_Text_StringBuilder_Insert_Int32_Int32(Builder* receiver, int32_t index, int32_t value,
                                                      const VmMethodRecord*)
{
    TextBuffer text;
    FormatInteger(text, value, 32, {}, CurrentSymbols());
    return InsertText(receiver, index, text.View(), 1);
}

Builder* System_Text_StringBuilder_Remove(Builder* receiver, int32_t startIndex, int32_t length, const VmMethodRecord*)
{
    Checked(receiver);
    if (length < 0)
        RaiseArgumentOutOfRange("length", "Length cannot be less than zero.");
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    // Also catches a start beyond the end: the difference is then negative and even a length of 0
    // exceeds it.
    if (length > receiver->m_length - startIndex)
        RaiseArgumentOutOfRange("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    // Needed because the move below writes in the buffer. A chained text is joined first, so a
    // range across several chunks needs no special handling.
    MakeWritable(receiver);
    char16_t* units = Units(receiver);
    std::memmove(units + startIndex, units + startIndex + length,
                 sizeof(char16_t) * static_cast<size_t>(receiver->m_length - startIndex - length));
    // The capacity stays as it is, so the freed room serves later appends.
    receiver->m_length -= length;
    return receiver;
}

Builder* System_Text_StringBuilder_Replace_String_String_Int32_Int32(Builder* receiver, ManagedStringHeader* oldValue,
                                                                     ManagedStringHeader* newValue, int32_t startIndex,
                                                                     int32_t count, const VmMethodRecord*)
{
    Checked(receiver);
    CheckRange(receiver, startIndex, count);
    RequireString(oldValue, "oldValue");
    // An empty search text would match everywhere without advancing `copied`, and the loop below
    // would not end.
    if (oldValue->length == 0)
        RaiseArgument("oldValue", "String cannot be of zero length.");
    const TextView from(oldValue);
    const TextView to(newValue);
    // Comes before the search, so that the text lies in one piece and `text` can view all of it.
    MakeWritable(receiver);
    const TextView text{Units(receiver), receiver->m_length};
    // `at` is a position in the whole text, not relative to startIndex. With no match the text is
    // unchanged, and a text already in a buffer of its own has not been copied either.
    int32_t at = FindText(text, startIndex, count, from, false);
    if (at < 0)
        return receiver;
    // The replaced range is rebuilt aside, then written back in one move.
    TextBuffer out;
    int32_t copied = startIndex;
    const int32_t end = startIndex + count;
    while (at >= 0)
    {
        // First the untouched units since the last match, then the replacement. Replacing "b" by
        // "xyz" in the first three units of "abcabc" builds "a", then "axyz", and after the loop
        // "axyzc".
        out.Append({text.units + copied, at - copied});
        out.Append(to);
        copied = at + from.count;
        // The search goes on behind the match in the original text, so matches do not overlap and
        // inserted text is not searched again. The count shrinks so that a match cannot reach past
        // `end`.
        at = FindText(text, copied, end - copied, from, false);
    }
    out.Append({text.units + copied, end - copied});
    const int32_t tail = receiver->m_length - end;
    // In the example above: 0 + 5 + 3 = 8. The sum is 64-bit so that too long a result reaches the
    // maximum check unwrapped.
    const int64_t newLength = static_cast<int64_t>(startIndex) + out.Count() + tail;
    // Passes 0 for a result that is shorter or equally long, since the difference would be
    // negative. The view `text` must not be used after this, because the buffer may have been
    // replaced.
    Reserve(receiver, newLength > receiver->m_length ? newLength - receiver->m_length : 0);
    char16_t* units = Units(receiver);
    // The tail must move before the rebuilt range is written; a longer range would otherwise
    // overwrite the tail's first units.
    std::memmove(units + startIndex + out.Count(), units + end, sizeof(char16_t) * static_cast<size_t>(tail));
    std::memcpy(units + startIndex, out.Units(), sizeof(char16_t) * static_cast<size_t>(out.Count()));
    receiver->m_length = static_cast<int32_t>(newLength);
    return receiver;
}
Builder* System_Text_StringBuilder_Replace_String_String(Builder* receiver, ManagedStringHeader* oldValue,
                                                         ManagedStringHeader* newValue, const VmMethodRecord*)
{
    // The length is read before the called method can test the receiver, so the null check is
    // needed here as well.
    return System_Text_StringBuilder_Replace_String_String_Int32_Int32(receiver, oldValue, newValue, 0,
                                                                       Checked(receiver)->m_length, nullptr);
}
Builder* System_Text_StringBuilder_Replace_Char_Char_Int32_Int32(Builder* receiver, char16_t oldChar, char16_t newChar,
                                                                 int32_t startIndex, int32_t count, const VmMethodRecord*)
{
    Checked(receiver);
    CheckRange(receiver, startIndex, count);
    // Runs even if no unit matches, so a handed-out or chained text is copied in that case too.
    MakeWritable(receiver);
    char16_t* units = Units(receiver);
    for (int32_t i = startIndex, end = startIndex + count; i < end; ++i)
        if (units[i] == oldChar)
            units[i] = newChar;
    return receiver;
}
Builder* System_Text_StringBuilder_Replace_Char_Char(Builder* receiver, char16_t oldChar, char16_t newChar,
                                                     const VmMethodRecord*)
{
    // Covers the whole text; the receiver is checked here because its length is read to form the
    // argument.
    return System_Text_StringBuilder_Replace_Char_Char_Int32_Int32(receiver, oldChar, newChar, 0,
                                                                   Checked(receiver)->m_length, nullptr);
}

// --- indexer, length, capacity --------------------------------------------------------------------------------------

char16_t System_Text_StringBuilder_get_Chars(Builder* receiver, int32_t index, const VmMethodRecord*)
{
    Checked(receiver);
    // As an unsigned number a negative index becomes very large, so one comparison rejects both
    // ends.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(receiver->m_length))
        RaiseArgumentOutOfRange("index", kIndexOutOfRange);
    const Builder* chunk = receiver;
    // Ends at the latest at the first chunk, whose m_offset is 0. Reading near the end is quick,
    // while reading near the start of a long text passes every chunk.
    while (index < chunk->m_offset)
        chunk = chunk->m_previous;
    return chunk->m_buffer->chars[index - chunk->m_offset];
}
void System_Text_StringBuilder_set_Chars(Builder* receiver, int32_t index, char16_t value, const VmMethodRecord*)
{
    Checked(receiver);
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(receiver->m_length))
        RaiseArgumentOutOfRange("index", kIndexOutOfRange);
    // A write joins the chain, unlike a read. After the first write later ones find a single
    // buffer and cost little until an append starts a new chunk.
    MakeWritable(receiver);
    Units(receiver)[index] = value;
}
int32_t System_Text_StringBuilder_get_Length(Builder* receiver, const VmMethodRecord*) { return Checked(receiver)->m_length; }
void System_Text_StringBuilder_set_Length(Builder* receiver, int32_t value, const VmMethodRecord*)
{
    Checked(receiver);
    if (value < 0)
        RaiseArgumentOutOfRange("value", "Length cannot be less than zero.");
    if (value > receiver->m_maxCapacity)
        RaiseArgumentOutOfRange("value", "Capacity exceeds maximum capacity.");
    if (value > receiver->m_length)
        AppendRepeated(receiver, u'\0', value - receiver->m_length);  // a longer text is filled with NUL units
    else if (value >= receiver->m_offset)
        receiver->m_length = value;
    else
        Join(receiver, value, CapacityOf(receiver));
}
int32_t System_Text_StringBuilder_get_Capacity(Builder* receiver, const VmMethodRecord*)
{
    return CapacityOf(Checked(receiver));
}
void System_Text_StringBuilder_set_Capacity(Builder* receiver, int32_t value, const VmMethodRecord*)
{
    Checked(receiver);
    if (value < 0)
        RaiseArgumentOutOfRange("value", "Capacity must be positive.");
    if (value > receiver->m_maxCapacity)
        RaiseArgumentOutOfRange("value", "Capacity exceeds maximum capacity.");
    // Shrinking may go down to the text's length but not below, because Join needs room for every
    // unit it keeps.
    if (value < receiver->m_length)
        RaiseArgumentOutOfRange("value", "capacity was less than the current size.");
    // Gives exactly the requested size, with no growth factor. Changing the value also joins a
    // chained text; setting the current value does nothing.
    if (value != CapacityOf(receiver))
        Join(receiver, receiver->m_length, value);
}
int32_t System_Text_StringBuilder_get_MaxCapacity(Builder* receiver, const VmMethodRecord*)
{
    return Checked(receiver)->m_maxCapacity;
}
int32_t System_Text_StringBuilder_EnsureCapacity(Builder* receiver, int32_t capacity, const VmMethodRecord*)
{
    Checked(receiver);
    if (capacity < 0)
        RaiseArgumentOutOfRange("capacity", "Capacity must be positive.");
    // Only grows, and to exactly the requested capacity; a smaller request leaves the buffer
    // alone.
    if (capacity > CapacityOf(receiver))
        System_Text_StringBuilder_set_Capacity(receiver, capacity, nullptr);
    return CapacityOf(receiver);
}
Builder* System_Text_StringBuilder_Clear(Builder* receiver, const VmMethodRecord*)
{
    // Keeps the capacity. An unchained builder also keeps its buffer, and if ToString had handed
    // that out, the next append takes a new one.
    System_Text_StringBuilder_set_Length(receiver, 0, nullptr);
    return receiver;
}

ManagedStringHeader* System_Text_StringBuilder_ToString(Builder* receiver, const VmMethodRecord*)
{
    Checked(receiver);
    ManagedStringHeader* buffer = receiver->m_buffer;
    // Must come before the hand-out below: a builder of capacity 0 holds the shared empty string,
    // which must not be marked or written.
    if (receiver->m_length == 0)
        return corvan::vm::EmptyString();
    // A chained text is copied at each call and the chain is left in place, so two calls in a row
    // give two strings.
    if (!SingleChunk(receiver))
    {
        ManagedStringHeader* text = corvan::vm::NewStringOfLength(receiver->m_length);
        CopyOut(receiver, 0, receiver->m_length, text->chars);
        return text;
    }
    // Nothing has changed since the last hand-out, so the same string is returned again. The
    // lengths differ if the text was cut in the meantime, and then a copy is made at the end.
    if (receiver->m_shared && buffer->length == receiver->m_length)
        return buffer;
    // With capacity 16, a text of 8 units is handed out and one of 7 is copied, which keeps a
    // short string from holding on to a mostly empty block.
    if (!receiver->m_shared && receiver->m_length * 2 >= receiver->m_capacity)
    {
        // The buffer becomes the result: its length is cut to the text (the block keeps its size) and the builder
        // copies it before it writes again.
        buffer->length = receiver->m_length;
        // Puts the terminating zero at the new end, where the buffer may still hold units left
        // from an earlier, longer text.
        buffer->chars[receiver->m_length] = 0;
        receiver->m_shared = true;
        return buffer;
    }
    // Reached by a text that fills less than half of its buffer, and by one that was cut after its
    // buffer had been handed out. The builder keeps its buffer in both cases.
    return NewString({Units(receiver), receiver->m_length});
}
ManagedStringHeader* System_Text_StringBuilder_ToString_Int32_Int32(Builder* receiver, int32_t startIndex, int32_t length,
                                                                    const VmMethodRecord*)
{
    Checked(receiver);
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (startIndex > receiver->m_length)
        RaiseArgumentOutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    if (length < 0)
        RaiseArgumentOutOfRange("length", "Length cannot be less than zero.");
    // Both values are non-negative here, so the subtraction cannot overflow as startIndex + length
    // could.
    if (startIndex > receiver->m_length - length)
        RaiseArgumentOutOfRange("length", "Index and length must refer to a location within the string.");
    if (length == 0)
        return corvan::vm::EmptyString();
    ManagedStringHeader* text = corvan::vm::NewStringOfLength(length);
    // Copies even when the range is the whole text, so this overload does not mark the buffer as
    // shared and later appends can go on in it.
    CopyOut(receiver, startIndex, length, text->chars);
    return text;
}
