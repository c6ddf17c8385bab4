// Utf16StringBuffer: UTF-16 text that either owns a labelled block or views code units held elsewhere.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"

class Utf16StringBuffer
{
public:
    explicit Utf16StringBuffer(MemoryLabel label = kMemUTF16String) : m_Data(nullptr), m_Length(0), m_Owns(false), m_Label(label) {}
    Utf16StringBuffer(const Utf16StringBuffer& other) : m_Data(nullptr), m_Length(0), m_Owns(false), m_Label(other.m_Label) { CopyUnits(other.m_Data, other.m_Length); }
    Utf16StringBuffer(Utf16StringBuffer&& other) noexcept : m_Data(other.m_Data), m_Length(other.m_Length), m_Owns(other.m_Owns), m_Label(other.m_Label)
    {
        other.m_Data = nullptr;
        other.m_Length = 0;
        other.m_Owns = false;
    }
    Utf16StringBuffer& operator=(const Utf16StringBuffer& other);
    ~Utf16StringBuffer() { FreeOwned(); }

    // Converts zero-terminated UTF-8 text; an invalid byte sequence gives an empty buffer.
    static Utf16StringBuffer FromUtf8(const char* text, MemoryLabel label = kMemUTF16String);
    static Utf16StringBuffer CopyFrom(const Utf16StringBuffer& other, MemoryLabel label = kMemUTF16String);

    // Views length code units held elsewhere (a managed string's characters); they must outlive the view.
    void AssignView(const uint16_t* units, uint32_t length);

    const uint16_t* GetData() const { return m_Data; }
    uint32_t GetLength() const { return m_Length; }
    bool OwnsData() const { return m_Owns; }
    MemoryLabel GetLabel() const { return m_Label; }

private:
    void FreeOwned();
    void CopyUnits(const uint16_t* units, uint32_t length);

    uint16_t* m_Data;
    uint32_t m_Length;
    bool m_Owns;
    MemoryLabel m_Label;
};
