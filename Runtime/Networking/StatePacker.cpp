/*
 * Packs values into a bit stream or unpacks them, with one Serialize call per value serving both
 * directions. In delta mode each call takes its old value from the previous record, sends or reads
 * a change marker, and appends the resulting value to the new record, which serves as the previous
 * one next time. Nothing in the stream or the record names a value, so sender and receiver must
 * make the same calls in the same order. A failed read clears m_Ok and does not stop later calls,
 * so the caller checks IsOk at the end.
 */
#include "Runtime/Networking/StatePacker.h"
#include <cmath>
#include <cstring>

StatePacker::StatePacker(netkit::BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading)
{
}

// A null previous counts as empty, so the first packing compares against zeros. The previous bytes
// must not lie in newState, which is cleared here and refilled while they are still being read.
StatePacker::StatePacker(netkit::BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previous,
                         size_t previousSize, bool reading)
    : m_Stream(stream), m_Previous(previous), m_PreviousSize(previous ? previousSize : 0), m_NewState(newState),
      m_Reading(reading)
{
    if (m_NewState)
        m_NewState->clear_elements();  // keeps its storage for the next packing
}

// A value that doesn't fit in the previous record is taken as zero: with 4 recorded bytes, a
// second float at position 4 reads 0. The position advances even then, so all later values read as
// missing too, not from a wrong offset.
void StatePacker::TakePrevious(void* out, size_t size)
{
    if (m_ReadPosition + size <= m_PreviousSize)
        std::memcpy(out, m_Previous + m_ReadPosition, size);
    else
        std::memset(out, 0, size);
    m_ReadPosition += size;
}

void StatePacker::Record(const void* value, size_t size)
{
    if (!m_NewState)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    for (size_t i = 0; i < size; ++i)
        m_NewState->push_back(bytes[i]);
    m_WritePosition += size;
}

template<class T>
void StatePacker::SerializeWhole(T& value)
{
    if (m_Reading)
    {
        if (!m_Stream.Read(value))
            m_Ok = false;
    }
    else
    {
        m_Stream.Write(value);
        m_Changed = true;
    }
}

void StatePacker::Serialize(float& value, float precision)
{
    // Without delta there is no change bit and no record: the value goes out whole and each write
    // counts as a change.
    if (!Delta())
    {
        SerializeWhole(value);
        return;
    }
    float previous = 0.0f;
    TakePrevious(&previous, sizeof(previous));
    if (m_Reading)
    {
        bool changed = false;
        // On a failed read the value falls back to the previous one, so the record below still
        // gets a defined number.
        if (!m_Stream.ReadBit(changed))
        {
            m_Ok = false;
            value = previous;
        }
        else if (!changed)
            value = previous;
        else if (!m_Stream.Read(value))
        {
            m_Ok = false;
            value = previous;
        }
        Record(&value, sizeof(value));
        return;
    }
    // With precision 0.1 and a recorded 1.0, 1.06 sends a zero bit and keeps 1.0 on record; a
    // following 1.12 differs by 0.12 and is sent. A NaN fails this comparison and is sent.
    if (std::fabs(value - previous) <= precision)
    {
        // The old value goes on record, so a slow drift is sent once it adds up past the precision.
        m_Stream.Write0();
        Record(&previous, sizeof(previous));
        return;
    }
    m_Stream.Write1();
    m_Stream.Write(value);
    Record(&value, sizeof(value));
    m_Changed = true;
}

void StatePacker::Serialize(float (&vector3)[3], float precision)
{
    for (float& component : vector3)
        Serialize(component, precision);
}

void StatePacker::SerializeQuaternion(float (&quaternion)[4], float precision)
{
    for (float& component : quaternion)
        Serialize(component, precision);
}

template<class T>
void StatePacker::SerializeExact(T& value)
{
    if (!Delta())
    {
        SerializeWhole(value);
        return;
    }
    T previous = 0;
    TakePrevious(&previous, sizeof(previous));
    bool changed = false;
    if (m_Reading)
    {
        // The value follows only a set change bit, so the second read must not run when the bit is
        // clear.
        if (!m_Stream.ReadBit(changed) || (changed && !m_Stream.Read(value)))
        {
            m_Ok = false;
            value = previous;
        }
        else if (!changed)
            value = previous;
    }
    else if (value == previous)
        m_Stream.Write0();
    else
    {
        m_Stream.Write1();
        m_Stream.Write(value);
        m_Changed = true;
    }
    Record(&value, sizeof(value));
}

