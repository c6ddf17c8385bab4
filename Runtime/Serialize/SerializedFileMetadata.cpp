// The metadata block of a serialized file: type table, object table, script types, external
// references and user information, for every format version the reader accepts. Every read is
// bounded by the block, so a cut or corrupted block is refused without reading outside it.
#include <cstring>
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/OpenHashTable.h"
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
constexpr int32_t kScriptBehaviourClassID = 114;
constexpr int64_t kBuiltinScriptLocalIdentifier = 12000;
const char kExpectedEngineVersion[] = "2017.1.1f1";
const char kDefaultResourcesPath[] = "library/velmo default resources";

// Bounded reader over one block, keeping m_Start <= m_Position <= m_End. A Read, Skip or
// ReadString that does not fit answers false and leaves the position where it was, while ReadWords
// may stop after some of its words. kSwap is fixed at compile time, so the byte order costs no
// test per field.
template<bool kSwap>
class MetadataCursor
{
public:
    MetadataCursor(const uint8_t* start, size_t length) : m_Start(start), m_Position(start), m_End(start + length) {}

    template<class T>
    bool Read(T& value)
    {
        // The size is compared with the bytes left rather than by moving the pointer first, so no
        // pointer past the end is ever formed. The copy goes through memcpy because fields may lie
        // at unaligned addresses.
        if (static_cast<size_t>(m_End - m_Position) < sizeof(T))
            return false;
        memcpy(&value, m_Position, sizeof(T));
        m_Position += sizeof(T);
        if constexpr (kSwap && sizeof(T) > 1)
            SwapValueBytes(value);
        return true;
    }
    bool ReadWords(uint32_t (&words)[4])
    {
        for (uint32_t& word : words)
            if (!Read(word))
                return false;
        return true;
    }
    // A NUL-ended text; false when no NUL lies inside the block.
    bool ReadString(const char*& text, size_t& length)
    {
        if (m_Position == m_End)
            return false;
        const void* nul = memchr(m_Position, 0, static_cast<size_t>(m_End - m_Position));
        if (nul == nullptr)
            return false;
        // The text points into the block and is not copied, so it is usable only while the buffer
        // lives; the length leaves out the NUL, but the position moves past it.
        text = reinterpret_cast<const char*>(m_Position);
        length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - m_Position);
        m_Position += length + 1;
        return true;
    }
    bool Skip(size_t count)
    {
        if (static_cast<size_t>(m_End - m_Position) < count)
            return false;
        m_Position += count;
        return true;
    }
    // Padding is counted from the start of the block, not from the memory address: at offset 6 it
    // skips (4 - 2) % 4 = 2 bytes, at offset 8 it skips (4 - 0) % 4 = 0. It fails when the padding
    // itself is cut off.
    bool Align() { return Skip((4 - static_cast<size_t>(m_Position - m_Start) % 4) % 4); }
    // A stored count that the rest of the block could hold at minBytes per element.
    bool ReadCount(int32_t& count, size_t minBytes)
    {
        // Dividing the rest avoids the overflow that count * minBytes could have. With 40 bytes
        // left after the count and minBytes 16, a count of 2 passes and 3 is refused. Callers
        // reserve memory by this count, so a corrupt one cannot ask for more than the block's
        // length justifies.
        return Read(count) && count >= 0 && static_cast<size_t>(count) <= Remaining() / minBytes;
    }
    size_t Remaining() const { return static_cast<size_t>(m_End - m_Position); }
    // Hands out the position itself, so that TypeTree::ReadStored can be given its address and the
    // cursor goes on from wherever that leaves it.
    const uint8_t*& Position() { return m_Position; }
    const uint8_t* End() const { return m_End; }

private:
    const uint8_t* m_Start;
    const uint8_t* m_Position;
    const uint8_t* m_End;
};

bool IsZeroHash(const uint32_t (&hash)[4])
{
    return (hash[0] | hash[1] | hash[2] | hash[3]) == 0;
}

