// Creating System.String objects from native text, and the one shared empty string.
#include "Libraries/libcorvan/vm/ManagedString.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/utils/Utf16Conversion.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/ObjectMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace corvan::vm
{
namespace
{
// 24 + 2 × count + 2 must fit the collector's size; the length field is a signed 32-bit count.
constexpr int64_t kMaxStringLength = INT32_MAX;

ManagedStringHeader* s_EmptyString = nullptr;

constexpr size_t StringBytes(int64_t count)
{
    return StringAllocationSize(count);
}
static_assert(StringBytes(0) == 26 && StringBytes(1) == 28);

ManagedStringHeader* AllocateString(int64_t count)
{
    if (count < 0 || count > kMaxStringLength)
        RaiseOutOfMemoryException();
    auto* string = reinterpret_cast<ManagedStringHeader*>(
        AllocatePointerFreeObjectMemory(CoreClasses().string_class, StringBytes(count)));
    string->length = static_cast<int32_t>(count);
    string->chars[count] = 0;
    return string;
}
} // namespace

ManagedStringHeader* NewStringOfLength(int64_t count)
{
    if (count == 0)
        return EmptyString();
    return AllocateString(count);
}

ManagedStringHeader* NewStringFromUtf16(const char16_t* units, int64_t count)
{
    if (count == 0)
        return EmptyString();
    ManagedStringHeader* string = AllocateString(count);
    memcpy(string->chars, units, static_cast<size_t>(count) * sizeof(char16_t));
    return string;
}

ManagedStringHeader* NewStringFromUtf16View(Utf16View view)
{
    return NewStringFromUtf16(view.units, view.count);
}

ManagedStringHeader* NewStringFromUtf8Counted(const char* bytes, size_t byteCount)
{
    if (byteCount == 0)
        return EmptyString();
    // Most native text (messages, names) is ASCII: each byte is its unit, with no conversion buffer between.
    size_t ascii = 0;
    while (ascii < byteCount && static_cast<unsigned char>(bytes[ascii]) < 0x80)
        ++ascii;
    if (ascii == byteCount && byteCount <= static_cast<size_t>(kMaxStringLength))
    {
        ManagedStringHeader* string = AllocateString(static_cast<int64_t>(byteCount));
        for (size_t i = 0; i < byteCount; ++i)
            string->chars[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]));
        return string;
    }
    const utils::Utf16String units = utils::Utf8ToUtf16(bytes, byteCount);
    return NewStringFromUtf16(units.data(), static_cast<int64_t>(units.size()));
}

ManagedStringHeader* NewStringFromUtf8(const char* text)
{
    return NewStringFromUtf8Counted(text, strlen(text));
}

uint32_t StringHash(const ManagedStringHeader* string)
{
    uint32_t hash = 0;
    for (int32_t i = 0; i < string->length; ++i)
        hash = hash * 31 + string->chars[i];
    return hash;
}

bool CreateEmptyString()
{
    if (__atomic_load_n(&s_EmptyString, __ATOMIC_ACQUIRE) != nullptr)
        return true;
    VmClassRecord* stringClass = CoreClasses().string_class;
    if (stringClass == nullptr)
    {
        fprintf(stderr, "The empty string cannot be made: the core library has no System.String.\n");
        return false;
    }
    // Fixed memory: every empty result in the process is this object, so it must never be collected.
    auto* string = static_cast<ManagedStringHeader*>(gc::AllocateFixed(StringBytes(0)));
    if (string == nullptr)
    {
        fprintf(stderr, "The empty string cannot be made: out of memory.\n");
        return false;
    }
    string->object.klass = stringClass;
    string->object.monitor = nullptr;
    string->length = 0;
    string->chars[0] = 0;
    ManagedStringHeader* expected = nullptr;
    if (!__atomic_compare_exchange_n(&s_EmptyString, &expected, string, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        gc::FreeFixed(string);  // another thread made it first
    return true;
}

void ReleaseEmptyString()
{
    ManagedStringHeader* string = __atomic_exchange_n(&s_EmptyString, nullptr, __ATOMIC_ACQ_REL);
    if (string != nullptr)
        gc::FreeFixed(string);
}

ManagedStringHeader* EmptyString()
{
    ManagedStringHeader* string = __atomic_load_n(&s_EmptyString, __ATOMIC_ACQUIRE);
    if (string != nullptr)
        return string;
    // Start-up makes it before managed code runs; this covers runtime code that runs earlier.
    if (!CreateEmptyString())
    {
        fprintf(stderr, "A managed string was needed before the core library classes exist.\n");
        abort();
    }
    return __atomic_load_n(&s_EmptyString, __ATOMIC_ACQUIRE);
}

ManagedStringHeader* NewStringLiteral(const char* utf8, uint32_t byteCount)
{
    const utils::Utf16String units = utils::Utf8ToUtf16(utf8, byteCount);
    if (units.empty())
        return EmptyString();
    // Literals live as long as the metadata cache that holds them, and their slots in generated code are globals the
    // collector does not scan: fixed memory keeps them alive until the cache discards them.
    auto* string = static_cast<ManagedStringHeader*>(gc::AllocateFixed(StringBytes(static_cast<int64_t>(units.size()))));
    if (string == nullptr)
        RaiseOutOfMemoryException();
    string->object.klass = CoreClasses().string_class;
    string->length = static_cast<int32_t>(units.size());
    memcpy(string->chars, units.data(), units.size() * sizeof(char16_t));
    string->chars[units.size()] = 0;
    return string;
}

void DiscardStringLiteral(ManagedStringHeader* string)
{
    if (string != nullptr && string != __atomic_load_n(&s_EmptyString, __ATOMIC_ACQUIRE))
        gc::FreeFixed(string);
}

MetadataRecordFactories WithStringLiteralFactories(MetadataRecordFactories factories)
{
    factories.createString = &NewStringLiteral;
    factories.discardString = &DiscardStringLiteral;
    return factories;
}

void InstallStringLiteralFactories()
{
    SetMetadataRecordFactories(WithStringLiteralFactories(MetadataRecordFactories{}));
}
std::string StringToUtf8(const ManagedStringHeader* string)
{
    if (string == nullptr)
        return std::string();
    return utils::Utf16ToUtf8Counted(string->chars, string->length);
}
} // namespace corvan::vm
