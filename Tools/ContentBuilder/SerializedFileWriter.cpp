/*
 * Collects types, objects, script types and external references in memory and lays them out as one
 * serialized file in a chosen format version and byte order. AddObject runs an object's transfer
 * routine, swaps the bytes for big-endian files along the type's tree and hands them to
 * AddObjectData, which packs them into one shared buffer. WriteToMemory then sorts the objects,
 * places their data and has WriteMetadata describe them; WriteToFile stores the result. Objects
 * and hashes name a type by index, so the type has to be added first.
 */
#include "Tools/ContentBuilder/SerializedFileWriter.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/StreamWriteTransfer.h"

namespace
{
constexpr MemoryLabel kWriterLabel = kMemSerialization;
// The describer every writer asks (writing is single-threaded).
const ObjectTypeDescriber* s_Describer = nullptr;
constexpr uint32_t kHeaderSize = 20;
constexpr int32_t kScriptBehaviourClassID = 114;

// Appends values in one byte order; alignment counts from the first byte appended.
class ByteSink
{
public:
    ByteSink(dynamic_array<uint8_t>& out, bool bigEndian) : m_Out(out), m_Start(out.size()), m_BigEndian(bigEndian) {}

    template<class T>
    void Put(T value)
    {
        // Single bytes have no order to change, so the swap is compiled for wider types alone.
        if constexpr (sizeof(T) > 1)
            if (m_BigEndian)
                SwapValueBytes(value);
        PutBytes(&value, sizeof(T));
    }
    void PutWords(const uint32_t (&words)[4])
    {
        for (uint32_t word : words)
            Put(word);
    }
    // The terminating zero is stored too: "abc" takes four bytes, an empty string one.
    void PutString(const core::string& text) { PutBytes(text.c_str(), text.size() + 1); }
    void PutBytes(const void* data, size_t count)
    {
        size_t at = m_Out.size();
        m_Out.resize_uninitialized(at + count);
        if (count != 0)
            memcpy(m_Out.data() + at, data, count);
    }
    // Pads with zeros to a multiple of four. The distance comes from the buffer's size, so bytes
    // that a type tree's WriteStored appends directly to the same buffer are counted as well.
    void Align()
    {
        while ((m_Out.size() - m_Start) % 4 != 0)
            m_Out.push_back(0);
    }

private:
    dynamic_array<uint8_t>& m_Out;
    size_t m_Start;
    bool m_BigEndian;
};

// Shifts rather than copies memory, so the result does not depend on the host's byte order: 20
// becomes 00 00 00 14.
void PutBigEndian32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// Walks the tree and the data together: position moves past each value as it is swapped, and false
// means the two disagree. Bytes before the point of failure are already swapped by then, so the
// caller must discard the buffer.
bool SwapNode(TypeTreeNodeRef node, uint8_t* data, size_t size, size_t& position, int depth)
{
    // The root has depth 0, so 65 nested levels pass and a deeper tree is refused before it can
    // exhaust the stack.
    if (depth > 64)
        return false;
    const TypeTreeNode& info = node.Node();
    TypeTreeNodeRef child = node.FirstChild();
    if (info.m_IsArray)
    {
        // An array node's first child describes its count and the second its element; the element
        // node is reused for every item.
        TypeTreeNodeRef element = child.IsNull() ? TypeTreeNodeRef() : child.NextSibling();
        if (element.IsNull() || size - position < 4 || position > size)
            return false;
        int32_t count;
        memcpy(&count, data + position, 4);
        // The count is needed in its original order for the loop below, so the swapped copy goes
        // to the buffer while count keeps the readable value.
        uint32_t swapped = SwapBytes32(static_cast<uint32_t>(count));
        memcpy(data + position, &swapped, 4);
        position += 4;
        // A count above the remaining bytes is refused before looping: with 10 bytes left, a count
        // of 11 fails here.
        if (count < 0 || static_cast<size_t>(count) > size - position)
            return false;
        for (int32_t i = 0; i < count; ++i)
            if (!SwapNode(element, data, size, position, depth + 1))
                return false;
    }
    else if (child.IsNull())
    {
        if (info.m_ByteSize < 0 || static_cast<size_t>(info.m_ByteSize) > size - position)
            return false;
        uint8_t* at = data + position;
        // Leaves of other sizes, such as single bytes, are stepped over unchanged.
        if (info.m_ByteSize == 2 || info.m_ByteSize == 4 || info.m_ByteSize == 8)
            std::reverse(at, at + info.m_ByteSize);
        position += static_cast<size_t>(info.m_ByteSize);
    }
    else
    {
        for (; !child.IsNull(); child = child.NextSibling())
            if (!SwapNode(child, data, size, position, depth + 1))
                return false;
    }
    // Alignment counts from the start of the stream: position 5 moves to 8. The clamp accepts a
    // stream that ends without its padding, so with size 10 position 9 moves to 10 and not 12.
    if (info.m_MetaFlag & kTransferMetaAlignBytes)
        position = std::min(size, (position + 3) & ~size_t(3));
    return true;
}
}