// Null stands for "no class" and is given for every negative ID. An ID the registry does not know
// is passed to FindOrAddPlaceholder, so an unknown class alone does not refuse the file.
const TypeRecord* RecordForClassID(int32_t classID)
{
    if (classID < 0)
        return nullptr;
    if (const TypeRecord* record = FindTypeByClassID(classID))
        return record;
    return FindOrAddPlaceholder(classID);
}

// Accepts the exact version text, or any text whose part after its first line feed is exactly "2":
// "x\n2" passes, "x\n25" and "x\n2\n" do not.
bool EngineVersionIsAccepted(const core::string& version)
{
    if (strcmp(version.c_str(), kExpectedEngineVersion) == 0)
        return true;
    const char* lineFeed = strchr(version.c_str(), '\n');
    return lineFeed != nullptr && strcmp(lineFeed + 1, "2") == 0;
}

// What the object table of files before version 17 records per object before it is resolved.
struct OldObjectFields
{
    // One of these is kept per object, at the same index as its entry in m_Objects, until the type
    // table has been adjusted.
    int16_t classID;
    int16_t scriptTypeIndex;
    uint8_t stripped;
};
}

// Keeps find-or-add and the object moves near constant time however large the tables are: the
// lowest index that ever held each (class, stripped, script index), checked on use, and a memo of
// the moves made so that objects moving alike share one new entry.
struct SerializedFile::TypeLookup
{
    explicit TypeLookup(MemoryLabel label) : firstByKey(0, label), moves(0, label)
    {
        // Key() fills bits 0 to 48 only, so all ones can never be a real key and is free to mark
        // empty slots.
        firstByKey.set_empty_key(~uint64_t(0));
        moves.set_empty_key(~uint64_t(0));
    }
    static uint64_t Key(int32_t classID, bool stripped, int16_t scriptTypeIndex)
    {
        // Script index in bits 0 to 15, stripped flag in bit 16, class ID from bit 17. Class 114,
        // not stripped, script -1 gives 114 * 131072 + 65535 = 15007743. The unsigned casts
        // matter: a sign-extended -1 would overwrite the fields above it.
        return (uint64_t(uint32_t(classID)) << 17) | (uint64_t(stripped) << 16) | uint16_t(scriptTypeIndex);
    }
    static uint64_t Key(const SerializedType& type) { return Key(type.classID, type.isStripped, type.scriptTypeIndex); }
    void Note(const dynamic_array<SerializedType>& types, uint32_t index)
    {
        // Must be called again whenever an entry's class, stripped flag or script index changes.
        // The note under its former key stays behind, which is why FindOrAddType checks a hit
        // against the entry itself.
        uint64_t key = Key(types[index]);
        auto found = firstByKey.find(key);
        if (found == firstByKey.end() || found->second > index)
            firstByKey[key] = index;
    }
    // The move memo: 0xFFFFFFFF when this move was not made yet.
    uint32_t FindMove(uint64_t key) const
    {
        auto found = moves.find(key);
        return found == moves.end() ? 0xFFFFFFFFu : found->second;
    }

    open_hash_map<uint64_t, uint32_t> firstByKey;
    open_hash_map<uint64_t, uint32_t> moves;
};

