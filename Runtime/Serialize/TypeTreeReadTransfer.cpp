/*
 * Follows the calls of a type's transfer routine and turns each request into a position in the
 * object's stored data. A stack of field records holds the open fields: a lookup resolves a name
 * among the top record's children and pushes the result, value calls read at the top record's
 * position, and closing the field pops it. A second stack keeps the count and element index of the
 * open arrays. A child's position is the sum of the stored sizes before it, so a record also
 * remembers where its last child search stopped. A failed lookup still pushes a record, which
 * keeps begin and end calls balanced.
 */
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/CommonStringBuffer.h"
#include "Runtime/Serialize/FormerNameTable.h"

#include <algorithm>

namespace
{
enum { kInitialStackCapacity = 64 };

// Field names are short: an inline byte loop beats a library call.
inline bool SameText(const char* a, const char* b)
{
    if (a == b)
        return true;
    // The loop leaves at the first differing byte, so a prefix does not match: "size" against
    // "sizes" ends at the zero byte against 's'.
    while (*a == *b)
    {
        if (*a == 0)
            return true;
        ++a;
        ++b;
    }
    return false;
}

// Rounds up to a multiple of 4: 109 becomes 112, and 112 stays 112. The position itself is
// rounded, not its distance from the object's start.
uint64_t AlignUp4(uint64_t position)
{
    return (position + 3) & ~uint64_t(3);
}
}

// The stored size bounds the caller's reader, not this transfer.
TypeTreeReadTransfer::TypeTreeReadTransfer(TypeTreeNodeRef storedRoot, uint64_t basePosition, uint64_t /*storedSize*/,
                                           uint32_t flags, MemoryLabel label)
    : m_Flags(flags), m_UserData(nullptr), m_MemoryLabel(label), m_BasePosition(basePosition),
      m_OldBaseType(storedRoot), m_FieldStack(kMemSerialization), m_ArrayStack(kMemSerialization), m_TypelessDataPosition(0),
      m_DidReadLastField(false)
{
    m_FieldStack.reserve(kInitialStackCapacity);
    m_ArrayStack.reserve(kInitialStackCapacity);
}

// Reverses the whole block when the byte order differs, so one call must cover exactly one scalar:
// for 4 bytes it exchanges 0 with 3 and 1 with 2. A single byte is left alone because size / 2 is
// 0. The field's position does not advance.
void TypeTreeReadTransfer::ReadStoredBytes(void* destination, size_t size)
{
    m_Reader.ReadAt(m_FieldStack.back().dataPosition, destination, size);
    if (m_Flags & kTransferSwapEndianess)
    {
        uint8_t* bytes = static_cast<uint8_t*>(destination);
        for (size_t i = 0; i < size / 2; ++i)
        {
            uint8_t t = bytes[i];
            bytes[i] = bytes[size - 1 - i];
            bytes[size - 1 - i] = t;
        }
    }
}

// Takes an explicit position because array counts are also read while skipping, when no field
// record is open for them.
int32_t TypeTreeReadTransfer::ReadStoredInt32At(uint64_t position)
{
    uint32_t value = m_Reader.ReadUInt32At(position);
    if (m_Flags & kTransferSwapEndianess)
        value = SwapBytes32(value);
    return static_cast<int32_t>(value);
}

// The null node and kNotStored make every lookup below this record fail at once, without touching
// the stored tree, and make the value calls leave their targets alone.
void TypeTreeReadTransfer::PushMissing()
{
    FieldRecord& record = m_FieldStack.push_back_uninitialized();
    record = FieldRecord();
    record.result = kNotStored;
    record.ownerType = "";
    record.expectedVersion = 1;
}