// Leftover bytes count as a failure too, because they show that the tree describes less than was
// written.
bool SwapStreamToOtherByteOrder(TypeTreeNodeRef root, uint8_t* data, size_t size)
{
    size_t position = 0;
    return SwapNode(root, data, size, position, 0) && position == size;
}

// Versions below 13 have no metadata flag that says whether trees follow, so trees are forced on
// for them whatever the caller asks.
SerializedFileWriter::SerializedFileWriter(uint32_t formatVersion, bool bigEndian, bool writeTypeTrees)
    : m_Version(formatVersion), m_BigEndian(bigEndian), m_WriteTypeTrees(writeTypeTrees || formatVersion < 13), m_TargetPlatform(9),
      m_EngineVersion("2017.1.1f1", kWriterLabel), m_UserInformation(kWriterLabel), m_Types(kWriterLabel), m_Objects(kWriterLabel),
      m_Data(kWriterLabel), m_ScriptTypes(kWriterLabel), m_Externals(kWriterLabel)
{
}

SerializedFileWriter::~SerializedFileWriter()
{
    for (TypeEntry& type : m_Types)
        if (type.tree != nullptr)
            VELMO_DELETE(type.tree, kWriterLabel);
}

uint32_t SerializedFileWriter::AddType(int32_t classID, const TypeTree* tree, bool stripped, int16_t scriptTypeIndex)
{
    // Zeroing the entry leaves both hashes at zero until they are set and record at null, so
    // AddTypeForObject does not match a non-null key to an entry added directly.
    TypeEntry entry;
    memset(&entry, 0, sizeof(entry));
    entry.classID = classID;
    entry.stripped = stripped;
    entry.scriptTypeIndex = scriptTypeIndex;
    entry.tree = tree != nullptr ? VELMO_NEW(TypeTree, kWriterLabel)(*tree) : nullptr;
    m_Types.push_back(entry);
    return static_cast<uint32_t>(m_Types.size() - 1);
}

const ObjectTypeDescriber* SetObjectTypeDescriber(const ObjectTypeDescriber* describer)
{
    // Handing back the previous pointer lets a caller restore it afterwards. The describer itself
    // is not copied and must outlive its installation.
    const ObjectTypeDescriber* previous = s_Describer;
    s_Describer = describer;
    return previous;
}

uint32_t SerializedFileWriter::AddTypeForObject(Object& object)
{
    const TypeRecord* record = object.GetTypeRecord();
    // A describer's key takes precedence over the class record. Two script objects of one native
    // class with different keys therefore get two entries, both with the native class ID.
    const void* described = s_Describer != nullptr ? s_Describer->key(object) : nullptr;
    const void* key = described != nullptr ? described : record;
    for (size_t i = 0; i < m_Types.size(); ++i)
        if (m_Types[i].record == key)
            return static_cast<uint32_t>(i);
    TypeTree tree(kWriterLabel);
    if (described != nullptr)
        s_Describer->tree(object, tree);
    else
        GenerateTypeTree(object, tree, 0);
    uint32_t index = AddType(record->classID, &tree);
    // Recorded after the entry exists, so that the next object with the same key finds it in the
    // loop above instead of generating another tree.
    m_Types[index].record = key;
    return index;
}