// An existing entry is reused only when there is no source or the source already has the wanted
// class. A change of class always adds an entry, so callers that change classes must ask the move
// memo first, or every object would get an entry of its own. Adding can move m_Types in memory:
// references into it must not be used after the call.
uint32_t SerializedFile::FindOrAddType(int32_t classID, bool stripped, int16_t scriptTypeIndex, int32_t source, TypeLookup& lookup)
{
    if (source < 0 || m_Types[source].classID == classID)
    {
        uint64_t key = TypeLookup::Key(classID, stripped, scriptTypeIndex);
        auto found = lookup.firstByKey.find(key);
        if (found != lookup.firstByKey.end())
        {
            if (TypeLookup::Key(m_Types[found->second]) == key)
                return found->second;
            // The noted entry changed since; the first current holder is searched once.
            for (size_t i = 0; i < m_Types.size(); ++i)
                if (TypeLookup::Key(m_Types[i]) == key)
                {
                    found->second = static_cast<uint32_t>(i);
                    return static_cast<uint32_t>(i);
                }
        }
    }
    SerializedType added;
    // Zeroing also sets the members not assigned below: the script identity hash stays zero even
    // when the source has one, and the plain read starts as kPlainReadUndecided with no plan.
    memset(&added, 0, sizeof(added));
    added.type = RecordForClassID(classID);
    added.classID = classID;
    added.isStripped = stripped;
    added.compareBeforeReading = true;
    added.scriptTypeIndex = scriptTypeIndex;
    added.tree = nullptr;
    added.comparison = kTypeComparisonUnknown;
    // Hash and tree are passed on together or not at all. Files before version 13 store no hashes,
    // so entries derived in them have no tree.
    if (source >= 0 && !IsZeroHash(m_Types[source].typeHash))
    {
        const SerializedType& from = m_Types[source];
        memcpy(added.typeHash, from.typeHash, sizeof(added.typeHash));
        added.tree = from.tree;
        // The tree stays owned by the entry that read it; a second owner would mean freeing it
        // twice.
        added.ownsTree = false;
    }
    m_Types.push_back(added);
    uint32_t index = static_cast<uint32_t>(m_Types.size() - 1);
    // If an outdated lower index is still noted under this key, Note leaves it in place; the next
    // lookup then finds the mismatch, scans the table and corrects the note.
    lookup.Note(m_Types, index);
    return index;
}

bool SerializedFile::ReadMetadataLittleEndian(uint32_t version, uint32_t dataOffset, const uint8_t* buffer, size_t length, uint64_t dataLimit)
{
    return ReadMetadata<false>(version, dataOffset, buffer, length, dataLimit);
}

bool SerializedFile::ReadMetadataBigEndian(uint32_t version, uint32_t dataOffset, const uint8_t* buffer, size_t length, uint64_t dataLimit)
{
    return ReadMetadata<true>(version, dataOffset, buffer, length, dataLimit);
}

