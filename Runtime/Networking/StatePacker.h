// Writes values into a bit stream or reads them back; given the state recorded last time it writes only what
// changed (a change bit per value) and records what it packed, in little-endian record form, for next time.
#pragma once
#include <cstdint>
#include "Platform/NetKit/BitStream.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Networking/NetworkViewID.h"

class StatePacker
{
public:
    // Writing or reading without delta.
    StatePacker(netkit::BitStream& stream, bool reading);
    // Delta packing against previous (may be empty); every value is recorded into newState.
    StatePacker(netkit::BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previous,
                size_t previousSize, bool reading);

    void Serialize(float& value, float precision);
    void Serialize(float (&vector3)[3], float precision);
    void SerializeQuaternion(float (&quaternion)[4], float precision);
    void Serialize(int32_t& value);
    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(NetworkViewID& value);
    // The bytes of an array whose length the caller wrote first; reading refuses a length past the stream's end.
    void Serialize(uint8_t* bytes, int32_t length);

    bool IsReading() const { return m_Reading; }
    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    netkit::BitStream& GetStream() { return m_Stream; }

private:
    bool Delta() const { return m_NewState != nullptr; }
    void TakePrevious(void* out, size_t size);
    void Record(const void* value, size_t size);
    template<class T>
    void SerializeWhole(T& value);
    // Exact comparison: a change bit, then the value when it differs.
    template<class T>
    void SerializeExact(T& value);

    netkit::BitStream& m_Stream;
    size_t m_ReadPosition = 0;
    const uint8_t* m_Previous = nullptr;
    size_t m_PreviousSize = 0;
    dynamic_array<uint8_t>* m_NewState = nullptr;
    size_t m_WritePosition = 0;
    bool m_Changed = false;
    bool m_Reading = false;
    bool m_Ok = true;
};
