// A byte stream the kit writes cooked data into and reads it back from: grows in 4096-byte steps for small
// writes and by twice the write for large ones. Reads end at the bytes written (at the capacity for a stream made
// over the caller's bytes), never in memory nobody wrote.
#pragma once
#include <cstdint>
#include "Platform/PhysicsKit/PhysicsKitCallbacks.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"

class MemoryStream final : public physx::PxOutputStream, public physx::PxInputStream
{
public:
    // buffer null: the stream allocates capacity bytes and owns them; otherwise it reads and writes the caller's.
    MemoryStream(uint8_t* buffer, uint32_t capacity, MemoryLabel label = kMemPhysics);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint32_t write(const void* source, uint32_t count) override;
    uint32_t read(void* destination, uint32_t count) override;

    const uint8_t* GetBuffer() const { return m_Buffer; }
    uint32_t GetWrittenSize() const { return m_WrittenSize; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }

private:
    bool m_OwnsBuffer;
    MemoryLabel m_Label;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WrittenSize = 0;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