// Reads the sections strictly in stored order, since each one starts where the previous ended. The
// version decides which fields exist, so a wrong version test shifts everything after it. A false
// answer leaves the members as far as they were filled; nothing is rolled back here.
template<bool kSwap>
bool SerializedFile::ReadMetadata(uint32_t version, uint32_t dataOffset, const uint8_t* buffer, size_t length, uint64_t dataLimit)
{
    MetadataCursor<kSwap> cursor(buffer, length);
    const char* text;
    size_t textLength;

    if (version >= 7)
    {
        if (!cursor.ReadString(text, textLength))
            return false;
        m_EngineVersion.assign(text, textLength);
    }
    if (version >= 8)
    {
        uint32_t platform;
        if (!cursor.Read(platform))
            return false;
        m_TargetPlatform = static_cast<int32_t>(platform);
        if (platform != kSerializedFileTargetPlatform)
        {
            VELMO_LOG_ERROR_FORMAT(
                "The file can not be loaded because it was created for another build target that is not compatible with this platform.\nPlease "
                "make sure to build AssetBundles using the build target platform that it is used by.\nFile's Build target is: %d\n",
                static_cast<int32_t>(platform));
            return false;
        }
    }
    // Files before version 13 store no flag and always carry type trees.
    m_HasTypeTrees = true;
    if (version >= 13)
    {
        uint8_t flag;
        if (!cursor.Read(flag))
            return false;
        m_HasTypeTrees = flag != 0;
    }

    // Type table. Each entry holds at least its class ID.
    int32_t typeCount;
    if (!cursor.ReadCount(typeCount, sizeof(int32_t)))
        return false;
    dynamic_array<int32_t> storedKeys(m_MemoryLabel);
    storedKeys.reserve(static_cast<size_t>(typeCount));
    m_Types.reserve(static_cast<size_t>(typeCount));
    for (int32_t i = 0; i < typeCount; ++i)
    {
        SerializedType type;
        memset(&type, 0, sizeof(type));
        type.scriptTypeIndex = -1;
        type.compareBeforeReading = true;
        type.comparison = kTypeComparisonUnknown;
        int32_t classID;
        if (!cursor.Read(classID))
            return false;
        // The key is kept as stored, before negative IDs are merged below. Entries stored as -1
        // and -2 both become class -1, yet an object naming -2 must still reach the second one
        // through keyToType.
        storedKeys.push_back(classID);
        // This has to come before the identity hash test below: in versions 13 to 15 an entry
        // stored as -5 carries that hash too, and is recognised only once it reads -1.
        if (version < 16 && classID < 0)
            classID = -1;
        type.classID = classID;
        type.type = RecordForClassID(classID);
        if (version >= 16)
        {
            uint8_t stripped;
            if (!cursor.Read(stripped))
                return false;
            type.isStripped = stripped != 0;
        }
        // In older files the index stays -1 here and is taken from the objects further down.
        if (version >= 17 && !cursor.Read(type.scriptTypeIndex))
            return false;
        if (version >= 13)
        {
            if ((classID == -1 || classID == kScriptBehaviourClassID) && !cursor.ReadWords(type.scriptIdentityHash))
                return false;
            if (!cursor.ReadWords(type.typeHash))
                return false;
        }
        // Appended before the tree is read so that a failure frees what was made.
        m_Types.push_back(type);
        if (m_HasTypeTrees)
        {
            TypeTree* tree = VELMO_NEW(TypeTree, m_MemoryLabel)(kMemTypeTree);
            // The entry was copied into the table above, so the tree is set on the table's copy
            // and not on the local one.
            m_Types.back().tree = tree;
            m_Types.back().ownsTree = true;
            if (!tree->ReadStored(&cursor.Position(), cursor.End(), static_cast<int32_t>(version), kSwap))
                return false;
        }
    }
    if (version >= 7 && version <= 13 && !cursor.Skip(4))
        return false;
    open_hash_map<int64_t, uint32_t> keyToType(0, m_MemoryLabel);
    if (version < 16)
    {
        // Stored keys are 32-bit values widened to 64 bits, so INT64_MIN cannot be one of them.
        keyToType.set_empty_key(INT64_MIN);
        for (size_t t = 0; t < storedKeys.size(); ++t)
            keyToType[storedKeys[t]] = static_cast<uint32_t>(t);
    }

    // Object table. The smallest entry: 4 + 4 + 4 + 4 bytes (version 16); pre-version-14 entries
    // hold at least 16 as well, later ones 8 + 12.
    int32_t objectCount;
    if (!cursor.ReadCount(objectCount, 16))
        return false;
    if (version >= 17)
    {
        // Today's entries (aligned id, start, size, type index) in one pass straight into the table.
        // An entry takes 20 bytes, so once the first is aligned all are, and a block too short for
        // them all would cut one: the table is checked once instead of field by field.
        constexpr size_t kEntryBytes = 20;
        static_assert(sizeof(SerializedObjectEntry) == kEntryBytes);
        // An empty table has no padding before it, so alignment is asked for only when there are
        // entries. After this check the Skip below cannot fail.
        if (objectCount != 0 && (!cursor.Align() || cursor.Remaining() / kEntryBytes < static_cast<size_t>(objectCount)))
            return false;
        const size_t tableBytes = static_cast<size_t>(objectCount) * kEntryBytes;
        const uint8_t* in = cursor.Position();
        cursor.Skip(tableBytes);
        // The stored entries have the table's layout: a table that is most of the file's own
        // metadata block (files of many small objects) is checked and completed where it lies,
        // and the block is kept instead of a second copy of the table being written; a smaller
        // one is copied so that the block (type trees, names) is not kept for it.
        SerializedObjectEntry* out;
        // In-place use needs the caller's buffer to be m_Metadata itself, since m_Objects then
        // points into it. 1000 objects take 20000 bytes: in a 30000-byte block they stay where
        // they are, in a 50000-byte block they are copied. The address is tested separately
        // because the cursor aligns only relative to the block's start.
        if (buffer == m_Metadata.data() && tableBytes >= length / 2 && reinterpret_cast<uintptr_t>(in) % alignof(SerializedObjectEntry) == 0)
        {
            out = reinterpret_cast<SerializedObjectEntry*>(m_Metadata.data() + (in - buffer));
            m_Objects.assign_external(out, static_cast<size_t>(objectCount));
        }
        else
        {
            m_Objects.resize_uninitialized(static_cast<size_t>(objectCount));
            out = m_Objects.data();
        }
        const uint32_t typeCount = static_cast<uint32_t>(m_Types.size());
        for (int32_t i = 0; i < objectCount; ++i, ++out, in += kEntryBytes)
        {
            // In the in-place case `in` and `out` are the same memory, so all four fields are
            // loaded before any is written back.
            int64_t localIdentifier;
            uint32_t byteStart, byteSize, typeField;
            memcpy(&localIdentifier, in, 8);
            memcpy(&byteStart, in + 8, 4);
            memcpy(&byteSize, in + 12, 4);
            memcpy(&typeField, in + 16, 4);
            if constexpr (kSwap)
            {
                SwapValueBytes(localIdentifier);
                SwapValueBytes(byteStart);
                SwapValueBytes(byteSize);
                SwapValueBytes(typeField);
            }
            // Summed in 64 bits so that it cannot wrap. Offset 0x1000, start 0xFFFFFFF0 and size
            // 0x20 give 0x100001010, which is refused; in 32 bits it would look like 0x1010.
            // Passing also proves that the absolute start stored below fits its 32 bits.
            uint64_t end = uint64_t(dataOffset) + byteStart + byteSize;
            if (end > 0xFFFFFFFFull || end > dataLimit || typeField >= typeCount)
                return false;
            out->localIdentifier = localIdentifier;
            out->byteStart = dataOffset + byteStart;
            out->byteSize = byteSize;
            out->typeIndex = typeField;
        }
    }
    else
        m_Objects.reserve(static_cast<size_t>(objectCount));
    dynamic_array<OldObjectFields> oldFields(m_MemoryLabel);
    if (version < 17)
        oldFields.reserve(static_cast<size_t>(objectCount));
    for (int32_t i = 0; i < objectCount && version < 17; ++i)
    {
        SerializedObjectEntry entry;
        if (version >= 14)
        {
            // Versions 14 to 16 store aligned 64-bit identifiers; earlier ones store 32-bit
            // identifiers without padding, which are sign-extended.
            int64_t id;
            if (!cursor.Align() || !cursor.Read(id))
                return false;
            entry.localIdentifier = id;
        }
        else
        {
            int32_t id;
            if (!cursor.Read(id))
                return false;
            entry.localIdentifier = id;
        }
        uint32_t byteStart, byteSize;
        int32_t typeField;
        if (!cursor.Read(byteStart) || !cursor.Read(byteSize) || !cursor.Read(typeField))
            return false;
        // These values stand for fields the version does not store: script index -1 before version
        // 11, not stripped before version 15. Version 16 stores no class per object, and its class
        // field is not used later.
        OldObjectFields old = {0, -1, 0};
        if (version < 16 && !cursor.Read(old.classID))
            return false;
        if (version < 11 && !cursor.Skip(2))
            return false;
        if (version >= 11 && version <= 16 && !cursor.Read(old.scriptTypeIndex))
            return false;
        if ((version == 15 || version == 16) && !cursor.Read(old.stripped))
            return false;

        uint64_t end = uint64_t(dataOffset) + byteStart + byteSize;
        if (end > 0xFFFFFFFFull || end > dataLimit)
            return false;
        entry.byteStart = dataOffset + byteStart;
        entry.byteSize = byteSize;

        if (version >= 16)
        {
            // In version 16 the field is an index into the type table and must be in range; before
            // that it is a class ID key.
            if (typeField < 0 || static_cast<uint32_t>(typeField) >= m_Types.size())
                return false;
            entry.typeIndex = static_cast<uint32_t>(typeField);
        }
        else
        {
            // The stored class ID key names the entry; the last entry with the key wins, and a key
            // that no entry has selects entry 0.
            if (m_Types.empty())
                return false;
            // With stored keys 1, 4, 4 the field 4 selects entry 2, and the field 9 selects entry
            // 0.
            auto found = keyToType.find(typeField);
            entry.typeIndex = found != keyToType.end() ? found->second : 0;
        }
        m_Objects.push_back(entry);
        if (version < 17)
            oldFields.push_back(old);
    }

    // Objects before version 17 carry their class, stripped flag and script index themselves; the
    // type table is adjusted to them.
    if (version < 17)
    {
        TypeLookup lookup(m_MemoryLabel);
        for (uint32_t t = 0; t < m_Types.size(); ++t)
            lookup.Note(m_Types, t);
        // Old files have no script table: it is built from the behaviours' own references.
        open_hash_map<uint64_t, int16_t> scriptIndices(0, m_MemoryLabel);
        scriptIndices.set_empty_key(~uint64_t(0));
        int16_t allOnesScript = -1;
        dynamic_array<uint8_t> seen(m_MemoryLabel);
        // Marks the entries whose stripped flag and script index are settled. The first object
        // that ends up at an entry settles it; later ones must agree or move.
        seen.resize_initialized(m_Types.size(), 0);
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            SerializedObjectEntry& entry = m_Objects[i];
            OldObjectFields& old = oldFields[i];
            if (version < 16)
            {
                SerializedType& type = m_Types[entry.typeIndex];
                // An entry without a class takes the class of the first object that refers to it,
                // and is then noted under its new key. Later objects of another class take the
                // move below.
                if (type.type == nullptr || type.classID == -1)
                {
                    type.type = RecordForClassID(old.classID);
                    type.classID = old.classID < 0 ? -1 : old.classID;
                    type.compareBeforeReading = false;
                    lookup.Note(m_Types, entry.typeIndex);
                }
                int32_t objectClass = old.classID < 0 ? -1 : old.classID;
                if (m_Types[entry.typeIndex].classID != objectClass)
                {
                    // Type index from bit 33, 16-bit class from bit 17, stripped flag in bit 16,
                    // script index below. Objects that agree in all four share one derived entry
                    // instead of adding one each.
                    uint64_t moveKey = (uint64_t(entry.typeIndex) << 33) | (uint64_t(uint16_t(old.classID)) << 17) |
                                       (uint64_t(old.stripped != 0) << 16) | uint16_t(old.scriptTypeIndex);
                    uint32_t moved = lookup.FindMove(moveKey);
                    if (moved == 0xFFFFFFFFu)
                    {
                        moved = FindOrAddType(objectClass, old.stripped != 0, old.scriptTypeIndex, static_cast<int32_t>(entry.typeIndex), lookup);
                        lookup.moves[moveKey] = moved;
                    }
                    m_Types[moved].compareBeforeReading = false;
                    entry.typeIndex = moved;
                }
            }
            // The script reference is in the object's own data, so it is read from the cache at
            // the object's absolute position, following the type tree. This needs the class
            // settled above and must come before the script index is compared below.
            if (version < 11 && m_Types[entry.typeIndex].classID == kScriptBehaviourClassID)
            {
                const SerializedType& type = m_Types[entry.typeIndex];
                int32_t fileID = 0, pathID = 0;
                if (type.tree == nullptr ||
                    !FindOldScriptReference(type.tree->Root(), uint64_t(m_BaseOffset) + entry.byteStart, *m_Cache, kSwap, fileID, pathID))
                {
                    VELMO_LOG_ERROR("Script extraction failure");
                    return false;
                }
                // (-1, -1) gives the table's empty marker as key; it is kept aside.
                uint64_t scriptKey = (uint64_t(uint32_t(fileID)) << 32) | uint32_t(pathID);
                int16_t* known = scriptKey == ~uint64_t(0) ? &allOnesScript : nullptr;
                if (known == nullptr)
                {
                    auto found = scriptIndices.find(scriptKey);
                    known = found != scriptIndices.end() ? &found->second : nullptr;
                }
                // A negative value is allOnesScript before its first use and counts as not known.
                // Indices follow first appearance: references A, B, A get 0, 1, 0.
                if (known == nullptr || *known < 0)
                {
                    // The index must fit the objects' 16-bit script index.
                    if (m_ScriptTypes.size() >= 0x7FFF)
                        return false;
                    m_ScriptTypes.push_back({fileID, pathID});
                    int16_t index = static_cast<int16_t>(m_ScriptTypes.size() - 1);
                    if (scriptKey == ~uint64_t(0))
                        allOnesScript = index;
                    else
                        scriptIndices[scriptKey] = index;
                    old.scriptTypeIndex = index;
                }
                else
                    old.scriptTypeIndex = *known;
            }
            // Moves may have added entries; the marks grow with the table, the new ones unset.
            if (seen.size() < m_Types.size())
                seen.resize_initialized(m_Types.size(), 0);
            SerializedType& type = m_Types[entry.typeIndex];
            if (!seen[entry.typeIndex])
            {
                seen[entry.typeIndex] = 1;
                type.isStripped = old.stripped != 0;
                type.scriptTypeIndex = old.scriptTypeIndex;
                lookup.Note(m_Types, entry.typeIndex);
                continue;
            }
            // The stripped flag cannot vary within an entry: unlike a differing script index, a
            // contradiction refuses the whole file.
            if (type.isStripped != (old.stripped != 0))
            {
                VELMO_LOG_ERROR_FORMAT("Invalid serialized file. File: \"%s\"", m_Path.c_str());
                return false;
            }
            if (type.scriptTypeIndex != old.scriptTypeIndex)
            {
                // The class stays the same here, so a matching entry is reused. If objects of
                // entry 3 have scripts 0, 1, 1, the first settles entry 3 at 0, the second finds
                // or adds an entry for 1, and the third finds that one.
                uint32_t moved = FindOrAddType(type.classID, old.stripped != 0, old.scriptTypeIndex, static_cast<int32_t>(entry.typeIndex), lookup);
                if (seen.size() < m_Types.size())
                    seen.resize_initialized(m_Types.size(), 0);
                // The target already holds this object's values; marking it keeps a later object
                // from overwriting them.
                seen[moved] = 1;
                entry.typeIndex = moved;
            }
        }
    }

    // Without stored trees the file does not describe its own layout, so the engine version has to
    // match. Files with no objects or with the built-in resources option are exempt.
    if (!m_Objects.empty() && !m_HasTypeTrees && (m_Options & kSerializedFileBuiltinResourcesOption) == 0 &&
        !EngineVersionIsAccepted(m_EngineVersion))
    {
        VELMO_LOG_ERROR_FORMAT("Invalid serialized file version. File: \"%s\". Expected version: 2017.1.1f1. Actual version: %s.", m_Path.c_str(),
                               m_EngineVersion.c_str());
        return false;
    }

    if (version >= 11)
    {
        int32_t scriptCount;
        // The smallest entry is 4 + 4 bytes, before version 14; later ones hold an 8-byte
        // identifier.
        if (!cursor.ReadCount(scriptCount, 8))
            return false;
        m_ScriptTypes.reserve(static_cast<size_t>(scriptCount));
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            SerializedScriptType script;
            if (!cursor.Read(script.localFileIndex))
                return false;
            if (version >= 14)
            {
                if (!cursor.Align() || !cursor.Read(script.localIdentifier))
                    return false;
            }
            else
            {
                int32_t id;
                if (!cursor.Read(id))
                    return false;
                script.localIdentifier = id;
            }
            m_ScriptTypes.push_back(script);
        }
    }

    // External references: at least the path's NUL each.
    int32_t externalCount;
    if (!cursor.ReadCount(externalCount, 1))
        return false;
    m_Externals.reserve(static_cast<size_t>(externalCount));
    for (int32_t i = 0; i < externalCount; ++i)
    {
        // Added before it is filled, so a cut block leaves a partly filled last reference behind.
        // Type and guid stay zero before version 5.
        SerializedExternalReference& external = m_Externals.emplace_back();
        memset(external.guid, 0, sizeof(external.guid));
        external.type = 0;
        // This first text is read only to get past it; the path is the text read below.
        if (version >= 6 && !cursor.ReadString(text, textLength))
            return false;
        if (version >= 5 && (!cursor.ReadWords(external.guid) || !cursor.Read(external.type)))
            return false;
        if (!cursor.ReadString(text, textLength))
            return false;
        external.path.assign(text, textLength);
    }
    if (version >= 5 && !cursor.ReadString(text, textLength))
        return false;
    // Leftover bytes mean the sections were not read as they were written, so the block is refused
    // even though every read succeeded.
    return cursor.Remaining() == 0;
}

