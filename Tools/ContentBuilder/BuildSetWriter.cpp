/*
 * Collects objects under file names in memory, then writes one serialized file per name in a
 * single pass. Add and its variants fill the file lists and the maps from instance ID to place.
 * Write goes through the files in the order they were first named, and storing an object's
 * references calls back into ToStoredReference, which asks Locate. That callback receives only an
 * instance ID, so the set and the current file reach it through two statics. Everything referenced
 * has to be added before Write, because an object without a place is stored as an empty reference.
 */
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include <cstdio>
#include <cstring>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TransferReferenceHooks.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"

namespace
{
// The set being written, for the reference conversion (writing is single-threaded).
const BuildSetWriter* s_Writing = nullptr;
// Index in the set of the file being written. Write updates it before storing a file's objects,
// since the same target has a different number in each file.
size_t s_WritingFile = 0;

FileObjectRef ToStoredReference(int32_t instanceID)
{
    size_t fileNumber = 0;
    int64_t localIdentifier = 0;
    // Null references, and objects neither placed in the set nor registered as external, are
    // stored as {0, 0}.
    if (instanceID == 0 || s_Writing == nullptr || !s_Writing->Locate(instanceID, fileNumber, localIdentifier))
        return FileObjectRef{0, 0};
    // Number 0 is the file itself; the other files of the set follow in set order from 1.
    int32_t number = 0;
    // A file does not list itself, so files before it move up by one and later ones keep their
    // index. In a set of three, while file 1 is written, file 0 becomes 1, file 2 stays 2 and the
    // first external path, located at 3, stays 3.
    if (fileNumber != s_WritingFile)
        number = static_cast<int32_t>(fileNumber < s_WritingFile ? fileNumber + 1 : fileNumber);
    return FileObjectRef{number, localIdentifier};
}

// References are stored as (file number, local identifier). The tag manager holds none, and in
// that mode it would leave out project tags with an empty name, shifting the numbers that game
// objects store in "m_Tag": it is written in the plain mode.
uint32_t TransferFlagsFor(const Object& object)
{
    return std::strcmp(object.GetTypeRecord()->className, "TagManager") == 0 ? 0u : uint32_t(kTransferReadWriteFromSerializedFile);
}

// Ties the reference conversion to the duration of Write: the destructor puts the earlier hooks
// back on the early returns for failures too.
class ReferenceScope
{
public:
    ReferenceScope(const BuildSetWriter& writer) : m_Previous(GetTransferReferenceHooks())
    {
        s_Writing = &writer;
        // Starts from a copy, so only the conversion to stored references changes and the other
        // hooks stay as installed.
        TransferReferenceHooks hooks = m_Previous;
        hooks.instanceIDToFileObjectRef = &ToStoredReference;
        SetTransferReferenceHooks(&hooks);
    }
    ~ReferenceScope()
    {
        SetTransferReferenceHooks(&m_Previous);
        s_Writing = nullptr;
    }

private:
    TransferReferenceHooks m_Previous;
};
}  // namespace

BuildSetWriter::BuildSetWriter(uint32_t formatVersion, bool bigEndian, bool writeTypeTrees)
    : m_FormatVersion(formatVersion), m_BigEndian(bigEndian), m_WriteTypeTrees(writeTypeTrees)
{
}

std::string BuildSetWriter::LevelFileName(int buildIndex)
{
    return "level" + std::to_string(buildIndex);
}

std::string BuildSetWriter::SharedAssetsFileName(int buildIndex)
{
    return "sharedassets" + std::to_string(buildIndex) + ".assets";
}

// Finds the file by name or appends it. The reference holds only until another file is appended,
// because the vector may then move its elements.
BuildSetWriter::File& BuildSetWriter::FileNamed(const std::string& name)
{
    for (File& file : m_Files)
        if (file.name == name)
            return file;
    m_Files.push_back(File{name, {}, 1});
    return m_Files.back();
}

void BuildSetWriter::AddFile(const std::string& fileName)
{
    FileNamed(fileName);
}