void SerializedFileWriter::SetTypeHash(uint32_t typeIndex, const uint32_t (&hash)[4])
{
    // The parameter is a reference to an array, so sizeof gives the full 16 bytes and not a
    // pointer's size. The index is not checked.
    memcpy(m_Types[typeIndex].typeHash, hash, sizeof(hash));
}

void SerializedFileWriter::SetScriptIdentityHash(uint32_t typeIndex, const uint32_t (&hash)[4])
{
    memcpy(m_Types[typeIndex].scriptIdentityHash, hash, sizeof(hash));
}

void SerializedFileWriter::AddObjectData(int64_t localIdentifier, uint32_t typeIndex, const uint8_t* data, size_t size, int32_t objectClassID)
{
    // The start is kept as an offset because m_Data may move when it grows. Objects are packed
    // without gaps here: after one of 10 bytes the next starts at 10, and padding is added by
    // WriteToMemory.
    ObjectEntry entry = {localIdentifier, typeIndex, objectClassID, m_Data.size(), size};
    size_t at = m_Data.size();
    m_Data.resize_uninitialized(at + size);
    if (size != 0)
        memcpy(m_Data.data() + at, data, size);
    m_Objects.push_back(entry);
}

bool SerializedFileWriter::AddObject(int64_t localIdentifier, Object& object, uint32_t transferFlags)
{
    // The type entry comes first because the swap below needs its tree. It stays in the table even
    // when the object's data then fail.
    uint32_t typeIndex = AddTypeForObject(object);
    dynamic_array<uint8_t> bytes(kWriterLabel);
    MemoryCacheWriter writer(bytes);
    if (WriteObjectToCache(object, writer, transferFlags) < 0)
    {
        VELMO_LOG_ERROR("Error while writing serialized data.");
        return false;
    }
    // The transfer writes little-endian bytes, so big-endian files need this pass. It works on the
    // local buffer, and a failure leaves m_Data and m_Objects untouched.
    if (m_BigEndian && !SwapStreamToOtherByteOrder(m_Types[typeIndex].tree->Root(), bytes.data(), bytes.size()))
    {
        VELMO_LOG_ERROR_FORMAT("The data of class '%s' cannot be written in big-endian order.", object.GetTypeRecord()->className);
        return false;
    }
    AddObjectData(localIdentifier, typeIndex, bytes.data(), bytes.size());
    return true;
}

void SerializedFileWriter::AddScriptType(int32_t localFileIndex, int64_t localIdentifier)
{
    m_ScriptTypes.push_back({localFileIndex, localIdentifier});
}

void SerializedFileWriter::AddExternalReference(const char* path, const uint32_t (&guid)[4], int32_t type, const char* ignoredText)
{
    External& external = m_Externals.emplace_back();
    external.ignored = ignoredText;
    external.path = path;
    memcpy(external.guid, guid, sizeof(guid));
    external.type = type;
}

