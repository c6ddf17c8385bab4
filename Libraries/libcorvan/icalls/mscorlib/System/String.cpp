#include "Libraries/libcorvan/icalls/mscorlib/System/String.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/EnumUnderlying.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace corvan::icalls::mscorlib::System
{
namespace
{
class SeparatorSet
{
public:
    explicit SeparatorSet(ManagedArrayHeader* separators)
    {
        if (separators == nullptr)
            return;
        if (separators->bounds != nullptr || ElementTypeCodeOf(separators->object.klass->element_class) != kElementChar)
            vm::RaiseManagedException(vm::MakeArgumentException("separator", "The separators must be a char array."));
        m_Units = static_cast<const char16_t*>(vm::ArrayFirstElement(separators));
        m_Count = separators->max_length;
    }

    bool Contains(char16_t unit) const
    {
        for (uint32_t i = 0; i < m_Count; ++i)
            if (m_Units[i] == unit)
                return true;
        return false;
    }

private:
    const char16_t* m_Units = nullptr;
    uint32_t m_Count = 0;
};

ManagedArrayHeader* NewStringArray(int64_t length)
{
    return vm::NewVectorOf(vm::CoreClasses().string_class, length);
}

void StoreString(ManagedArrayHeader* array, int64_t index, ManagedStringHeader* string)
{
    static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(array))[index] = string;
}

// The number of pieces the split gives, at most `count`; 0 when removing empty entries leaves none.
int64_t CountPieces(const char16_t* units, int64_t length, const SeparatorSet& separators, int64_t count,
                    bool removeEmpty)
{
    int64_t pieces = 1;
    if (!removeEmpty)
    {
        if (length != 0 && count >= 2)
            for (int64_t i = 0; i < length && pieces < count; ++i)
                if (separators.Contains(units[i]))
                    ++pieces;
        return pieces;
    }
    if (count < 2)
        return pieces;
    // A piece starts at every non-separator that follows a separator, once a first non-separator has been seen.
    bool seenText = false;
    bool inText = false;
    for (int64_t i = 0; i < length && pieces < count; ++i)
    {
        if (separators.Contains(units[i]))
        {
            inText = false;
        }
        else if (!inText)
        {
            if (seenText)
                ++pieces;
            inText = true;
            seenText = true;
        }
    }
    return seenText ? pieces : 0;
}
} // namespace

ManagedStringHeader* String::NewOfLength(int32_t length)
{
    if (length < 0)
        vm::RaiseOverflowException();
    return vm::NewStringOfLength(length);
}

ManagedArrayHeader* String::SplitByChars(ManagedStringHeader* string, ManagedArrayHeader* separators, int32_t count,
                                         int32_t options)
{
    if (string == nullptr)
        vm::RaiseNullReferenceException();
    if (count < 0)
        vm::RaiseManagedException(vm::MakeArgumentException("count", "Count cannot be less than zero."));
    const SeparatorSet separatorSet(separators);
    const bool removeEmpty = (options & kRemoveEmptyEntries) != 0;
    const char16_t* units = vm::StringChars(string);
    int64_t end = vm::StringLength(string);

    const int64_t pieces = CountPieces(units, end, separatorSet, count, removeEmpty);
    if (pieces == 0)
        return NewStringArray(0);
    if (pieces == 1)
    {
        ManagedArrayHeader* result = NewStringArray(1);
        if (!removeEmpty || count == 1)
        {
            StoreString(result, 0, string);
            return result;
        }
        int64_t start = 0;
        while (start < end && separatorSet.Contains(units[start]))
            ++start;
        while (end > start && separatorSet.Contains(units[end - 1]))
            --end;
        StoreString(result, 0, vm::NewStringFromUtf16(units + start, end - start));
        return result;
    }

    ManagedArrayHeader* result = NewStringArray(pieces);
    int64_t stored = 0;
    int64_t start = 0;
    for (int64_t i = 0; i < end && stored < pieces; ++i)
    {
        if (!separatorSet.Contains(units[i]))
            continue;
        if (i != start || !removeEmpty)
        {
            StoreString(result, stored++, vm::NewStringFromUtf16(units + start, i - start));
            if (stored == pieces - 1)
            {
                // The last piece is the rest of the string.
                int64_t restStart = i + 1;
                if (removeEmpty)
                {
                    while (restStart < end && separatorSet.Contains(units[restStart]))
                        ++restStart;
                    if (pieces < count)
                        while (end > restStart && separatorSet.Contains(units[end - 1]))
                            --end;
                }
                StoreString(result, stored++, vm::NewStringFromUtf16(units + restStart, end - restStart));
                break;
            }
        }
        start = i + 1;
    }
    return result;
}

void String::RedirectToCreateString(ManagedStringHeader* string)
{
    (void)string;
    RaiseUnsupportedInternalCall("libcorvan/icalls/mscorlib/System/String", __LINE__, "String::RedirectToCreateString",
                                 "All String constructors should be redirected to String.CreateString.", true);
}
} // namespace corvan::icalls::mscorlib::System
