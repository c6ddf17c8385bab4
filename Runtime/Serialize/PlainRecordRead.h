// The plain-field read of a class that declares it. A class whose transfer routine only reads its own fields in
// order, each a plain value (no string, array or object reference anywhere in its type tree, alignment the only
// other step), is read from a serialized file without its routine: a plan made once per class from the running
// type tree copies the stored bytes into the fields, one copy per run of fields that lie one after the other both
// in the stream and in the object. The type tree cannot show what a routine does besides reading (a value worked
// out from another, a version converted), so the class declares it (DeclarePlainFieldsRead); the file then checks
// per object that the stored size is the plan's and that the bytes lie inside the reader's locked block.
#pragma once
#include <cstdint>
#include <cstring>
#include "Runtime/BaseClasses/TypeRecord.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
class TypeTree;

// The attribute type of classes read by plain fields.
const TypeRecord* GetPlainFieldsAttributeType();
// Gives a registered class record the attribute; false (reported) when the record carries other attributes already.
bool DeclarePlainFieldsRead(TypeRecord& record);
bool DeclaresPlainFieldsRead(const TypeRecord* record);

class PlainRecordPlan
{
public:
    explicit PlainRecordPlan(MemoryLabel label) : m_Copies(label) {}

    // Makes the plan from the running type tree of a class of `objectSize` bytes (byte offsets of the live
    // object); false when the tree holds anything but plain values with known places in the object.
    bool Build(const TypeTree& running, size_t objectSize);
    // The stored bytes of one object.
    uint32_t GetStreamSize() const { return m_StreamSize; }
    size_t GetCopyCount() const { return m_Copies.size(); }
    // Copies an object's GetStreamSize() stored bytes into its fields (inline: it is most of a plain object's read).
    void Read(const uint8_t* stored, Object& object) const
    {
        uint8_t* fields = reinterpret_cast<uint8_t*>(&object);
        for (const Copy& copy : m_Copies)
        {
            if (copy.isBool)
                fields[copy.objectOffset] = stored[copy.streamOffset] != 0;
            else
                CopyRun(fields + copy.objectOffset, stored + copy.streamOffset, copy.size);
        }
    }

private:
    // A run's bytes without a library call (runs are a few dozen bytes): whole words, then the last word again where
    // it overlaps, which is exact because only the run's own bytes are read and written.
    static void CopyRun(uint8_t* destination, const uint8_t* source, uint32_t size)
    {
        if (size >= 8)
        {
            uint32_t done = 0;
            for (; done + 8 <= size; done += 8)
            {
                uint64_t word;
                memcpy(&word, source + done, 8);
                memcpy(destination + done, &word, 8);
            }
            if (done != size)
            {
                uint64_t word;
                memcpy(&word, source + size - 8, 8);
                memcpy(destination + size - 8, &word, 8);
            }
            return;
        }
        for (uint32_t i = 0; i < size; ++i)
            destination[i] = source[i];
    }

    struct Copy
    {
        uint32_t streamOffset;
        uint32_t objectOffset;
        uint32_t size;
        bool isBool;  // one byte; any stored non-zero byte is true
    };
    dynamic_array<Copy> m_Copies;
    uint32_t m_StreamSize = 0;
};
