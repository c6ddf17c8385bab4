// The record a kit callback finds its engine object by: a type tag (the CRC-32 of the type's text), the owner and
// that text. Its address is the user data the sound layer gives the kit; a callback takes the owner only when the
// tag is the expected type's, so a foreign or stale user data reads as no owner.
#pragma once
#include <cstdint>
#include <cstring>
#include "Runtime/Foundation/Utilities/CRC32Table.h"

struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* owner = nullptr;
    const char* typeString = nullptr;

    template<class T>
    static const char* GetUserDataString();
    template<class T>
    static uint32_t TagOf()
    {
        // Computed once per type; the guard of a function-local static is thread-safe.
        static const uint32_t tag = CRC32Table::Of(GetUserDataString<T>(), std::strlen(GetUserDataString<T>()));
        return tag;
    }
    template<class T>
    static SoundUserDataGeneric Make(T* owner)
    {
        return SoundUserDataGeneric{TagOf<T>(), owner, GetUserDataString<T>()};
    }
    // The owner when the record is one of T, else null.
    template<class T>
    static T* OwnerOf(const void* userData)
    {
        const SoundUserDataGeneric* record = static_cast<const SoundUserDataGeneric*>(userData);
        return record != nullptr && record->tag == TagOf<T>() ? static_cast<T*>(record->owner) : nullptr;
    }
};