void StatePacker::Serialize(int32_t& value)
{
    SerializeExact(value);
}

void StatePacker::Serialize(uint8_t& value)
{
    SerializeExact(value);
}

// A bool is sent as its own bit in both modes, since a change bit would cost as much as the value.
// The previous value only decides whether the write counts as a change.
void StatePacker::Serialize(bool& value)
{
    uint8_t previous = 0;
    if (Delta())
        TakePrevious(&previous, 1);
    if (m_Reading)
    {
        bool bit = previous != 0;
        if (!m_Stream.ReadBit(bit))
            m_Ok = false;
        value = bit;
    }
    else
    {
        m_Stream.WriteBit(value);
        if (!Delta() || (previous != 0) != value)
            m_Changed = true;
    }
    const uint8_t record = value ? 1 : 0;
    Record(&record, 1);
}

// An id is recorded as three 32-bit fields, 12 bytes, in the order levelPrefix, id, sceneFlag.
// TakePrevious must read the same layout, or the values after it would shift.
void StatePacker::Serialize(NetworkViewID& value)
{
    NetworkViewID previous;
    if (Delta())
    {
        uint32_t fields[3] = {};
        TakePrevious(fields, sizeof(fields));
        previous = {fields[0], fields[1], static_cast<int32_t>(fields[2])};
    }
    auto record = [this](const NetworkViewID& id) {
        const uint32_t fields[3] = {id.levelPrefix, id.id, static_cast<uint32_t>(id.sceneFlag)};
        Record(fields, sizeof(fields));
    };
    if (m_Reading)
    {
        // Without delta no change bit was written, so this stays true and the id is read.
        bool changed = true;
        if (Delta() && !m_Stream.ReadBit(changed))
        {
            m_Ok = false;
            changed = false;
        }
        if (!changed)
            value = previous;
        else if (!NetworkViewID::Read(value, m_Stream))
        {
            m_Ok = false;
            value = previous;
        }
        record(value);
        return;
    }
    if (Delta())
    {
        if (value == previous)
        {
            m_Stream.Write0();
            record(value);
            return;
        }
        m_Stream.Write1();
    }
    NetworkViewID::Write(value, m_Stream);
    m_Changed = true;
    record(value);
}

// The length itself is not sent here: the receiver must already know it and pass a buffer of at
// least that many bytes. A negative length marks the packer failed and moves neither stream nor
// record.
void StatePacker::Serialize(uint8_t* bytes, int32_t length)
{
    if (length < 0)
    {
        m_Ok = false;
        return;
    }
    const size_t size = static_cast<size_t>(length);
    // The previous record: int32 length, then its bytes.
    int32_t previousLength = 0;
    const uint8_t* previousBytes = nullptr;
    if (Delta())
    {
        TakePrevious(&previousLength, sizeof(previousLength));
        // The old bytes are used only if the record holds them all. The position then skips them
        // even when the lengths differ: an old array of 3 bytes takes 4 + 3 = 7 bytes of record.
        if (previousLength > 0 && m_ReadPosition + static_cast<size_t>(previousLength) <= m_PreviousSize)
            previousBytes = m_Previous + m_ReadPosition;
        m_ReadPosition += previousLength > 0 ? static_cast<size_t>(previousLength) : 0;
    }
    // An old empty array leaves previousBytes null and so is not the same here; the write branch
    // below tests for empty against empty separately, which then costs one zero bit.
    const bool same = previousBytes != nullptr && previousLength == length &&
                      std::memcmp(previousBytes, bytes, size) == 0;
    if (m_Reading)
    {
        bool changed = true;
        if (Delta() && !m_Stream.ReadBit(changed))
        {
            m_Ok = false;
            changed = false;
        }
        if (changed)
        {
            if (!m_Stream.ReadBytes(bytes, static_cast<uint32_t>(size)))
                m_Ok = false;
        }
        else if (previousBytes != nullptr && previousLength == length)
            std::memcpy(bytes, previousBytes, size);
    }
    else if (Delta() && (same || (length == 0 && previousLength == 0)))
        m_Stream.Write0();
    else
    {
        if (Delta())
            m_Stream.Write1();
        m_Stream.WriteBytes(bytes, static_cast<uint32_t>(size));
        m_Changed = true;
    }
    // Length first, then bytes: the layout the next call takes back from the previous record.
    Record(&length, sizeof(length));
    Record(bytes, size);
}