int64_t BuildSetWriter::Add(const std::string& fileName, Object& object, int64_t localIdentifier)
{
    File& file = FileNamed(fileName);
    // The element's offset is its file number. It stays valid as the set grows, because files are
    // only appended.
    size_t fileNumber = static_cast<size_t>(&file - m_Files.data());
    if (localIdentifier == 0)
    {
        localIdentifier = file.nextLocalIdentifier;
        for (bool taken = true; taken;)
        {
            taken = false;
            for (const Placed& placed : file.objects)
                taken = taken || placed.localIdentifier == localIdentifier;
            if (taken)
                ++localIdentifier;
        }
    }
    // A given identifier must be free: two objects under one identifier would make the file unreadable.
    for (const Placed& placed : file.objects)
        if (placed.localIdentifier == localIdentifier)
        {
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "'%s' already holds an object %lld.", fileName.c_str(),
                                   static_cast<long long>(localIdentifier));
            return 0;
        }
    // Keeps the counter above every identifier in use: after an explicit 5 in a new file, the next
    // automatic one is 6, and 1 to 4 are reachable only explicitly.
    if (localIdentifier >= file.nextLocalIdentifier)
        file.nextLocalIdentifier = localIdentifier + 1;
    file.objects.push_back(Placed{&object, localIdentifier, nullptr, 0});
    m_Locations[object.GetInstanceID()] = {fileNumber, localIdentifier};
    return localIdentifier;
}

int64_t BuildSetWriter::AddManager(int slot, Object& manager)
{
    return Add("globalgamemanagers", manager, slot + 1);
}

// Has to come before any automatically numbered object of the same file, since the first of those
// takes identifier 1 and this call would then be refused.
int64_t BuildSetWriter::AddPreloadData(const std::string& assetsFileName, Object& preloadData)
{
    return Add(assetsFileName, preloadData, 1);
}

int64_t BuildSetWriter::AddWithStoredTree(const std::string& fileName, Object& object, const TypeTree& tree, dynamic_array<uint8_t> bytes,
                                          int64_t localIdentifier)
{
    int64_t placedAt = Add(fileName, object, localIdentifier);
    Placed& placed = FileNamed(fileName).objects.back();
    placed.storedTree = &tree;
    placed.rawIndex = m_RawData.size();
    m_RawData.push_back(std::move(bytes));
    return placedAt;
}

void BuildSetWriter::AddExternal(const std::string& path, Object& object, int64_t localIdentifier)
{
    size_t index = 0;
    while (index < m_ExternalPaths.size() && m_ExternalPaths[index] != path)
        ++index;
    // Each path is listed once, however many objects refer to it, so its index can serve as its
    // file number.
    if (index == m_ExternalPaths.size())
        m_ExternalPaths.push_back(path);
    m_ExternalLocations[object.GetInstanceID()] = {index, localIdentifier};
}

// External objects number after the set's files: the set's other files take numbers 1 to n - 1 in each file's list,
// the external paths n onwards.
bool BuildSetWriter::Locate(int32_t instanceID, size_t& fileNumber, int64_t& localIdentifier) const
{
    auto found = m_Locations.find(instanceID);
    if (found == m_Locations.end())
    {
        auto external = m_ExternalLocations.find(instanceID);
        if (external == m_ExternalLocations.end())
            return false;
        fileNumber = m_Files.size() + external->second.first;
        localIdentifier = external->second.second;
        return true;
    }
    fileNumber = found->second.first;
    localIdentifier = found->second.second;
    return true;
}

bool BuildSetWriter::Write(const std::string& folder)
{
    ReferenceScope scope(*this);
    static const uint32_t kNoGuid[4] = {0, 0, 0, 0};
    for (size_t f = 0; f < m_Files.size(); ++f)
    {
        s_WritingFile = f;
        SerializedFileWriter writer(m_FormatVersion, m_BigEndian, m_WriteTypeTrees);
        writer.SetEngineVersion("2017.1.1f1");
        // The listing order has to match the numbers from ToStoredReference: the other files in
        // set order, then the external paths.
        for (size_t other = 0; other < m_Files.size(); ++other)
            if (other != f)
                writer.AddExternalReference(m_Files[other].name.c_str(), kNoGuid, 0);
        for (const std::string& path : m_ExternalPaths)
            writer.AddExternalReference(path.c_str(), kNoGuid, 0);
        for (const Placed& placed : m_Files[f].objects)
        {
            if (placed.storedTree != nullptr)
            {
                // Swapping works on a copy, so the kept bytes stay little-endian and a further
                // Write starts from the same data.
                dynamic_array<uint8_t> bytes = m_RawData[placed.rawIndex];
                if (m_BigEndian && !SwapStreamToOtherByteOrder(placed.storedTree->Root(), bytes.data(), bytes.size()))
                    return false;
                uint32_t type = writer.AddType(placed.object->GetTypeRecord()->classID, placed.storedTree);
                writer.AddObjectData(placed.localIdentifier, type, bytes.data(), bytes.size());
            }
            else if (!writer.AddObject(placed.localIdentifier, *placed.object, TransferFlagsFor(*placed.object)))
                return false;
        }
        std::string path = folder + "/" + m_Files[f].name;
        if (!writer.WriteToFile(path.c_str()))
        {
            ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Could not write '%s'.", path.c_str());
            return false;
        }
    }
    return true;
}