// Computes where the data after a node begin: a fixed size is added in one step, an array goes by
// its stored count, and other nodes are walked child by child. On false the position is of no use
// to the caller.
bool TypeTreeReadTransfer::SkipNode(TypeTreeNodeRef node, uint64_t& position)
{
    if (m_Reader.HasError())
        return false;
    const TypeTreeNode& stored = node.Node();
    // Padding depends on the actual position and is not part of m_ByteSize, so a node with an
    // aligning descendant must be walked even when its size is fixed.
    if (stored.m_ByteSize != -1 && (stored.m_MetaFlag & kTransferMetaAnyChildAligns) == 0)
        position += static_cast<uint64_t>(stored.m_ByteSize);
    else if (stored.m_IsArray)
    {
        int32_t count = ReadStoredInt32At(position);
        position += 4;
        TypeTreeNodeRef element = node.Child(1);
        if (m_Reader.HasError() || element.IsNull() || count < 0)
        {
            m_Reader.ReportCorruption();
            return false;
        }
        const TypeTreeNode& elementNode = element.Node();
        uint64_t left = BytesLeftAt(position);
        if (elementNode.m_ByteSize != -1 && !elementNode.HasAlignment())
        {
            // 64-bit product: a stored count times a stored size cannot wrap.
            uint64_t total = static_cast<uint64_t>(count) * static_cast<uint64_t>(elementNode.m_ByteSize);
            if (total > left)
            {
                m_Reader.ReportCorruption();
                return false;
            }
            position += total;
        }
        else
        {
            // Elements without a plain fixed size give no product to check. Refusing more elements
            // than bytes left keeps a corrupt count from driving a huge loop: 5000000 elements
            // with 200 bytes left stop here.
            if (static_cast<uint64_t>(count) > left)
            {
                m_Reader.ReportCorruption();
                return false;
            }
            for (int32_t i = 0; i < count; ++i)
                if (!SkipNode(element, position))
                    return false;
        }
    }
    else
    {
        for (TypeTreeNodeRef child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            if (!SkipNode(child, position))
                return false;
    }
    // Alignment comes after the node's contents. An array at 100 with five one-byte elements ends
    // at 100 + 4 + 5 = 109, and the next field starts at 112.
    if (stored.m_MetaFlag & kTransferMetaAlignBytes)
        position = AlignUp4(position);
    // Ending exactly at the range's end is valid, since the last field of an object does so.
    if (position > m_Reader.GetRangeEnd())
    {
        m_Reader.ReportCorruption();
        return false;
    }
    return true;
}

// Searches twice: first from where the last search ended, by current name only, then from the
// first child, accepting former names too. An exact name further on therefore wins over a former
// name stored earlier. A skip that fails ends the search as if the field were not stored.
bool TypeTreeReadTransfer::FindChild(const FieldRecord& parent, const char* name, TypeTreeNodeRef& found, uint64_t& position)
{
    // Fields read in stored order are found at once from where the last search ended.
    uint64_t at = parent.nextSearchPosition;
    // The search resumes at the child found last, not after it, so asking for the same name again
    // finds it again. Array elements depend on this, as they all ask for the one element node.
    for (TypeTreeNodeRef child = parent.nextSearchChild; !child.IsNull(); child = child.NextSibling())
    {
        if (SameText(child.FieldName(), name))
        {
            found = child;
            position = at;
            return true;
        }
        if (!SkipNode(child, at))
            return false;
    }
    const FormerNameTable* table = GetFormerNameTable();
    const dynamic_array<core::string> formerNames =
        table != nullptr ? table->FormerNamesOf(parent.ownerType, name) : dynamic_array<core::string>(kMemTempAlloc);
    // The position must go back together with the child, because it is rebuilt by adding the size
    // of each child passed over.
    at = parent.dataPosition;
    for (TypeTreeNodeRef child = parent.node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const char* storedName = child.FieldName();
        bool match = SameText(storedName, name);
        for (const core::string& former : formerNames)
            if (!match && strcmp(former.c_str(), storedName) == 0)
                match = true;
        if (match)
        {
            found = child;
            position = at;
            return true;
        }
        if (!SkipNode(child, at))
            return false;
    }
    return false;
}

// Each call takes the next element of the innermost open array. firstPosition is where element 0
// starts, just behind the count.
bool TypeTreeReadTransfer::FindElementPosition(TypeTreeNodeRef element, uint64_t firstPosition, uint64_t& position)
{
    ArrayRecord& array = m_ArrayStack.back();
    int32_t index = array.elementIndex++;
    const TypeTreeNode& stored = element.Node();
    // Equal-sized elements need no walk: with the first at 104 and a size of 12, element 3 is at
    // 104 + 3 * 12 = 140.
    if (stored.m_ByteSize != -1 && !stored.HasAlignment())
    {
        position = firstPosition + static_cast<uint64_t>(index) * static_cast<uint64_t>(stored.m_ByteSize);
        return true;
    }
    int32_t at = 0;
    uint64_t pos = firstPosition;
    // Resuming from the last element placed makes a forward read cost one skip per element instead
    // of a walk from the first. The initial cached index of 2147483647 is above any index in use,
    // so the first lookup starts at element 0.
    if (array.cachedElementIndex <= index)
    {
        at = array.cachedElementIndex;
        pos = static_cast<uint64_t>(array.cachedElementPosition);
    }
    for (; at < index; ++at)
        if (!SkipNode(element, pos))
            return false;
    array.cachedElementIndex = index;
    array.cachedElementPosition = static_cast<int64_t>(pos);
    position = pos;
    return true;
}

int TypeTreeReadTransfer::BeginFieldWithConverter(const char* name, const char* typeName, TypeTreeConverter* outConverter, bool treatAsMatch)
{
    if (outConverter != nullptr)
        *outConverter = nullptr;
    m_DidReadLastField = false;

    // The first field opened is the root, which has no parent to search. A different name is only
    // logged, and reading goes on with the stored root.
    if (m_FieldStack.empty())
    {
        if (!SameText(name, m_OldBaseType.FieldName()))
            VELMO_LOG_ERROR("name != m_OldBaseType.Name()");
        FieldRecord& root = m_FieldStack.push_back_uninitialized();
        root = FieldRecord();
        root.node = m_OldBaseType;
        root.ownerType = typeName;
        root.dataPosition = m_BasePosition;
        root.expectedVersion = 1;
        root.nextSearchPosition = m_BasePosition;
        root.nextSearchChild = m_OldBaseType.FirstChild();
        root.result = kMatches;
        return kMatches;
    }

    FieldRecord& parent = m_FieldStack.back();
    TypeTreeNodeRef found = TypeTreeNodeRef();
    uint64_t position = 0;
    if (parent.result == kNotStored || !FindChild(parent, name, found, position))
    {
        PushMissing();
        return kNotStored;
    }
    // Saved before the element adjustment below, so that for an array this stays the position of
    // element 0, which FindElementPosition needs as its base on every call.
    parent.nextSearchChild = found;
    parent.nextSearchPosition = position;

    // The first child of an array node is its count. Excluding it matters for nested arrays: the
    // inner count is read while the outer array is still on top of the stack, and must not use up
    // one of the outer elements.
    if (parent.node.Node().m_IsArray && !(found == parent.node.FirstChild()) && !m_ArrayStack.empty())
    {
        if (!FindElementPosition(found, position, position))
        {
            PushMissing();
            return kNotStored;
        }
    }

    const TypeTreeNode& stored = found.Node();
    const char* storedType = found.TypeName();
    FieldRecord& record = m_FieldStack.push_back_uninitialized();
    record.node = found;
    record.ownerType = typeName;
    record.dataPosition = position;
    record.expectedVersion = 1;
    record.nextSearchPosition = position;
    record.nextSearchChild = found.FirstChild();
    record.converter = nullptr;
    record.applied = false;
    // Only a fixed size without alignment is reported flat, since a raw copy would otherwise
    // misplace bytes. For another type the converter also stays in the record, so TransferValue
    // can use it when the caller passed no outConverter.
    if (treatAsMatch || SameText(storedType, typeName))
        record.result = stored.m_ByteSize == -1 ? kMatches : (stored.HasAlignment() ? kMatches : kMatchesFlat);
    else
    {
        record.result = kOtherType;
        record.converter = FindTypeTreeConverter(storedType, typeName);
        if (outConverter != nullptr)
            *outConverter = record.converter;
    }
    return record.result;
}

void TypeTreeReadTransfer::EndField()
{
    const FieldRecord& record = m_FieldStack.back();
    // A compound field counts as read when it was found; a plain value when it was applied.
    m_DidReadLastField = record.applied || record.result == kMatches || record.result == kMatchesFlat;
    m_FieldStack.pop_back();
}

// Pushes one field record and one array record whether or not the array is stored, and
// EndArrayField pops both. When no count can be read, *outCount keeps the caller's value.
int TypeTreeReadTransfer::BeginArrayField(const char* name, const char* typeName, int32_t* outCount)
{
    int result = BeginFieldWithConverter(name, typeName, nullptr, false);
    ArrayRecord array = {};
    array.cachedElementPosition = -1;
    array.cachedElementIndex = 2147483647;
    array.found = result != kNotStored;
    if (!array.found)
    {
        m_ArrayStack.push_back(array);
        return 0;
    }
    uint64_t arrayPosition = m_FieldStack.back().dataPosition;
    TypeTreeConverter converter = nullptr;
    // The count is opened as an ordinary field, so one stored as another type can go through a
    // converter. It is closed again before the array record is pushed, leaving the array's own
    // field on top.
    int sizeResult = BeginFieldWithConverter(CommonString(kCommon_size), CommonString(kCommon_int), &converter, false);
    int32_t count = outCount != nullptr ? *outCount : 0;
    if (sizeResult == kMatches || sizeResult == kMatchesFlat)
    {
        count = ReadStoredInt32At(m_FieldStack.back().dataPosition);
        array.hasCount = true;
    }
    else if (sizeResult == kOtherType && converter != nullptr)
    {
        converter(&count, *this);
        array.hasCount = true;
    }
    EndField();
    if (array.hasCount)
    {
        // The elements must fit in what is left of the object.
        TypeTreeNodeRef element = m_FieldStack.back().node.Child(1);
        uint64_t left = BytesLeftAt(arrayPosition + 4);
        uint64_t elementSize = 1;
        if (!element.IsNull() && element.Node().m_ByteSize > 0 && !element.Node().HasAlignment())
            elementSize = static_cast<uint64_t>(element.Node().m_ByteSize);
        // Dividing the space left avoids overflow in a product. With 100 bytes left and 8-byte
        // elements at most 12 fit, so a count of 13 is reported and becomes 0. Elements of varying
        // size are taken as one byte each, which gives only an upper bound.
        if (count < 0 || static_cast<uint64_t>(count) > left / elementSize)
        {
            m_Reader.ReportCorruption();
            count = 0;
        }
        array.count = count;
        if (outCount != nullptr)
            *outCount = count;
    }
    m_ArrayStack.push_back(array);
    return 1;
}

// Opens the element field once for the whole array. The lookup advances the element index like any
// other, so the index is set back to 0 afterwards.
int TypeTreeReadTransfer::BeginElements(const char* typeName, bool treatAsMatch)
{
    const int result = BeginFieldWithConverter(CommonString(kCommon_data), typeName, nullptr, treatAsMatch);
    if (m_ArrayStack.empty())
        return result;
    // The probe took element 0's place: the elements are then read from the first, placed or looked up.
    ArrayRecord& array = m_ArrayStack.back();
    array.elementIndex = 0;
    if (result != kMatchesFlat)
        return result;
    const FieldRecord& element = m_FieldStack.back();
    const uint64_t size = static_cast<uint64_t>(element.node.Node().m_ByteSize);
    // The count was bounded by the array's own element node; a tree whose element field is another node of another
    // size must not place elements past the object: reported, and the elements looked up one by one (bounded reads).
    if (static_cast<uint64_t>(std::max(array.count, 0)) * size > BytesLeftAt(element.dataPosition))
    {
        m_Reader.ReportCorruption();
        return kMatches;
    }
    array.elementsStart = element.dataPosition;
    array.elementSize = static_cast<int32_t>(size);
    return result;
}

// With elements starting at 200 and a size of 12, index 3 lands at 236. The element index moves
// past it, so a later lookup by name goes on with the following element.
void TypeTreeReadTransfer::PlaceAtElement(int32_t index)
{
    ArrayRecord& array = m_ArrayStack.back();
    FieldRecord& element = m_FieldStack.back();
    // BeginElements checked that every element of the count lies within the object.
    element.dataPosition = array.elementsStart + static_cast<uint64_t>(index) * static_cast<uint64_t>(array.elementSize);
    element.nextSearchPosition = element.dataPosition;
    element.nextSearchChild = element.node.FirstChild();
    element.applied = false;
    array.elementIndex = index + 1;
}

// The result comes from the array's own record, because fields closed inside the array have
// overwritten m_DidReadLastField.
void TypeTreeReadTransfer::EndArrayField()
{
    bool found = m_ArrayStack.back().found;
    m_ArrayStack.pop_back();
    m_FieldStack.pop_back();
    m_DidReadLastField = found;
}

void TypeTreeReadTransfer::TransferArraySize(int32_t& count, size_t)
{
    const ArrayRecord& array = m_ArrayStack.back();
    if (array.hasCount)
        count = array.count;
}

// Must come before IsCurrentVersion for the same open field, which otherwise compares with 1.
// After SetVersion(3) on data stored as version 2, IsCurrentVersion is false while
// IsStoredVersion(2) and IsStoredVersionAtMost(2) are true. For a missing field all three answer
// false.
void TypeTreeReadTransfer::SetVersion(int version)
{
    m_FieldStack.back().expectedVersion = version;
}

bool TypeTreeReadTransfer::IsCurrentVersion() const
{
    const FieldRecord& record = m_FieldStack.back();
    return !record.node.IsNull() && record.node.Node().m_Version == record.expectedVersion;
}

bool TypeTreeReadTransfer::IsStoredVersion(int version) const
{
    const FieldRecord& record = m_FieldStack.back();
    return !record.node.IsNull() && record.node.Node().m_Version == version;
}

bool TypeTreeReadTransfer::IsStoredVersionAtMost(int version) const
{
    const FieldRecord& record = m_FieldStack.back();
    return !record.node.IsNull() && record.node.Node().m_Version <= version;
}

// The owner type selects which former names apply to the field's children. Only the pointer is
// kept, so the text must outlive the open field.
void TypeTreeReadTransfer::SetOwnerTypeName(const char* typeName)
{
    m_FieldStack.back().ownerType = typeName;
}

// Reads only when the stored element is one byte wide; otherwise the characters keep their values.
void TypeTreeReadTransfer::TransferCharacters(char* data, size_t count)
{
    FieldRecord& field = m_FieldStack.back();
    if (count == 0 || field.result == kNotStored || field.node.Node().m_ByteSize != 1)
        return;
    m_Reader.ReadLargeAt(field.dataPosition, data, count);
    field.applied = true;
}

// Copies raw bytes without swapping, so it suits only data that have no byte order.
void TypeTreeReadTransfer::TransferBytes(void* data, size_t count)
{
    FieldRecord& field = m_FieldStack.back();
    if (count == 0 || field.result == kNotStored)
        return;
    m_Reader.ReadLargeAt(field.dataPosition, data, count);
    field.applied = true;
}

// Reads a reference as two child fields of the open field. Without a readable m_FileID the
// caller's value stays; a missing m_PathID counts as 0.
void TypeTreeReadTransfer::TransferInstanceID(int32_t& instanceID)
{
    int32_t fileID = instanceID;
    int64_t pathID = 0;
    bool haveFileID = false;
    if (BeginFieldWithConverter("m_FileID", CommonString(kCommon_int), nullptr, false) != kNotStored)
    {
        TransferValue(fileID);
        // Must be read before EndField, which pops the record.
        haveFileID = m_FieldStack.back().applied;
    }
    EndField();
    if (BeginFieldWithConverter("m_PathID", CommonString(kCommon_SInt64), nullptr, false) != kNotStored)
        TransferValue(pathID);
    EndField();
    if (!haveFileID)
        return;
    // In a serialized file the pair names an object by file index and local identifier and has to
    // be mapped to an instance ID. Otherwise m_FileID already holds the instance ID.
    if (m_Flags & kTransferReadWriteFromSerializedFile)
    {
        FileObjectRef reference;
        reference.fileIndex = fileID;
        reference.localIdentifier = pathID;
        instanceID = FileObjectRefToInstanceID(reference);
    }
    else
        instanceID = fileID;
}

// Remembers where the bytes start and closes the array at once, so TransferTypelessBytes must
// follow before another size is read. For an array at 240 the bytes start at 244, behind the
// 4-byte count. A position of 0 means there are none.
void TypeTreeReadTransfer::TransferTypelessSize(const char* name, int32_t& byteCount, uint32_t)
{
    int32_t count = 0;
    m_TypelessDataPosition = 0;
    if (BeginArrayField(name, CommonString(kCommon_TypelessData), &count) != 0 && m_ArrayStack.back().hasCount)
        m_TypelessDataPosition = m_FieldStack.back().dataPosition + 4;
    else
        count = 0;
    EndArrayField();
    byteCount = count;
}

void TypeTreeReadTransfer::TransferTypelessBytes(void* data, int32_t byteCount)
{
    if (byteCount <= 0 || data == nullptr || m_TypelessDataPosition == 0)
        return;
    m_Reader.ReadLargeAt(m_TypelessDataPosition, data, static_cast<size_t>(byteCount));
}