// Writes the tables in the order the format version prescribes. The length must not depend on the
// values in starts, because WriteToMemory calls this twice and puts the second result in the space
// measured by the first.
void SerializedFileWriter::WriteMetadata(dynamic_array<uint8_t>& out, const dynamic_array<ObjectEntry>& objects,
                                         const dynamic_array<uint32_t>& starts) const
{
    const uint32_t v = m_Version;
    ByteSink sink(out, m_BigEndian);
    if (v >= 7)
        sink.PutString(m_EngineVersion);
    if (v >= 8)
        sink.Put<uint32_t>(m_TargetPlatform);
    if (v >= 13)
        sink.Put<uint8_t>(m_WriteTypeTrees ? 1 : 0);
    sink.Put<int32_t>(static_cast<int32_t>(m_Types.size()));
    for (const TypeEntry& type : m_Types)
    {
        sink.Put<int32_t>(type.classID);
        if (v >= 16)
            sink.Put<uint8_t>(type.stripped ? 1 : 0);
        if (v >= 17)
            sink.Put<int16_t>(type.scriptTypeIndex);
        if (v >= 13)
        {
            // Before version 16 any negative class ID marks a script type; from 16 on just -1 and
            // 114 do. Class ID -5 thus stores two hashes, 32 bytes, in version 15 and one in
            // version 16.
            bool script = type.classID == -1 || type.classID == kScriptBehaviourClassID || (v < 16 && type.classID < 0);
            if (script)
                sink.PutWords(type.scriptIdentityHash);
            sink.PutWords(type.typeHash);
        }
        if (m_WriteTypeTrees)
            type.tree->WriteStored(out, static_cast<int32_t>(v), m_BigEndian);
    }
    if (v >= 7 && v <= 13)
        sink.Put<uint32_t>(0);
    sink.Put<int32_t>(static_cast<int32_t>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const ObjectEntry& object = objects[i];
        const TypeEntry& type = m_Types[object.typeIndex];
        if (v >= 14)
        {
            // Needed because a version 16 record takes 23 bytes (8 + 4 + 4 + 4 + 2 + 1), which
            // leaves the next identifier one byte short of alignment.
            sink.Align();
            sink.Put<int64_t>(object.localIdentifier);
        }
        else
            sink.Put<int32_t>(static_cast<int32_t>(object.localIdentifier));
        // Starts run parallel to the sorted objects, so both arrays must have the same order and
        // length.
        sink.Put<uint32_t>(starts[i]);
        sink.Put<uint32_t>(static_cast<uint32_t>(object.dataSize));
        sink.Put<int32_t>(v >= 16 ? static_cast<int32_t>(object.typeIndex) : type.classID);
        if (v < 16)
        {
            // An explicit class ID wins. Without one, a script entry with class ID -3 records 114,
            // while the 32-bit field above keeps the -3.
            int32_t classID = object.objectClassID != -1 ? object.objectClassID : (type.classID < 0 ? kScriptBehaviourClassID : type.classID);
            sink.Put<int16_t>(static_cast<int16_t>(classID));
        }
        // These two zero bytes stand where versions 11 to 16 put the script type index.
        if (v < 11)
            sink.Put<uint16_t>(0);
        if (v >= 11 && v <= 16)
            sink.Put<int16_t>(type.scriptTypeIndex);
        if (v == 15 || v == 16)
            sink.Put<uint8_t>(type.stripped ? 1 : 0);
    }
    if (v >= 11)
    {
        sink.Put<int32_t>(static_cast<int32_t>(m_ScriptTypes.size()));
        for (const ScriptType& script : m_ScriptTypes)
        {
            sink.Put<int32_t>(script.localFileIndex);
            if (v >= 14)
            {
                sink.Align();
                sink.Put<int64_t>(script.localIdentifier);
            }
            else
                sink.Put<int32_t>(static_cast<int32_t>(script.localIdentifier));
        }
    }
    sink.Put<int32_t>(static_cast<int32_t>(m_Externals.size()));
    for (const External& external : m_Externals)
    {
        if (v >= 6)
            sink.PutString(external.ignored);
        if (v >= 5)
        {
            sink.PutWords(external.guid);
            sink.Put<int32_t>(external.type);
        }
        sink.PutString(external.path);
    }
    if (v >= 5)
        sink.PutString(m_UserInformation);
}