// Needs the finished script and external tables, so it can only run after the metadata is read. No
// ID it answers as a replacement is itself replaced, so one pass is enough.
int32_t SerializedFile::ReplacedClassID(const SerializedType& type) const
{
    int32_t classID = type.classID;
    if (classID == kScriptBehaviourClassID)
    {
        int16_t script = type.scriptTypeIndex;
        if (script >= 0 && static_cast<size_t>(script) < m_ScriptTypes.size())
        {
            const SerializedScriptType& ref = m_ScriptTypes[script];
            // File indices count from 1 because 0 is this file: index 2 is m_Externals[1]. Either
            // the path or the guid words suffice to recognise the reference.
            if (ref.localFileIndex >= 1 && static_cast<size_t>(ref.localFileIndex) <= m_Externals.size() &&
                ref.localIdentifier == kBuiltinScriptLocalIdentifier)
            {
                const SerializedExternalReference& external = m_Externals[ref.localFileIndex - 1];
                if (strcmp(external.path.c_str(), kDefaultResourcesPath) == 0 ||
                    (external.guid[0] == 0 && external.guid[1] == 0 && external.guid[2] == 14 && external.guid[3] == 0))
                    return 218;
            }
        }
        return classID;
    }
    // Only files from version 16 on still have IDs below -1 here; for earlier ones they were
    // merged while reading.
    if (classID < -1)
        return -1;
    if (classID == 241)
        return 240;
    if (classID == 243)
        return 273;
    if (classID == 245)
        return 272;
    if (classID == 1011 || classID == 1012)
        return 319;
    if (classID == 1046 || classID == 1052 || classID == 1053 || classID == 1054)
        return 1055;
    return classID;
}

