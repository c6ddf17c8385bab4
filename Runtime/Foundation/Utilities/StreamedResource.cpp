/*
 * Equality over all three fields of a byte-range record, and the error report for a bad path
 * length, which is formatted in a stack buffer.
 */
#include "Runtime/Foundation/Utilities/StreamedResource.h"
#include <cstdio>
#include "Runtime/Foundation/Logging/LogAssert.h"

bool operator==(const StreamedResource& a, const StreamedResource& b)
{
    return a.m_Source == b.m_Source && a.m_Offset == b.m_Offset && a.m_Size == b.m_Size;
}

void ReportCorruptStreamedResourcePath(int32_t length)
{
    char message[96];
    snprintf(message, sizeof(message), "StreamedResource: corrupt source path length %d", static_cast<int>(length));
    VELMO_LOG_ERROR(message);
}
