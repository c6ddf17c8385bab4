/*
 * Reads and writes a file at a position of its own, through a buffer of one page. Reads fill the
 * buffer with the aligned page around the position; writes gather bytes from wherever the position
 * stands. Both use the same buffer, and Read refills it without writing it out, so pending writes
 * have to be flushed before reading. Requests that do not fit go straight between the file and the
 * caller's memory in chunks.
 */
#include "Runtime/GI/Enlighten/VelmoGeoStream.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Foundation/Utilities/FileSystemAccessor.h"

namespace
{
// Moves n bytes in chunks of at most 512 MiB through `transfer` (offset, size, bytes, &done); false when a
// chunk moves nothing. The position follows the bytes moved.
template<class Byte, class Transfer>
bool TransferInChunks(uint64_t& position, Byte* bytes, uint64_t n, Transfer transfer)
{
    // A transfer may move less than asked, and the loop goes on from where it stopped. The test
    // for zero bytes keeps it from running forever at the end of a file.
    while (n > 0)
    {
        uint64_t done = 0;
        if (!transfer(position, std::min(n, VelmoGeoStream::kMaxChunk), bytes, &done) || done == 0)
            return false;
        position += done;
        bytes += done;
        n -= done;
    }
    return true;
}
} // namespace

VelmoGeoStream::VelmoGeoStream(FileAccessor& file) : m_File(file) {}

bool VelmoGeoStream::InBuffer(uint64_t n) const
{
    // The whole range has to be in the buffer, not just its start: with bytes 0 to 4095 held, four
    // bytes from 4094 are refused. An empty buffer holds no range of one byte or more.
    return m_Position >= m_BufferStart && m_Position + n <= m_BufferStart + m_BufferLength;
}

size_t VelmoGeoStream::Read(void* destination, size_t elementSize, size_t count)
{
    const uint64_t n = static_cast<uint64_t>(elementSize) * count;
    // Leaves the state alone, so a result of 0 for an empty request does not mean failure.
    if (n == 0)
        return 0;
    if (!InBuffer(n))
    {
        // Rounds down to the page start, which needs a page size that is a power of two: with
        // 4096, position 5000 gives 4096.
        const uint64_t page = m_Position & ~(kPageSize - 1);
        if (m_Position + n <= page + kPageSize)
        {
            uint64_t read = 0;
            if (!m_File.ReadAt(page, kPageSize, m_Buffer, &read))
            {
                // A failed read may have overwritten part of the buffer, so its content no longer
                // counts.
                m_BufferLength = 0;
                m_Ok = false;
                return 0;
            }
            m_BufferStart = page;
            // Near the end of the file this is less than a page. If the range is still not
            // covered, the direct read below finds out that the bytes are missing.
            m_BufferLength = read;
        }
    }
    if (InBuffer(n))
    {
        std::memcpy(destination, m_Buffer + (m_Position - m_BufferStart), static_cast<size_t>(n));
        m_Position += n;
        return count;
    }
    // Larger than what is left of one page: straight into the destination, the buffer kept.
    m_Eof = true;
    if (!TransferInChunks(m_Position, static_cast<uint8_t*>(destination), n,
                          [this](uint64_t at, uint64_t size, uint8_t* out, uint64_t* done) {
                              return m_File.ReadAt(at, size, out, done);
                          }))
    {
        m_Ok = false;
        return 0;
    }
    return count;
}

uint64_t VelmoGeoStream::Size()
{
    return m_File.GetSize();
}

bool VelmoGeoStream::Seek(uint64_t position)
{
    // The buffer stays, so going back within the page costs no new read. A position past the end
    // is accepted here and shows only at the next read.
    m_Position = position;
    return true;
}

bool VelmoGeoStream::Flush()
{
    if (m_BufferLength == 0)
        return true;
    uint64_t written = 0;
    // On failure the length is kept, so the waiting bytes stay in the buffer. m_Ok is left to the
    // caller.
    if (!m_File.WriteAt(m_BufferStart, m_BufferLength, m_Buffer, &written) || written != m_BufferLength)
        return false;
    m_BufferLength = 0;
    return true;
}

size_t VelmoGeoStream::Write(const void* source, size_t elementSize, size_t count)
{
    const uint64_t n = static_cast<uint64_t>(elementSize) * count;
    const uint64_t bufferEnd = m_BufferStart + m_BufferLength;
    // The buffer must stay one unbroken run of bytes. A write before it, one past its end that
    // would leave a gap, or one that overruns the page flushes it and starts again at the
    // position.
    if (m_Position < m_BufferStart || m_Position > bufferEnd || m_Position + n > m_BufferStart + kPageSize)
    {
        if (!Flush())
        {
            m_Ok = false;
            return 0;
        }
        m_BufferStart = m_Position;
    }
    if (m_Position + n <= m_BufferStart + kPageSize && m_Position <= m_BufferStart + m_BufferLength)
    {
        std::memcpy(m_Buffer + (m_Position - m_BufferStart), source, static_cast<size_t>(n));
        // Overwriting bytes inside the buffer must not shorten it: with 100 bytes held, 4 written
        // at offset 10 leave the length at 100.
        m_BufferLength = std::max(m_BufferLength, m_Position + n - m_BufferStart);
        m_Position += n;
        return count;
    }
    // Reached only after the flush above, for writes larger than a page, so earlier bytes are
    // already in the file and cannot later overwrite these.
    if (!TransferInChunks(m_Position, static_cast<const uint8_t*>(source), n,
                          [this](uint64_t at, uint64_t size, const uint8_t* in, uint64_t* done) {
                              return m_File.WriteAt(at, size, in, done);
                          }))
    {
        m_Ok = false;
        return 0;
    }
    return count;
}