bool SerializedFileWriter::WriteToMemory(dynamic_array<uint8_t>& out) const
{
    // Checked before out is touched, since WriteMetadata follows each tree pointer without a test.
    if (m_WriteTypeTrees)
        for (const TypeEntry& type : m_Types)
            if (type.tree == nullptr)
            {
                VELMO_LOG_ERROR_FORMAT("The type with class ID %d has no type tree to write.", type.classID);
                return false;
            }
    // Objects stand in ascending order of local identifier.
    dynamic_array<ObjectEntry> objects(m_Objects);
    // Sorting a copy keeps this method const and repeatable; the stable sort leaves objects with
    // equal identifiers in the order they were added.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ObjectEntry& a, const ObjectEntry& b) { return a.localIdentifier < b.localIdentifier; });
    dynamic_array<uint32_t> starts(kWriterLabel);
    // Emptied first so that the whole header is filled with zeros, even when the caller passes a
    // used buffer.
    out.resize_uninitialized(0);
    out.resize_initialized(kHeaderSize, 0);

    auto layOutObjects = [&](size_t dataOffset) {
        starts.resize_uninitialized(0);
        for (const ObjectEntry& object : objects)
        {
            // Each object starts on a multiple of 8 from the data offset: after 10 bytes at 0, six
            // zeros follow and the next start is 16.
            while ((out.size() - dataOffset) % 8 != 0)
                out.push_back(0);
            starts.push_back(static_cast<uint32_t>(out.size() - dataOffset));
            size_t at = out.size();
            out.resize_uninitialized(at + object.dataSize);
            if (object.dataSize != 0)
                memcpy(out.data() + at, m_Data.data() + object.dataStart, object.dataSize);
        }
    };

    uint64_t metadataSize;
    uint64_t dataOffset;
    if (m_Version >= 9)
    {
        // Object starts do not depend on the metadata's content, only on the data offset, so the
        // metadata is written with provisional starts first to learn its size.
        dynamic_array<uint32_t> provisional(kWriterLabel);
        provisional.resize_initialized(objects.size(), 0);
        dynamic_array<uint8_t> metadata(kWriterLabel);
        WriteMetadata(metadata, objects, provisional);
        metadataSize = metadata.size();
        // Rounds up to 16: 100 bytes of metadata end at 120, so the data start at 128.
        dataOffset = (kHeaderSize + metadataSize + 15) & ~uint64_t(15);
        out.resize_initialized(static_cast<size_t>(dataOffset), 0);
        layOutObjects(static_cast<size_t>(dataOffset));
        metadata.resize_uninitialized(0);
        WriteMetadata(metadata, objects, starts);
        memcpy(out.data() + kHeaderSize, metadata.data(), metadata.size());
        out[16] = m_BigEndian ? 1 : 0;
    }
    else
    {
        // Data offset 0: object starts count from the start of the file, after the header.
        dataOffset = 0;
        layOutObjects(0);
        out.push_back(m_BigEndian ? 1 : 0);
        size_t before = out.size();
        WriteMetadata(out, objects, starts);
        // The byte order flag was pushed before the measurement, so it is added here. A reader can
        // then find the flag by counting metadataSize back from the end of the file.
        metadataSize = out.size() - before + 1;
    }
    // Each start and size inside the file is below the total, so this one check also covers the
    // 32-bit casts made earlier.
    if (out.size() >= 0xFFFFFFFFull)
    {
        VELMO_LOG_ERROR("The serialized file is too large to be written.");
        return false;
    }
    // The header words are big-endian in both modes, so they can be read before the byte order
    // flag is known.
    PutBigEndian32(out.data(), static_cast<uint32_t>(metadataSize));
    PutBigEndian32(out.data() + 4, static_cast<uint32_t>(out.size()));
    PutBigEndian32(out.data() + 8, m_Version);
    PutBigEndian32(out.data() + 12, static_cast<uint32_t>(dataOffset));
    return true;
}

bool SerializedFileWriter::WriteToFile(const char* path) const
{
    dynamic_array<uint8_t> bytes(kWriterLabel);
    if (!WriteToMemory(bytes))
        return false;
    // Opened after the bytes are complete, so a failed build does not truncate an existing file.
    FILE* file = fopen(path, "wb");
    bool written = file != nullptr && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk as late as the close, so its failure counts as a failed
    // write.
    if (file != nullptr && fclose(file) != 0)
        written = false;
    if (!written)
        VELMO_LOG_ERROR_FORMAT("Could not write the serialized file '%s'.", path);
    return written;
}
