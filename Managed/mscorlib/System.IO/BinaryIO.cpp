// Method bodies of System.IO.BinaryWriter and System.IO.BinaryReader: little-endian numbers, a boolean as one byte,
// texts as UTF-8 behind their byte count in 7-bit groups (least significant first, high bit on all but the last).
#include "Managed/mscorlib/System.IO/StreamSupport.h"

#include <cstring>
#include <string>

using corvan::classlib::io::BytesOf;
using corvan::classlib::io::RaiseEndOfStream;
using corvan::classlib::io::RaiseIO;

namespace
{
// Must cover the largest item that passes through the scratch: 8 bytes for a double and at most 5
// for a 7-bit encoded number. WriteScratch and ReadScratch do not check their count against it.
constexpr int32_t kScratchSize = 16;

// Every write reaches the stream through here. The constructor refuses a null stream, so a null
// field means that Dispose has run.
System_IO_Stream* StreamOf(System_IO_BinaryWriter* writer)
{
    System_IO_Stream* stream = corvan::vm::CodegenNullCheck(writer)->m_Stream;
    if (stream == nullptr)
        corvan::classlib::RaiseInvalidOperation("Cannot write to a closed BinaryWriter.");
    return stream;
}

// The reader's counterpart, with the same meaning of a null stream.
System_IO_Stream* StreamOf(System_IO_BinaryReader* reader)
{
    System_IO_Stream* stream = corvan::vm::CodegenNullCheck(reader)->m_Stream;
    if (stream == nullptr)
        corvan::classlib::RaiseInvalidOperation("Cannot read from a closed BinaryReader.");
    return stream;
}

// Stream writes take a managed array, so the raw bytes are copied into the writer's reusable
// scratch first. This spares an allocation per number, and the next small write overwrites the
// contents.
void WriteScratch(System_IO_BinaryWriter* writer, const void* bytes, int32_t count)
{
    System_IO_Stream* stream = StreamOf(writer);
    std::memcpy(BytesOf(writer->m_Scratch), bytes, static_cast<size_t>(count));
    System_IO_Stream_Write_Virtual(stream, writer->m_Scratch, 0, count);
}

// Fills the scratch with exactly `count` bytes or raises the end-of-stream error.
const uint8_t* ReadScratch(System_IO_BinaryReader* reader, int32_t count, VmClassRecord* endOfStreamClass)
{
    System_IO_Stream* stream = StreamOf(reader);
    int32_t got = 0;
    // A stream may return fewer bytes than asked for. For a double that arrives as 3 and then 5
    // bytes, the second read starts at offset 3 and asks for 5.
    while (got < count)
    {
        const int32_t step = System_IO_Stream_Read_Virtual(stream, reader->m_Scratch, got, count - got);
        // No progress means the stream has ended. Without this exit the loop would never finish on
        // a truncated stream.
        if (step <= 0)
            RaiseEndOfStream(endOfStreamClass);
        got += step;
    }
    // Points into the reader's own scratch, so the caller must copy the bytes out before the next
    // read.
    return BytesOf(reader->m_Scratch);
}

// Appends one code point in the shortest UTF-8 form. U+20AC takes the three-byte branch and gives
// E2 82 AC. Surrogate values are not filtered here; ToUtf8 replaces or combines them beforehand.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A lone surrogate becomes the replacement character, as the UTF-8 encoder does.
std::string ToUtf8(const ManagedStringHeader* text)
{
    std::string out;
    // A lower bound only: each UTF-16 unit yields at least one byte on average only for plain
    // ASCII, and the string grows when text needs more.
    out.reserve(static_cast<size_t>(text->length));
    for (int32_t i = 0; i < text->length; ++i)
    {
        const uint32_t unit = text->chars[i];
        // The test for a following unit comes before it is read, so a high surrogate at the very
        // end counts as a lone one.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text->length && text->chars[i + 1] >= 0xDC00 && text->chars[i + 1] <= 0xDFFF)
        {
            // Joins the two halves: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // extra step below then skips the low half.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text->chars[i + 1] - 0xDC00u));
            ++i;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            AppendUtf8(out, 0xFFFD);
        else
            AppendUtf8(out, unit);
    }
    return out;
}
} // namespace

// Malformed sequences (bad lead, missing or bad continuation, overlong, surrogate or out-of-range values) give one
// replacement character per maximal bad part; with `surrogates` kept, a surrogate's own three bytes give it back.
std::u16string corvan::classlib::io::FromUtf8(const uint8_t* bytes, size_t count, Utf8Surrogates surrogates)
{
    std::u16string out;
    // Enough for any input, since each UTF-16 unit produced uses up at least one byte.
    out.reserve(count);
    size_t i = 0;
    while (i < count)
    {
        const uint8_t lead = bytes[i];
        if (lead < 0x80)
        {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        // The lead byte fixes how many continuation bytes follow, and `least` is the smallest
        // value that length may encode. C0 80 decodes to 0, below 0x80, and is therefore refused
        // as overlong.
        int extra = 0;
        uint32_t code = 0, least = 0;
        if ((lead & 0xE0) == 0xC0) { extra = 1; code = lead & 0x1F; least = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { extra = 2; code = lead & 0x0F; least = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { extra = 3; code = lead & 0x07; least = 0x10000; }
        else
        {
            // A stray continuation byte, or a lead of F8 and above, costs one replacement
            // character and one byte.
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // Stops at the first byte that is not a continuation and leaves it for the next round. In
        // E2 82 41 the first two bytes become one replacement character and 41 is still read as A.
        size_t j = i + 1;
        while (j < count && j <= i + static_cast<size_t>(extra) && (bytes[j] & 0xC0) == 0x80)
            code = (code << 6) | (bytes[j++] & 0x3F);
        const bool whole = j == i + 1 + static_cast<size_t>(extra) && code >= least && code <= 0x10FFFF;
        // With Keep, the bytes ED A0 80 give back the single unit D800 instead of a replacement
        // character.
        if (whole && code >= 0xD800 && code <= 0xDFFF && surrogates == Utf8Surrogates::Keep)
        {
            out += static_cast<char16_t>(code);
            i = j;
            continue;
        }
        if (!whole || (code >= 0xD800 && code <= 0xDFFF))
        {
            out += u'\uFFFD';
            // j is at least i + 1 here, so even a bad sequence moves the loop forward.
            i = j;
            continue;
        }
        if (code >= 0x10000)
        {
            // Splits a code point above the 16-bit range into a surrogate pair: 0x1F600 less
            // 0x10000 is 0xF600, which gives D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            out += static_cast<char16_t>(code);
        i = j;
    }
    return out;
}

namespace
{
// Reads until `count` bytes are in the array or the stream ends; returns the bytes read.
int32_t ReadInto(System_IO_Stream* stream, ManagedArrayHeader* bytes, int32_t count)
{
    // Loops over short reads like ReadScratch, but reports an early end through the returned
    // count, so that ReadString can raise and ReadBytes can shorten its result.
    int32_t got = 0;
    while (got < count)
    {
        const int32_t step = System_IO_Stream_Read_Virtual(stream, bytes, got, count - got);
        if (step <= 0)
            break;
        got += step;
    }
    return got;
}
} // namespace

// --- BinaryWriter ---------------------------------------------------------------------------------------------------

void System_IO_BinaryWriter_ctor(System_IO_BinaryWriter* receiver, System_IO_Stream* output, const VmMethodRecord*)
{
    if (output == nullptr)
        corvan::classlib::RaiseArgumentNull("output");
    const auto uses = System_IO_BinaryWriter_ctor_Uses();
    receiver->m_Stream = output;
    receiver->m_Scratch = corvan::vm::CodegenNewVector(uses.System_Byte_Array, kScratchSize);
}

void System_IO_BinaryWriter_Write_Byte(System_IO_BinaryWriter* receiver, uint8_t value, const VmMethodRecord*)
{
    WriteScratch(receiver, &value, 1);
}

void System_IO_BinaryWriter_Write_Boolean(System_IO_BinaryWriter* receiver, bool value, const VmMethodRecord*)
{
    const uint8_t byte = value ? 1 : 0;
    WriteScratch(receiver, &byte, 1);
}

// The engine's targets are little-endian, so a number's memory is its stored form.
void System_IO_BinaryWriter_Write_Int32(System_IO_BinaryWriter* receiver, int32_t value, const VmMethodRecord*)
{
    WriteScratch(receiver, &value, 4);
}

void System_IO_BinaryWriter_Write_Single(System_IO_BinaryWriter* receiver, float value, const VmMethodRecord*)
{
    WriteScratch(receiver, &value, 4);
}

void System_IO_BinaryWriter_Write_Double(System_IO_BinaryWriter* receiver, double value, const VmMethodRecord*)
{
    WriteScratch(receiver, &value, 8);
}

// Writes seven bits per byte, lowest first: 300 becomes AC 02. The value is treated as unsigned so
// that the shift brings in zeros; a negative number ends after five bytes, and -1 becomes FF FF FF
// FF 0F.
void System_IO_BinaryWriter_Write7BitEncodedInt(System_IO_BinaryWriter* receiver, int32_t value, const VmMethodRecord*)
{
    // 32 bits in groups of seven need at most five bytes.
    uint8_t bytes[5];
    int32_t count = 0;
    uint32_t rest = static_cast<uint32_t>(value);
    while (rest >= 0x80)
    {
        bytes[count++] = static_cast<uint8_t>(rest | 0x80);
        rest >>= 7;
    }
    bytes[count++] = static_cast<uint8_t>(rest);
    WriteScratch(receiver, bytes, count);
}

void System_IO_BinaryWriter_Write_String(System_IO_BinaryWriter* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    if (value == nullptr)
        corvan::classlib::RaiseArgumentNull("value");
    const std::string bytes = ToUtf8(value);
    // The prefix counts UTF-8 bytes, not characters: a single é is written as 2, C3, A9.
    System_IO_BinaryWriter_Write7BitEncodedInt(receiver, static_cast<int32_t>(bytes.size()), nullptr);
    // An empty string is complete with its single zero byte.
    if (bytes.empty())
        return;
    const auto uses = System_IO_BinaryWriter_Write_String_Uses();
    // The text gets an array of its own because it can be longer than the scratch.
    ManagedArrayHeader* array = corvan::vm::CodegenNewVector(uses.System_Byte_Array, static_cast<int64_t>(bytes.size()));
    std::memcpy(BytesOf(array), bytes.data(), bytes.size());
    System_IO_Stream_Write_Virtual(StreamOf(receiver), array, 0, static_cast<int32_t>(bytes.size()));
}

void System_IO_BinaryWriter_Write_Bytes(System_IO_BinaryWriter* receiver, ManagedArrayHeader* buffer, const VmMethodRecord*)
{
    if (buffer == nullptr)
        corvan::classlib::RaiseArgumentNull("buffer");
    // Writes the whole array with no length in front, so whoever reads it back must know the
    // count.
    System_IO_Stream_Write_Virtual(StreamOf(receiver), buffer, 0, static_cast<int32_t>(buffer->max_length));
}

void System_IO_BinaryWriter_Flush(System_IO_BinaryWriter* receiver, const VmMethodRecord*)
{
    System_IO_Stream_Flush_Virtual(StreamOf(receiver));
}

// Closes the stream, as the class library's writer does.
void System_IO_BinaryWriter_Dispose(System_IO_BinaryWriter* receiver, const VmMethodRecord*)
{
    System_IO_Stream* stream = corvan::vm::CodegenNullCheck(receiver)->m_Stream;
    // Cleared before the stream is disposed, so a second Dispose does nothing and later writes
    // raise the closed-writer error.
    receiver->m_Stream = nullptr;
    if (stream != nullptr)
        System_IO_Stream_Dispose_Void_Virtual(stream);
}

// --- BinaryReader ---------------------------------------------------------------------------------------------------

void System_IO_BinaryReader_ctor(System_IO_BinaryReader* receiver, System_IO_Stream* input, const VmMethodRecord*)
{
    if (input == nullptr)
        corvan::classlib::RaiseArgumentNull("input");
    const auto uses = System_IO_BinaryReader_ctor_Uses();
    receiver->m_Stream = input;
    receiver->m_Scratch = corvan::vm::CodegenNewVector(uses.System_Byte_Array, kScratchSize);
}

uint8_t System_IO_BinaryReader_ReadByte(System_IO_BinaryReader* receiver, const VmMethodRecord*)
{
    const int32_t byte = System_IO_Stream_ReadByte_Virtual(StreamOf(receiver));
    // A negative result is the stream's sign for its end, which a valid byte from 0 to 255 cannot
    // be confused with.
    if (byte < 0)
        RaiseEndOfStream(System_IO_BinaryReader_ReadByte_Uses().EndOfStreamException);
    return static_cast<uint8_t>(byte);
}

bool System_IO_BinaryReader_ReadBoolean(System_IO_BinaryReader* receiver, const VmMethodRecord*)
{
    // Any non-zero byte reads as true, although the writer stores only 0 or 1.
    return System_IO_BinaryReader_ReadByte(receiver, nullptr) != 0;
}

namespace
{
// Copies the bytes out of the scratch instead of casting the pointer, which avoids alignment and
// aliasing trouble. Number must be trivially copyable and no larger than the scratch.
template <typename Number>
Number ReadNumber(System_IO_BinaryReader* reader, VmClassRecord* endOfStreamClass)
{
    Number value{};
    std::memcpy(&value, ReadScratch(reader, sizeof(Number), endOfStreamClass), sizeof(Number));
    return value;
}
} // namespace

int32_t System_IO_BinaryReader_ReadInt32(System_IO_BinaryReader* receiver, const VmMethodRecord*)
{
    return ReadNumber<int32_t>(receiver, System_IO_BinaryReader_ReadInt32_Uses().EndOfStreamException);
}

float System_IO_BinaryReader_ReadSingle(System_IO_BinaryReader* receiver, const VmMethodRecord*)
{
    return ReadNumber<float>(receiver, System_IO_BinaryReader_ReadSingle_Uses().EndOfStreamException);
}

double System_IO_BinaryReader_ReadDouble(System_IO_BinaryReader* receiver, const VmMethodRecord*)
{
    return ReadNumber<double>(receiver, System_IO_BinaryReader_ReadDouble_Uses().EndOfStreamException);
}

int32_t System_IO_BinaryReader_Read7BitEncodedInt(System_IO_BinaryReader* receiver, const VmMethodRecord*)
{
    uint32_t value = 0;
    // Shifts of 0, 7, 14, 21 and 28 allow five bytes. AC 02 gives 0x2C + (2 << 7) = 300. If the
    // fifth byte still has its high bit set, the loop ends and the format error is raised.
    for (int shift = 0; shift < 35; shift += 7)
    {
        const uint8_t byte = System_IO_BinaryReader_ReadByte(receiver, nullptr);
        value |= static_cast<uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return static_cast<int32_t>(value);
    }
    corvan::vm::RaiseManagedException(
        corvan::vm::MakeCoreException("System", "FormatException", "Too many bytes in what should have been a 7 bit encoded Int32."));
}

int64_t System_IO_BinaryReader_get_Remaining(System_IO_BinaryReader* receiver, const VmMethodRecord*)
{
    System_IO_Stream* stream = StreamOf(receiver);
    const int64_t left = System_IO_Stream_get_Length_Virtual(stream) - System_IO_Stream_get_Position_Virtual(stream);
    // A position beyond the end of the stream counts as nothing left, not as a negative amount.
    return left < 0 ? 0 : left;
}

ManagedStringHeader* System_IO_BinaryReader_ReadString(System_IO_BinaryReader* receiver, const VmMethodRecord*)
{
    const auto uses = System_IO_BinaryReader_ReadString_Uses();
    const int32_t length = System_IO_BinaryReader_Read7BitEncodedInt(receiver, nullptr);
    // The decoded prefix can be negative, because the fifth byte reaches the sign bit.
    if (length < 0)
        RaiseIO(uses.IOException, "BinaryReader encountered an invalid string length of " + std::to_string(length) + " characters.");
    if (length == 0)
        return corvan::vm::NewStringFromUtf16(u"", 0);
    // A prefix that claims more than the stream holds is refused before the buffer is made.
    if (length > System_IO_BinaryReader_get_Remaining(receiver, nullptr))
        RaiseEndOfStream(uses.EndOfStreamException);
    ManagedArrayHeader* bytes = corvan::vm::CodegenNewVector(uses.System_Byte_Array, length);
    // The stream can still deliver less than its length promised, so the count is checked again
    // after reading.
    if (ReadInto(StreamOf(receiver), bytes, length) != length)
        RaiseEndOfStream(uses.EndOfStreamException);
    const std::u16string text = corvan::classlib::io::FromUtf8(BytesOf(bytes), static_cast<size_t>(length));
    return corvan::vm::NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size()));
}

// Returns at most `count` bytes. Reaching the end of the stream is not an error here: the array is
// shorter, or empty.
ManagedArrayHeader* System_IO_BinaryReader_ReadBytes(System_IO_BinaryReader* receiver, int32_t count, const VmMethodRecord*)
{
    if (count < 0)
        corvan::classlib::RaiseArgumentOutOfRange("count", "Non-negative number required.");
    const auto uses = System_IO_BinaryReader_ReadBytes_Uses();
    System_IO_Stream* stream = StreamOf(receiver);
    const int64_t left = System_IO_BinaryReader_get_Remaining(receiver, nullptr);
    // Limits the allocation to what the stream has left: a count of 100 with 10 bytes left makes
    // an array of 10. The cast cannot overflow, since `left` is used only when below an int32
    // count.
    const int32_t room = left < count ? static_cast<int32_t>(left) : count;
    ManagedArrayHeader* bytes = corvan::vm::CodegenNewVector(uses.System_Byte_Array, room);
    const int32_t got = ReadInto(stream, bytes, room);
    if (got == room)
        return bytes;
    // The stream gave fewer bytes than it announced, so they are copied to an array of exact size;
    // otherwise the caller would take the unfilled tail for data.
    ManagedArrayHeader* read = corvan::vm::CodegenNewVector(uses.System_Byte_Array, got);
    std::memcpy(BytesOf(read), BytesOf(bytes), static_cast<size_t>(got));
    return read;
}

void System_IO_BinaryReader_Dispose(System_IO_BinaryReader* receiver, const VmMethodRecord*)
{
    System_IO_Stream* stream = corvan::vm::CodegenNullCheck(receiver)->m_Stream;
    // As in the writer, clearing the field first makes a second Dispose harmless and later reads
    // raise.
    receiver->m_Stream = nullptr;
    if (stream != nullptr)
        System_IO_Stream_Dispose_Void_Virtual(stream);
}
