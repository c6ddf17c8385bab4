// SharedString: an immutable, reference-counted text for object names. A common type-tree name points into the
// common string buffer and is never counted or freed; any other text lives in one block of its own
// {count, label, characters, NUL} shared by every copy, so copying a name costs an atomic increment.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Memory/MemoryLabel.h"

class SharedString
{
public:
    SharedString() = default;
    SharedString(const char* text, MemoryLabel label) { Assign(text, label); }
    SharedString(const SharedString& other) { Assign(other); }
    SharedString& operator=(const SharedString& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    ~SharedString() { Release(); }

    // A null text is taken as the empty one; a common name is pooled, any other copied into a block under `label`.
    void Assign(const char* text, MemoryLabel label);
    void Assign(const SharedString& other);
    void SetEmpty();
    void Release();

    // Null after Release (or before any assignment).
    const char* c_str() const { return m_Text; }
    bool IsPooled() const;
    // The number of holders of an own block; 0 for a pooled text or none.
    int32_t ReferenceCount() const;
    // The label an own block was allocated with; kMemDefault for a pooled text or none.
    MemoryLabel BlockLabel() const;

private:
    const char* m_Text = nullptr;
};
