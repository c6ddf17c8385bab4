/*
 * Works on finished layouts: one routine compares two trees node by node, the other adds up stored
 * field sizes to find where a script reference lies in an object's raw data.
 */
#include <cstring>
#include "Runtime/Serialize/ByteSwap.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/TypeTree.h"

bool IsEqualTypeTree(TypeTreeNodeRef a, TypeTreeNodeRef b)
{
    const TypeTreeNode& na = a.Node();
    const TypeTreeNode& nb = b.Node();
    if (na.m_ByteSize != nb.m_ByteSize || na.m_Version != nb.m_Version)
        return false;
    // The XOR keeps only differing bits, so the mask limits the test to the align bit.
    if (((na.m_MetaFlag ^ nb.m_MetaFlag) & kTransferMetaAlignBytes) != 0)
        return false;
    if (strcmp(a.FieldName(), b.FieldName()) != 0 || strcmp(a.TypeName(), b.TypeName()) != 0)
        return false;
    TypeTreeNodeRef ca = a.FirstChild();
    TypeTreeNodeRef cb = b.FirstChild();
    while (!ca.IsNull() && !cb.IsNull())
    {
        if (!IsEqualTypeTree(ca, cb))
            return false;
        ca = ca.NextSibling();
        cb = cb.NextSibling();
    }
    // Both child lists must run out together; an extra child on either side makes the trees
    // unequal.
    return ca.IsNull() && cb.IsNull();
}

bool FindOldScriptReference(TypeTreeNodeRef root, uint64_t objectStart, CacheReaderBase& cache, bool otherByteOrder,
                            int32_t& fileID, int32_t& pathID)
{
    uint64_t position = 0;
    for (TypeTreeNodeRef child = root.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        const TypeTreeNode& node = child.Node();
        if (node.m_ByteSize == -1)
            return false;
        if (strcmp(child.FieldName(), "m_Script") == 0)
        {
            uint32_t words[2];
            uint64_t length = cache.GetFileLength();
            // The order of the tests keeps the unsigned subtractions from wrapping. With length
            // 100, objectStart 90 and position 4, 6 bytes remain, fewer than the 8 needed, so the
            // result is false.
            if (objectStart > length || position > length - objectStart || length - objectStart - position < sizeof(words))
                return false;
            if (!cache.DirectRead(words, objectStart + position, sizeof(words)))
                return false;
            if (otherByteOrder)
            {
                words[0] = SwapBytes32(words[0]);
                words[1] = SwapBytes32(words[1]);
            }
            // The outputs are written only on success.
            fileID = static_cast<int32_t>(words[0]);
            pathID = static_cast<int32_t>(words[1]);
            return true;
        }
        position += static_cast<uint64_t>(node.m_ByteSize);
        // Rounds up to a multiple of 4, counted from the object's start: 5 becomes 8, and 8 stays
        // 8.
        if (node.m_MetaFlag & kTransferMetaAlignBytes)
            position = (position + 3) & ~uint64_t(3);
    }
    return false;
}
