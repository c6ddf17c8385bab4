/*
 * Turns a list of notification records into bytes and back, and keeps those bytes in one file.
 * Saving runs the Put helpers over each record and hands the finished string to the atomic writer;
 * loading takes the whole file into memory, then decodes it through a bounds-checked cursor. The
 * bytes carry no tags or version, so the encoder and ReadRecord must handle the fields in the same
 * order. An error text gains context on its way out: the fault, then the record's index, then the
 * path.
 */
#include "Plugins/Notifications/PendingNotificationsFile.h"

#include "Platform/Host/HostAtomicFile.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Shifting an unsigned copy puts the low byte first whatever the host's own byte order: 16 gives
// 10 00 00 00 and -1 gives FF FF FF FF.
void PutInt32(std::string& out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void PutInt64(std::string& out, int64_t value)
{
    const uint64_t bits = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// The length counts bytes, not characters. 300 is written as AC 02: its low seven bits (2C) with
// the "more follows" bit, then 300 >> 7 = 2. An empty string is a single zero byte.
void PutString(std::string& out, const std::string& text)
{
    uint32_t length = static_cast<uint32_t>(text.size());
    while (length >= 0x80)
    {
        out.push_back(static_cast<char>((length & 0x7F) | 0x80));
        length >>= 7;
    }
    out.push_back(static_cast<char>(length));
    out += text;
}

// A cursor over bytes it does not own, so the string must outlive it. Each read checks before it
// moves, so m_At never passes the size and the subtractions of m_At from it cannot wrap. A failed
// read may already have moved the cursor; callers stop at the first failure.
class Reader
{
public:
    explicit Reader(const std::string& bytes) : m_Bytes(bytes) {}
    bool AtEnd() const { return m_At == m_Bytes.size(); }
    bool Int32(int32_t& value, std::string& error)
    {
        uint64_t bits = 0;
        if (!Bytes(4, bits, error))
            return false;
        value = static_cast<int32_t>(static_cast<uint32_t>(bits));
        return true;
    }
    bool Int64(int64_t& value, std::string& error)
    {
        uint64_t bits = 0;
        if (!Bytes(8, bits, error))
            return false;
        value = static_cast<int64_t>(bits);
        return true;
    }
    bool String(std::string& text, std::string& error)
    {
        uint32_t length = 0;
        for (int shift = 0;; shift += 7)
        {
            // At most five groups make a 32-bit count; the fifth may use only four bits.
            if (shift > 28 || m_At >= m_Bytes.size())
            {
                error = shift > 28 ? "bad string length" : "ends inside a string length";
                return false;
            }
            const uint8_t byte = static_cast<uint8_t>(m_Bytes[m_At++]);
            // The fifth group supplies bits 28 to 31 only. The mask also refuses its top bit,
            // which would ask for a sixth group.
            if (shift == 28 && (byte & 0xF0) != 0)
            {
                error = "bad string length";
                return false;
            }
            length |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        // This must come before the copy: assign would quietly stop at the end of the bytes, and
        // m_At would then step past it.
        if (length > m_Bytes.size() - m_At)
        {
            error = "a string runs past the end";
            return false;
        }
        text.assign(m_Bytes, m_At, length);
        m_At += length;
        return true;
    }

private:
    bool Bytes(int count, uint64_t& bits, std::string& error)
    {
        if (m_Bytes.size() - m_At < static_cast<size_t>(count))
        {
            error = "ends inside a number";
            return false;
        }
        bits = 0;
        // Without the uint8_t step a char of 0x80 or more could be sign-extended and set all the
        // higher bits.
        for (int i = 0; i < count; ++i)
            bits |= static_cast<uint64_t>(static_cast<uint8_t>(m_Bytes[m_At++])) << (8 * i);
        return true;
    }

    const std::string& m_Bytes;
    size_t m_At = 0;
};

// Appends to userInfo, so the record must come in fresh. Only the file's final record may lack its
// badge; further up, the next record's bytes would be taken for it.
bool ReadRecord(Reader& in, PendingNotificationRecord& record, bool last, std::string& error)
{
    int32_t entries = 0;
    if (!in.String(record.title, error) || !in.String(record.text, error) || !in.Int64(record.fireDate, error) ||
        !in.Int32(record.repeatInterval, error) || !in.String(record.soundName, error) || !in.Int32(entries, error))
        return false;
    if (entries < 0)
    {
        error = "negative user-info count " + std::to_string(entries);
        return false;
    }
    // No memory is reserved from the count. An entry takes at least two bytes, so a damaged huge
    // count fails as soon as the bytes run out.
    for (int32_t i = 0; i < entries; ++i)
    {
        std::pair<std::string, std::string> entry;
        if (!in.String(entry.first, error) || !in.String(entry.second, error))
            return false;
        record.userInfo.push_back(std::move(entry));
    }
    // Only an exact end counts as a missing badge; one to three leftover bytes go on to Int32 and
    // fail there.
    if (last && in.AtEnd())
    {
        record.badgeNumber = -1;
        return true;
    }
    return in.Int32(record.badgeNumber, error);
}

std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

} // namespace

std::string EncodePendingNotifications(const std::vector<PendingNotificationRecord>& records)
{
    std::string out;
    PutInt32(out, static_cast<int32_t>(records.size()));
    for (const PendingNotificationRecord& record : records)
    {
        PutString(out, record.title);
        PutString(out, record.text);
        PutInt64(out, record.fireDate);
        PutInt32(out, record.repeatInterval);
        PutString(out, record.soundName);
        PutInt32(out, static_cast<int32_t>(record.userInfo.size()));
        for (const auto& [key, value] : record.userInfo)
        {
            PutString(out, key);
            PutString(out, value);
        }
        PutInt32(out, record.badgeNumber);
    }
    return out;
}

bool DecodePendingNotifications(const std::string& bytes, std::vector<PendingNotificationRecord>& records, std::string& error)
{
    records.clear();
    Reader in(bytes);
    int32_t count = 0;
    if (!in.Int32(count, error))
        return false;
    if (count < 0)
    {
        error = "negative record count " + std::to_string(count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        PendingNotificationRecord record;
        if (!ReadRecord(in, record, i == count - 1, error))
        {
            error = "record " + std::to_string(i) + ": " + error;
            return false;
        }
        // Reached only after a full read, so a half-read record is dropped with its local
        // variable.
        records.push_back(std::move(record));
    }
    return true;
}

bool SavePendingNotificationsFile(const std::string& path, const std::vector<PendingNotificationRecord>& records, std::string& error)
{
    // An empty list is stored as no file at all, which the loader reports as no records and
    // `exists` false.
    if (records.empty())
    {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        {
            error = SystemError("cannot delete", path);
            VELMO_LOG_ERROR(("Notifications: the held-back notifications file was not emptied: " + error).c_str());
            return false;
        }
        return true;
    }
    return host_files::WriteFileAtomically(path, EncodePendingNotifications(records), "Notifications: the held-back notifications file was not saved",
                                           error);
}

bool LoadPendingNotificationsFile(const std::string& path, std::vector<PendingNotificationRecord>& records, bool& exists, std::string& error)
{
    records.clear();
    exists = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return true;
        error = SystemError("cannot open", path);
        return false;
    }
    // Set before reading, so a false result with `exists` true means the file was opened but could
    // not be read or decoded.
    exists = true;
    std::string bytes;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        // A signal interrupted the call before it read anything, so trying again loses no bytes.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            // The message is built before close, which may change errno.
            error = SystemError("cannot read", path);
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    if (!DecodePendingNotifications(bytes, records, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}
