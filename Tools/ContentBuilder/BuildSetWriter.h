// BuildSetWriter: writes a set of serialized files (a data folder) from objects grouped by file.
// It gives every object its local identifier in its file (managers of slot n at n + 1 in
// "globalgamemanagers", the PreloadData at 1 of an assets file, otherwise the next free one),
// lists every other file of the set as an external reference, and writes with references stored
// as (file number, local identifier). While it writes it installs its own reference conversion
// and puts back whatever was installed before, so a running persistent manager is left alone.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
class TypeTree;

class BuildSetWriter
{
public:
    // Type trees on by default; files without them carry the engine version the player accepts.
    explicit BuildSetWriter(uint32_t formatVersion = 17, bool bigEndian = false, bool writeTypeTrees = true);

    static std::string LevelFileName(int buildIndex);
    static std::string SharedAssetsFileName(int buildIndex);

    // Adds the object to the file (made on first use) and answers its local identifier
    // (localIdentifier 0: the next free one). The object must live until Write.
    int64_t Add(const std::string& fileName, Object& object, int64_t localIdentifier = 0);
    // The manager of slot n goes to "globalgamemanagers" as object n + 1.
    int64_t AddManager(int slot, Object& manager);
    // The PreloadData of an assets file is its object 1.
    int64_t AddPreloadData(const std::string& assetsFileName, Object& preloadData);
    // Stores little-endian bytes of another layout, described by tree (kept by the caller until
    // Write), under the object's class; the object only names the class and the identifier.
    int64_t AddWithStoredTree(const std::string& fileName, Object& object, const TypeTree& tree, dynamic_array<uint8_t> bytes,
                              int64_t localIdentifier = 0);
    // An empty file of the set (still listed as an external of the others).
    void AddFile(const std::string& fileName);
    // An object written elsewhere (the built-in resources): references to it are stored as the object of that local
    // identifier in the file of that path, which every file of the set lists after the set's own files.
    void AddExternal(const std::string& path, Object& object, int64_t localIdentifier);

    // Writes every file into the folder; false (reported) when a file could not be written.
    bool Write(const std::string& folder);

    // Where an object was placed: {file number in the set, local identifier}; {-1, 0} when absent.
    bool Locate(int32_t instanceID, size_t& fileNumber, int64_t& localIdentifier) const;

private:
    struct Placed
    {
        Object* object;
        int64_t localIdentifier;
        const TypeTree* storedTree;   // null: the running layout
        size_t rawIndex;              // into m_RawData when storedTree is set
    };
    struct File
    {
        std::string name;
        std::vector<Placed> objects;
        int64_t nextLocalIdentifier = 1;
    };
    File& FileNamed(const std::string& name);

    uint32_t m_FormatVersion;
    bool m_BigEndian;
    bool m_WriteTypeTrees;
    std::vector<File> m_Files;
    std::map<int32_t, std::pair<size_t, int64_t>> m_Locations;
    std::vector<std::string> m_ExternalPaths;
    std::map<int32_t, std::pair<size_t, int64_t>> m_ExternalLocations;  // index into m_ExternalPaths
    std::vector<dynamic_array<uint8_t>> m_RawData;
};