void SerializedFile::ApplyClassReplacements()
{
    // The replacement depends on the entry alone: decided once per entry of the stored table, and
    // the objects are only visited when some entry is replaced.
    const size_t storedTypes = m_Types.size();
    // Covers the stored entries only. That is enough, because each object is visited once and its
    // index is looked up before it is changed to an entry added past the end.
    dynamic_array<int32_t> replacedFor(m_MemoryLabel);
    replacedFor.resize_uninitialized(storedTypes);
    bool anyReplaced = false;
    for (size_t t = 0; t < storedTypes; ++t)
    {
        replacedFor[t] = ReplacedClassID(m_Types[t]);
        anyReplaced |= replacedFor[t] != m_Types[t].classID;
    }
    if (!anyReplaced)
        return;
    TypeLookup lookup(m_MemoryLabel);
    for (uint32_t t = 0; t < m_Types.size(); ++t)
        lookup.Note(m_Types, t);
    for (SerializedObjectEntry& entry : m_Objects)
    {
        int32_t replaced = replacedFor[entry.typeIndex];
        if (replaced == m_Types[entry.typeIndex].classID)
            continue;
        // Every object of one entry moving to one class shares its new entry.
        uint64_t moveKey = (uint64_t(entry.typeIndex) << 32) | uint32_t(replaced);
        uint32_t target = lookup.FindMove(moveKey);
        if (target == 0xFFFFFFFFu)
        {
            // The stored entry is left as it is and only the objects move. The new entry keeps the
            // stripped flag and, where a hash is stored, the source's tree, but drops the script
            // index, as the replacing class is not looked up through a script.
            target = FindOrAddType(replaced, m_Types[entry.typeIndex].isStripped, -1, static_cast<int32_t>(entry.typeIndex), lookup);
            lookup.moves[moveKey] = target;
        }
        entry.typeIndex = target;
    }
}

template bool SerializedFile::ReadMetadata<false>(uint32_t, uint32_t, const uint8_t*, size_t, uint64_t);
template bool SerializedFile::ReadMetadata<true>(uint32_t, uint32_t, const uint8_t*, size_t, uint64_t);
