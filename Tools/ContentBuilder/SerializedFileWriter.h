// SerializedFileWriter: builds serialized files (header, metadata, type table with optional type
// trees, object table, script types, external references and the object data) for every format
// version the player reads, in either byte order. Object data come from the objects' own transfer
// routines; for big-endian files they are swapped field by field along the generated type tree.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/TypeTree.h"

class Object;

// Objects whose stored layout is more than their native class's: a script object stores its script class's fields
// after the native ones, so objects of two script classes need two type entries, each with the whole tree. `key`
// answers what tells such objects apart (null: the native class decides), `tree` fills the whole tree of one.
struct ObjectTypeDescriber
{
    const void* (*key)(Object& object);
    void (*tree)(Object& object, TypeTree& tree);
};
// Installed for every writer until replaced (null: native classes only); answers the one installed before.
const ObjectTypeDescriber* SetObjectTypeDescriber(const ObjectTypeDescriber* describer);

class SerializedFileWriter
{
public:
    SerializedFileWriter(uint32_t formatVersion, bool bigEndian, bool writeTypeTrees);
    ~SerializedFileWriter();
    SerializedFileWriter(const SerializedFileWriter&) = delete;
    SerializedFileWriter& operator=(const SerializedFileWriter&) = delete;

    void SetEngineVersion(const char* version) { m_EngineVersion = version; }
    void SetTargetPlatform(uint32_t platform) { m_TargetPlatform = platform; }
    void SetUserInformation(const char* text) { m_UserInformation = text; }

    // Appends a type entry (tree copied when given) and answers its index. Before version 16 the
    // class ID is also the key by which objects name the entry; a negative one marks a script type.
    uint32_t AddType(int32_t classID, const TypeTree* tree, bool stripped = false, int16_t scriptTypeIndex = -1);
    // The entry of the object's class (with its generated tree), added on first use; with a describer installed, an
    // object it gives a key has the entry of that key, with the describer's tree.
    uint32_t AddTypeForObject(Object& object);
    void SetTypeHash(uint32_t typeIndex, const uint32_t (&hash)[4]);
    void SetScriptIdentityHash(uint32_t typeIndex, const uint32_t (&hash)[4]);

    // Stored bytes of one object, already in the file's byte order. Before version 16 objects
    // also record a class ID: objectClassID, or the entry's (114 for a script entry) when -1.
    void AddObjectData(int64_t localIdentifier, uint32_t typeIndex, const uint8_t* data, size_t size, int32_t objectClassID = -1);
    // Writes the object through its transfer routine under its class's entry; false when the data
    // could not be produced (a big-endian layout the swapper cannot follow).
    bool AddObject(int64_t localIdentifier, Object& object, uint32_t transferFlags = 0);

    void AddScriptType(int32_t localFileIndex, int64_t localIdentifier);
    void AddExternalReference(const char* path, const uint32_t (&guid)[4], int32_t type, const char* ignoredText = "");

    // The whole file; false (reported) when it would not fit the format's 32-bit sizes.
    bool WriteToMemory(dynamic_array<uint8_t>& out) const;
    bool WriteToFile(const char* path) const;

    uint32_t GetFormatVersion() const { return m_Version; }

private:
    struct TypeEntry
    {
        int32_t classID;
        bool stripped;
        int16_t scriptTypeIndex;
        uint32_t scriptIdentityHash[4];
        uint32_t typeHash[4];
        TypeTree* tree;  // owned, may be null
        const void* record;  // the class record or describer key AddTypeForObject matched, or null
    };
    struct ObjectEntry
    {
        int64_t localIdentifier;
        uint32_t typeIndex;
        int32_t objectClassID;
        size_t dataStart;  // into m_Data
        size_t dataSize;
    };
    struct External
    {
        core::string ignored;
        core::string path;
        uint32_t guid[4];
        int32_t type;
    };

    void WriteMetadata(dynamic_array<uint8_t>& out, const dynamic_array<ObjectEntry>& objects, const dynamic_array<uint32_t>& starts) const;

    uint32_t m_Version;
    bool m_BigEndian;
    bool m_WriteTypeTrees;
    uint32_t m_TargetPlatform;
    core::string m_EngineVersion;
    core::string m_UserInformation;
    dynamic_array<TypeEntry> m_Types;
    dynamic_array<ObjectEntry> m_Objects;
    dynamic_array<uint8_t> m_Data;
    struct ScriptType
    {
        int32_t localFileIndex;
        int64_t localIdentifier;
    };
    dynamic_array<ScriptType> m_ScriptTypes;
    dynamic_array<External> m_Externals;
};

// Converts a little-endian stream of the tree's layout to big-endian in place; false when the
// stream does not follow the tree.
bool SwapStreamToOtherByteOrder(TypeTreeNodeRef root, uint8_t* data, size_t size);
