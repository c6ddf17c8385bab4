// StreamedResource: names a byte range of a file (path, offset, size) for data kept outside an
// object, and serializes it as "m_Source" "string", "m_Offset" "UInt64", "m_Size" "UInt64".
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

// The calls Transfer makes of its transfer type:
//   bool IsReading() const;
//   int  BeginField(const char* name, const char* typeName, void* address, int metaFlags);
//        0 when a reader's stored layout lacks the field (its data is then left alone); any other
//        value means the field's data follows. Writers and type-tree generators answer 1.
//   void EndField();                        closes the field opened by BeginField
//   void BeginArrayField(const char* name, const char* typeName, void* address, int metaFlags);
//   void EndArrayField();                   an "Array" node with its "size" "int" child
//   void Align();                           pads or skips the stream to a multiple of 4; in a type
//                                           tree it marks the last node aligned
//   void TransferArraySize(int32_t& count); the 32-bit element count of the open array
//   void TransferCharacters(char* data, size_t count);  one byte per element
//   void TransferUInt64(uint64_t& value);   a reader of a byte-swapped stream swaps the value
// A reader reports corrupt or truncated input itself and then hands out zeros, never more
// elements than its stream holds.
enum { kStreamedResourceNoMetaFlags = 0 };

struct StreamedResource
{
    core::string m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    static const char* GetTypeString() { return "StreamedResource"; }
    // The record holds no object references, so reference-remapping passes may skip it.
    static constexpr bool kMightContainObjectReferences = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

bool operator==(const StreamedResource& a, const StreamedResource& b);
inline bool operator!=(const StreamedResource& a, const StreamedResource& b) { return !(a == b); }

// Reports a source path length that no stream can hold; the path is then read as empty.
void ReportCorruptStreamedResourcePath(int32_t length);

template<class TransferFunction>
void TransferStreamedResourcePath(TransferFunction& transfer, core::string& path)
{
    transfer.BeginArrayField("Array", "Array", &path, kStreamedResourceNoMetaFlags);
    int32_t length = static_cast<int32_t>(path.size());
    transfer.TransferArraySize(length);
    if (transfer.IsReading())
    {
        if (length < 0)
        {
            ReportCorruptStreamedResourcePath(length);
            length = 0;
        }
        path.resize(static_cast<size_t>(length));
    }
    transfer.BeginField("data", "char", path.data(), kStreamedResourceNoMetaFlags);
    transfer.TransferCharacters(path.data(), static_cast<size_t>(length));
    transfer.EndField();
    transfer.EndArrayField();
    transfer.Align();
}

template<class TransferFunction>
void StreamedResource::Transfer(TransferFunction& transfer)
{
    if (transfer.BeginField("m_Source", "string", &m_Source, kStreamedResourceNoMetaFlags) != 0)
        TransferStreamedResourcePath(transfer, m_Source);
    transfer.EndField();
    if (transfer.BeginField("m_Offset", "UInt64", &m_Offset, kStreamedResourceNoMetaFlags) != 0)
        transfer.TransferUInt64(m_Offset);
    transfer.EndField();
    if (transfer.BeginField("m_Size", "UInt64", &m_Size, kStreamedResourceNoMetaFlags) != 0)
        transfer.TransferUInt64(m_Size);
    transfer.EndField();
}
