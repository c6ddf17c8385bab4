/*
 * Pairs a borrowed byte range with the function that releases it, which the destructor calls.
 */
#include "Platform/MediaKit/MediaData.h"

namespace MediaKit
{
MediaData::MediaData(void* bytes, size_t length, Deallocator deallocator)
    : m_Bytes(bytes), m_Length(length), m_Deallocator(deallocator)
{
}

MediaData::~MediaData()
{
    if (m_Deallocator)
        m_Deallocator(m_Bytes);
}

std::shared_ptr<MediaData> MediaData::WithBytesNoCopy(void* bytes, size_t length, Deallocator deallocator)
{
    // std::make_shared could not reach the private constructor, hence the plain new.
    return std::shared_ptr<MediaData>(new MediaData(bytes, length, deallocator));
}
}  // namespace MediaKit
