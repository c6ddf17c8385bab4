// Method bodies of System.String: construction, comparison, search, editing, case, joining and concatenation.
// Every result that differs from the receiver is a new string made in one allocation.
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System/Formatting.h"
#include "Managed/mscorlib/System/TextCompare.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

using namespace corvan::classlib;

namespace
{
// Shared by the index checks below so that they report a bad start in the same words. Several of
// those checks still accept a start equal to the length, which stands for the empty range at the
// end.
constexpr const char* kIndexOutOfRange = "Index was out of range. Must be non-negative and less than the size of the collection.";
constexpr const char* kCountOutOfRange = "Count must be positive and count must refer to a location within the string/array/collection.";

// The way from a receiver to its string header. Instance methods come through here, directly or by
// ViewOf, before they read the length or the units, so the null check comes first.
ManagedStringHeader* Self(System_String* receiver) { return AsString(corvan::vm::CodegenNullCheck(receiver)); }
// A view is a pointer to UTF-16 units and a count, so taking one copies no text; it must not
// outlive the string it points into.
TextView ViewOf(System_String* receiver) { return TextView(Self(receiver)); }

// Gives the range as a string, and hands back the same object when the range is the whole string.
// Substring(0), a Trim that removes nothing and a Split that finds no separator therefore allocate
// no new text. The caller must have checked the range; nothing is tested here.
ManagedStringHeader* Piece(ManagedStringHeader* string, int32_t start, int32_t count)
{
    if (start == 0 && count == string->length)
        return string;
    return NewString({string->chars + start, count});
}

ManagedArrayHeader* NewStringArray(int64_t length)
{
    return corvan::vm::NewVectorOf(corvan::vm::CoreClasses().string_class, length);
}

// Joins the parts in order in two passes: the first adds up the lengths, the second copies into a
// string allocated at exactly that size. The parts must keep their lengths between the passes.
ManagedStringHeader* Concatenate(TextView const* parts, int32_t count)
{
    // Summed in 64 bits, because several int32 lengths together can pass the int32 range; the
    // limit below is then tested on the true total.
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i)
        total += parts[i].count;
    // When nothing is left to copy the runtime's shared empty string is returned instead of a new
    // one.
    if (total == 0)
        return corvan::vm::EmptyString();
    if (total > 0x3FFFFFDF)
        corvan::vm::RaiseOutOfMemoryException();
    ManagedStringHeader* result = corvan::vm::NewStringOfLength(total);
    char16_t* into = result->chars;
    for (int32_t i = 0; i < count; ++i)
    {
        std::memcpy(into, parts[i].units, sizeof(char16_t) * static_cast<size_t>(parts[i].count));
        into += parts[i].count;
    }
    return result;
}

// Accepts any range inside the text, including the empty range at its very end. With length 5 and
// startIndex 3 the count may be 0 to 2; with startIndex 5 only 0 passes.
void CheckStartAndCount(int32_t length, int32_t startIndex, int32_t count)
{
    if (startIndex < 0 || startIndex > length)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    // Subtracting is sound here because startIndex is already known to lie in 0..length, while
    // startIndex + count could overflow for a large count.
    if (count < 0 || count > length - startIndex)
        RaiseArgumentOutOfRange("count", kCountOutOfRange);
}

// --- search ---------------------------------------------------------------------------------------------------------

int32_t IndexOfChar(TextView text, char16_t value, int32_t startIndex, int32_t count)
{
    // After this check startIndex + count is at most the text's length, so neither the sum nor the
    // reads in the loop can go out of range.
    CheckStartAndCount(text.count, startIndex, count);
    for (int32_t i = startIndex, end = startIndex + count; i < end; ++i)
        if (text[i] == value)
            return i;
    return -1;
}

// Searches backward: startIndex is the highest index looked at and count says how many units to
// visit going down. The answer is still an index from the start of the text.
int32_t LastIndexOfChar(TextView text, char16_t value, int32_t startIndex, int32_t count)
{
    // Empty text answers before the range checks, because the overload without a start passes
    // text.count - 1, which is -1 here and would otherwise raise.
    if (text.count == 0)
        return -1;
    if (startIndex < 0 || startIndex >= text.count)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    // The lowest index visited is startIndex - count + 1 and must not fall below 0. With
    // startIndex 4 a count of 5 passes (4 > 4 is false) and 6 raises. Written as count - 1 so that
    // nothing is added to startIndex.
    if (count < 0 || count - 1 > startIndex)
        RaiseArgumentOutOfRange("count", kCountOutOfRange);
    // `end` is exclusive and may be -1: startIndex 4 with count 3 visits 4, 3 and 2 and stops at
    // 1.
    for (int32_t i = startIndex, end = startIndex - count; i > end; --i)
        if (text[i] == value)
            return i;
    return -1;
}

// A linear scan, so the searches, splits and trims that call it cost the text's length times the
// set's size. An empty set contains nothing; callers that want white space instead must test for
// an empty set themselves.
bool InSet(TextView set, char16_t unit)
{
    for (int32_t i = 0; i < set.count; ++i)
        if (set[i] == unit)
            return true;
    return false;
}

// Finds the first unit of the range that is in the set, whatever the order within the set: for
// "hello" and the set {o, e} the answer is 1, the place of e.
int32_t IndexOfAny(TextView text, ManagedArrayHeader* anyOf, int32_t startIndex, int32_t count)
{
    if (anyOf == nullptr)
        RaiseArgumentNull("anyOf");
    CheckStartAndCount(text.count, startIndex, count);
    const TextView set = CharArrayView(anyOf);
    for (int32_t i = startIndex, end = startIndex + count; i < end; ++i)
        if (InSet(set, text[i]))
            return i;
    return -1;
}

// The backward counterpart, with the same meaning of startIndex and count as LastIndexOfChar. The
// null test stands before the one for empty text, so a null set raises even when there is nothing
// to search.
int32_t LastIndexOfAny(TextView text, ManagedArrayHeader* anyOf, int32_t startIndex, int32_t count)
{
    if (anyOf == nullptr)
        RaiseArgumentNull("anyOf");
    if (text.count == 0)
        return -1;
    if (startIndex < 0 || startIndex >= text.count)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    if (count < 0 || count - 1 > startIndex)
        RaiseArgumentOutOfRange("count", kCountOutOfRange);
    const TextView set = CharArrayView(anyOf);
    for (int32_t i = startIndex, end = startIndex - count; i > end; --i)
        if (InSet(set, text[i]))
            return i;
    return -1;
}

// The checks run in a fixed order, value, comparison, then range, and that order decides which
// error a call with several bad arguments gets.
int32_t IndexOfString(TextView text, ManagedStringHeader* value, int32_t startIndex, int32_t count, int32_t comparison)
{
    RequireString(value, "value");
    CheckComparison(comparison);
    CheckStartAndCount(text.count, startIndex, count);
    // Of the comparison only whether it ignores case is passed on to the search.
    return FindText(text, startIndex, count, TextView(value), IgnoresCase(comparison));
}

// Backward search for a string. startIndex is the last unit the match may use, not the place where
// it begins, and count units are covered going down from there.
int32_t LastIndexOfString(TextView text, ManagedStringHeader* value, int32_t startIndex, int32_t count,
                          int32_t comparison)
{
    RequireString(value, "value");
    CheckComparison(comparison);
    // Empty text has no valid index, so both -1 (what the overload without a start passes) and 0
    // are accepted here. An empty value is found at 0, anything else is not found; count isn't
    // looked at.
    if (text.count == 0 && (startIndex == -1 || startIndex == 0))
        return value->length == 0 ? 0 : -1;
    if (startIndex < 0 || startIndex > text.count)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    // A start one past the end is allowed and moved back to the last unit. The count shrinks with
    // it so that the low end of the range stays put: for length 5, start 5 and count 6 become
    // start 4 and count 5, still reaching down to index 0. Without that step the check below would
    // raise.
    if (startIndex == text.count)
    {
        --startIndex;
        if (count > 0)
            --count;
    }
    if (count < 0 || startIndex - count + 1 < 0)
        RaiseArgumentOutOfRange("count", kCountOutOfRange);
    // An empty value matches at the start position, after the adjustment above: for a text of
    // length 5, a start of 5 answers 4.
    if (value->length == 0)
        return startIndex;
    // Turns the backward range into its lowest index and a count: start 4 with count 3 becomes the
    // range beginning at 2, units 2 to 4.
    return FindTextLast(text, startIndex - count + 1, count, TextView(value), IgnoresCase(comparison));
}

// --- splitting ------------------------------------------------------------------------------------------------------

struct Span
{
    // Index of the piece's first unit in the string being split; with the count it describes the
    // piece without allocating it.
    int32_t start;
    int32_t count;
};

// Only two options exist: 0 keeps empty pieces and 1 drops them. Any other number raises here, so
// SplitBy may treat everything but 1 as keeping.
void CheckSplitArguments(int32_t count, int32_t options)
{
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Count cannot be less than zero.");
    if (options != 0 && options != 1)
        RaiseArgument("options", "Illegal enum value.");
}

// `separatorAt(i)` answers the separator's length at i (0: none there).
template <typename SeparatorAt>
ManagedArrayHeader* SplitBy(ManagedStringHeader* string, int32_t count, int32_t options, SeparatorAt separatorAt)
{
    // Pieces are first noted as spans, which tells how many there are, and only then made into
    // strings in an array of exactly that size.
    const bool removeEmpty = options == 1;
    std::vector<Span> pieces;
    // A count of 0 asks for no pieces at all. Empty text gives an empty array only when empty
    // pieces are dropped; otherwise it runs on and yields one piece, the empty string itself.
    if (count == 0 || (removeEmpty && string->length == 0))
        return NewStringArray(0);
    int32_t pieceStart = 0;
    // Stops one piece short of count, because the rest of the string is added after the loop.
    // "a,,b" split at commas with count 2 gives "a" and ",b"; with count 1 the loop doesn't run
    // and the whole string is the only piece.
    for (int32_t i = 0; i < string->length && static_cast<int32_t>(pieces.size()) < count - 1;)
    {
        const int32_t length = separatorAt(i);
        if (length == 0)
        {
            ++i;
            continue;
        }
        // A piece is empty when the separator sits right at pieceStart. For "a,,b" the second
        // comma is at 2 and pieceStart is 2, so the result is "a", "", "b" when empty pieces are
        // kept and "a", "b" when they are dropped.
        if (!removeEmpty || i > pieceStart)
            pieces.push_back({pieceStart, i - pieceStart});
        // Steps over the whole separator, so matches never overlap and the next piece begins right
        // after it.
        i += length;
        pieceStart = i;
    }
    // The tail after the last separator. A string that ends in a separator has an empty tail,
    // which is kept or dropped by the same rule as the other pieces.
    if (!removeEmpty || string->length > pieceStart)
        pieces.push_back({pieceStart, string->length - pieceStart});
    ManagedArrayHeader* result = NewStringArray(static_cast<int64_t>(pieces.size()));
    // The elements are set one by one: the pieces made so far stay reachable through the array.
    for (size_t i = 0; i < pieces.size(); ++i)
        static_cast<ManagedStringHeader**>(ManagedArrayElements(result))[i] =
            Piece(string, pieces[i].start, pieces[i].count);
    return result;
}

// Splits at single units. A null or empty separator array means white space; every other set is
// matched unit by unit through InSet, so each separator has length 1.
ManagedArrayHeader* SplitChars(System_String* receiver, ManagedArrayHeader* separator, int32_t count, int32_t options)
{
    ManagedStringHeader* string = Self(receiver);
    CheckSplitArguments(count, options);
    const TextView set = CharArrayView(separator);
    if (set.count == 0)
        return SplitBy(string, count, options, [&](int32_t i) { return IsWhiteSpace(string->chars[i]) ? 1 : 0; });
    return SplitBy(string, count, options, [&](int32_t i) { return InSet(set, string->chars[i]) ? 1 : 0; });
}

// Splits at whole strings, compared unit by unit without regard to culture. The usable separators
// are collected once, ahead of the scan, as views into the caller's strings.
ManagedArrayHeader* SplitStrings(System_String* receiver, ManagedArrayHeader* separator, int32_t count, int32_t options)
{
    ManagedStringHeader* string = Self(receiver);
    CheckSplitArguments(count, options);
    std::vector<TextView> separators;
    // Null and empty entries are left out. An empty separator would match at every index with
    // length 0, which SplitBy reads as no separator.
    if (separator != nullptr)
        for (uint32_t i = 0; i < separator->max_length; ++i)
            if (auto* s = static_cast<ManagedStringHeader**>(ManagedArrayElements(separator))[i]; s != nullptr && s->length > 0)
                separators.push_back(TextView(s));
    // Also reached when the array holds nothing but null or empty entries; the split is then at
    // white space, as with a null array.
    if (separators.empty())
        return SplitBy(string, count, options, [&](int32_t i) { return IsWhiteSpace(string->chars[i]) ? 1 : 0; });
    const TextView text(string);
    return SplitBy(string, count, options, [&](int32_t i) {
        // Separators are tried in array order and the first that matches wins, not the longest:
        // "xaby" split by {"a", "ab"} gives "x" and "by". The length test must come before memcmp,
        // which would otherwise read past the end of the text.
        for (const TextView& s : separators)
            if (s.count <= text.count - i && std::memcmp(text.units + i, s.units, sizeof(char16_t) * s.count) == 0)
                return s.count;
        return 0;
    });
}

// --- trimming and case ----------------------------------------------------------------------------------------------

enum TrimSides
{
    // The values are bits, tested with & in TrimBy, so kTrimBoth must stay the sum of the other
    // two.
    kTrimStart = 1,
    kTrimEnd = 2,
    kTrimBoth = 3
};

// Moves the two ends inward and copies once at the end. For "  ab " start becomes 2 and end 4, so
// the piece begins at 2 and has 2 units. If nothing was trimmed, Piece returns the receiver.
ManagedStringHeader* TrimBy(System_String* receiver, ManagedArrayHeader* trimChars, int sides)
{
    ManagedStringHeader* string = Self(receiver);
    const TextView set = CharArrayView(trimChars);
    // An empty or null set means white space, chosen again for each unit; a set with entries
    // replaces white space and doesn't add to it.
    auto trims = [&](char16_t unit) { return set.count == 0 ? IsWhiteSpace(unit) : InSet(set, unit); };
    int32_t start = 0;
    int32_t end = string->length;
    if (sides & kTrimStart)
        while (start < end && trims(string->chars[start]))
            ++start;
    // Runs after the start has moved and stops at it, so a string made up wholly of trimmed units
    // ends with start equal to end and a count of 0, never a negative one.
    if (sides & kTrimEnd)
        while (end > start && trims(string->chars[end - 1]))
            --end;
    return Piece(string, start, end - start);
}

// The mapping works on single UTF-16 units, one in and one out, so it can't express a case change
// that alters the length.
ManagedStringHeader* MapUnits(System_String* receiver, char16_t (*map)(char16_t))
{
    return MapCase(Self(receiver), map);
}

// totalWidth is the width of the whole result, not the number of units to add. `left` says on
// which side the padding goes, so the text ends up at the right when it is true.
ManagedStringHeader* Pad(System_String* receiver, int32_t totalWidth, char16_t paddingChar, bool left)
{
    ManagedStringHeader* string = Self(receiver);
    if (totalWidth < 0)
        RaiseArgumentOutOfRange("totalWidth", "Non-negative number required.");
    // Text that already fills the width is returned as it is and never cut; past this point the
    // padding is at least 1.
    if (totalWidth <= string->length)
        return string;
    ManagedStringHeader* result = corvan::vm::NewStringOfLength(totalWidth);
    const int32_t padding = totalWidth - string->length;
    // The two write positions share the result without overlapping. "42" to width 5 has padding 3:
    // on the left, pad begins at 0 and text at 3; on the right, text begins at 0 and pad at 2.
    char16_t* text = result->chars + (left ? padding : 0);
    char16_t* pad = result->chars + (left ? 0 : string->length);
    std::memcpy(text, string->chars, sizeof(char16_t) * static_cast<size_t>(string->length));
    for (int32_t i = 0; i < padding; ++i)
        pad[i] = paddingChar;
    return result;
}

// Joins a range of a string array in two passes, sizing first and copying second. Callers must
// have checked the array and the range. Array concatenation uses it too, with a null separator.
ManagedStringHeader* JoinRange(ManagedStringHeader* separator, ManagedArrayHeader* value, int32_t startIndex,
                               int32_t count)
{
    const TextView sep(separator);
    auto** items = static_cast<ManagedStringHeader**>(ManagedArrayElements(value));
    // Null items count as length 0 but keep their separators, so "a", null, "b" joined by "-"
    // needs 1 + 1 + 2 = 4 units and gives "a--b". The sum is 64 bits wide to stay exact until the
    // limit is tested.
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i)
        total += (items[startIndex + i] != nullptr ? items[startIndex + i]->length : 0) + (i > 0 ? sep.count : 0);
    if (total == 0)
        return corvan::vm::EmptyString();
    if (total > 0x3FFFFFDF)
        corvan::vm::RaiseOutOfMemoryException();
    ManagedStringHeader* result = corvan::vm::NewStringOfLength(total);
    char16_t* into = result->chars;
    for (int32_t i = 0; i < count; ++i)
    {
        // Written before each item but the first, matching the i > 0 term in the sum above; if the
        // two rules differed, the copy would not fit the allocated length.
        if (i > 0)
        {
            std::memcpy(into, sep.units, sizeof(char16_t) * static_cast<size_t>(sep.count));
            into += sep.count;
        }
        const TextView item(items[startIndex + i]);
        std::memcpy(into, item.units, sizeof(char16_t) * static_cast<size_t>(item.count));
        into += item.count;
    }
    return result;
}

// --- interning ------------------------------------------------------------------------------------------------------

// Interned strings are held by collector handles: the table itself is native memory the collector does not scan.
struct InternTable
{
    // Guards `handles` for both the lookup and the insertion.
    std::mutex lock;
    // Keyed by a native copy of the text, so equal strings meet in one entry. The value is a
    // collector handle number, to be turned back into an object through GCHandleGetTarget.
    std::unordered_map<std::u16string, uint32_t> handles;
};

// Created on first use, which C++ makes thread-safe for a local static, and never deleted, so no
// destructor runs at exit while another thread might still intern a string.
InternTable& Interned()
{
    static InternTable* table = new InternTable();
    return *table;
}

// Serves both Intern and IsInterned. With `add` the first string seen with a given text becomes
// the one that later calls get back; without it an unknown text answers null and the table is left
// alone.
ManagedStringHeader* InternLookup(ManagedStringHeader* string, bool add)
{
    RequireString(string, "str");
    InternTable& table = Interned();
    // The copy is made before the lock is taken, to keep the time under the lock short. Pointer
    // and length are passed together, so embedded zero units are part of the key.
    std::u16string key(string->chars, static_cast<size_t>(string->length));
    std::lock_guard<std::mutex> guard(table.lock);
    if (auto found = table.handles.find(key); found != table.handles.end())
        return reinterpret_cast<ManagedStringHeader*>(corvan::gc::GCHandleGetTarget(found->second));
    if (!add)
        return nullptr;
    // Happens under the same lock as the lookup, so two threads interning equal text can't both
    // add it. The handle refers to the caller's own string, which is why that string is returned.
    table.handles.emplace(std::move(key), corvan::gc::GCHandleNew(&string->object, false));
    return string;
}
} // namespace

// --- construction ---------------------------------------------------------------------------------------------------

void System_String_cctor(const VmMethodRecord*)
{
    // Fills in String.Empty with the runtime's own empty string, the object that Concatenate
    // returns as well, so the two are the same reference.
    auto* statics = static_cast<System_String_StaticFields*>(corvan::vm::CoreClasses().string_class->static_data);
    statics->Empty = corvan::vm::EmptyString();
}

ManagedStringHeader* System_String_CreateString_CharArray(ManagedArrayHeader* value, const VmMethodRecord*)
{
    return NewString(CharArrayView(value));
}

// Repeats one unit: 'x' with count 3 gives "xxx". The count is tested ahead of the allocation, so
// a negative length never reaches it.
ManagedStringHeader* System_String_CreateString_Char_Int32(char16_t c, int32_t count, const VmMethodRecord*)
{
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Non-negative number required.");
    ManagedStringHeader* result = corvan::vm::NewStringOfLength(count);
    for (int32_t i = 0; i < count; ++i)
        result->chars[i] = c;
    return result;
}

// Copies part of a character array. Unlike the overload that takes the array alone, it tests for
// null here, since the range has to be checked against a real array.
ManagedStringHeader* System_String_CreateString_CharArray_Int32_Int32(ManagedArrayHeader* value, int32_t startIndex,
                                                                      int32_t length, const VmMethodRecord*)
{
    if (value == nullptr)
        RaiseArgumentNull("value");
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (length < 0)
        RaiseArgumentOutOfRange("length", "Length cannot be less than zero.");
    const TextView chars = CharArrayView(value);
    // Both numbers are known to be non-negative, so this subtraction can't overflow as startIndex
    // + length could. If length is larger than the array the right side is negative and every
    // start is refused. For 5 units and length 2 the last good start is 3.
    if (startIndex > chars.count - length)
        RaiseArgumentOutOfRange("startIndex", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return NewString({chars.units + startIndex, length});
}

int32_t System_String_get_Length(System_String* receiver, const VmMethodRecord*) { return Self(receiver)->length; }

char16_t System_String_get_Chars(System_String* receiver, int32_t index, const VmMethodRecord*)
{
    ManagedStringHeader* string = Self(receiver);
    // One unsigned comparison covers both ends: an index of -1 becomes 0xFFFFFFFF, which is above
    // every length. The exception is the index-out-of-range one, not the argument exception used
    // by the other methods.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(string->length))
        corvan::vm::RaiseManagedException(corvan::vm::MakeIndexOutOfRangeException());
    return string->chars[index];
}

// --- equality and comparison ----------------------------------------------------------------------------------------

bool System_String_Equals_String(System_String* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    return value != nullptr && EqualTexts(ViewOf(receiver), TextView(value), kOrdinal);
}

// Another class is no error: any object that isn't a string answers false.
bool System_String_Equals_Object(System_String* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    // Called only for its null check, so that a null receiver is noticed even when obj is null or
    // of another class and the method would return early.
    Self(receiver);
    if (obj == nullptr || obj->klass != corvan::vm::CoreClasses().string_class)
        return false;
    // The cast is valid only because the class was compared just above.
    return EqualTexts(ViewOf(receiver), TextView(reinterpret_cast<ManagedStringHeader*>(obj)), kOrdinal);
}

bool System_String_Equals_String_StringComparison(System_String* receiver, ManagedStringHeader* value,
                                                  System_StringComparison comparisonType, const VmMethodRecord*)
{
    // Receiver and comparison are checked ahead of the null test on value; otherwise a bad
    // comparison would go unnoticed whenever value is null.
    Self(receiver);
    CheckComparison(comparisonType);
    return value != nullptr && EqualTexts(ViewOf(receiver), TextView(value), comparisonType);
}

bool System_String_Equals_String_String(ManagedStringHeader* a, ManagedStringHeader* b, const VmMethodRecord*)
{
    // Covers two nulls as well as the same object, so past this line at most one of the two is
    // null and the remaining null tests mean "not equal".
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && EqualTexts(TextView(a), TextView(b), kOrdinal);
}

bool System_String_Equals_String_String_StringComparison(ManagedStringHeader* a, ManagedStringHeader* b,
                                                         System_StringComparison comparisonType, const VmMethodRecord*)
{
    // Stands before the shortcut for identical references, so an invalid comparison is reported
    // even when both strings are the same object.
    CheckComparison(comparisonType);
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && EqualTexts(TextView(a), TextView(b), comparisonType);
}

bool System_String_op_Equality(ManagedStringHeader* a, ManagedStringHeader* b, const VmMethodRecord*)
{
    return System_String_Equals_String_String(a, b, nullptr);
}

// Defined as the negation of the same helper that op_Equality uses, so the two operators can't
// disagree, null operands included.
bool System_String_op_Inequality(ManagedStringHeader* a, ManagedStringHeader* b, const VmMethodRecord*)
{
    return !System_String_Equals_String_String(a, b, nullptr);
}

// Compares under the current culture, while op_Equality and the Equals methods without a
// comparison argument are ordinal. A result of 0 here therefore doesn't have to mean that those
// call the strings equal.
int32_t System_String_Compare_String_String(ManagedStringHeader* strA, ManagedStringHeader* strB, const VmMethodRecord*)
{
    return CompareStrings(strA, strB, kCurrentCulture);
}

int32_t System_String_Compare_String_String_Boolean(ManagedStringHeader* strA, ManagedStringHeader* strB,
                                                    bool ignoreCase, const VmMethodRecord*)
{
    return CompareStrings(strA, strB, ignoreCase ? kCurrentCultureIgnoreCase : kCurrentCulture);
}

int32_t System_String_Compare_String_String_StringComparison(ManagedStringHeader* strA, ManagedStringHeader* strB,
                                                             System_StringComparison comparisonType,
                                                             const VmMethodRecord*)
{
    return CompareStrings(strA, strB, comparisonType);
}

// Unlike the other overloads it has a culture object rather than a comparison value, so it settles
// identity and nulls itself and then calls the linguistic comparison directly. Of the culture only
// whether it is Turkish is used.
int32_t System_String_Compare_String_String_Boolean_CultureInfo(ManagedStringHeader* strA, ManagedStringHeader* strB,
                                                                bool ignoreCase,
                                                                System_Globalization_CultureInfo* culture,
                                                                const VmMethodRecord*)
{
    if (culture == nullptr)
        RaiseArgumentNull("culture");
    if (strA == strB)
        return 0;
    // Null sorts before every string, the empty one included. Both being null was answered by the
    // identity test above, so exactly one is null here.
    if (strA == nullptr || strB == nullptr)
        return strA == nullptr ? -1 : 1;
    return CompareLinguistic(TextView(strA), TextView(strB), ignoreCase, CultureIsTurkish(culture));
}

namespace
{
// Compares at most `length` units from each string, starting at the two indexes. The two ranges
// may come out with different lengths when one string ends sooner.
int32_t CompareRanges(ManagedStringHeader* strA, int32_t indexA, ManagedStringHeader* strB, int32_t indexB,
                      int32_t length, int32_t comparison)
{
    CheckComparison(comparison);
    // Nulls are settled before the length and index checks, so a bad index next to a null string
    // raises nothing: two nulls are equal, and one null sorts first.
    if (strA == nullptr || strB == nullptr)
        return strA == strB ? 0 : (strA == nullptr ? -1 : 1);
    if (length < 0)
        RaiseArgumentOutOfRange("length", "Length cannot be less than zero.");
    if (indexA < 0)
        RaiseArgumentOutOfRange("indexA", "Index was out of range. Must be non-negative and less than the size of the collection.");
    if (indexB < 0)
        RaiseArgumentOutOfRange("indexB", "Index was out of range. Must be non-negative and less than the size of the collection.");
    if (indexA > strA->length)
        RaiseArgumentOutOfRange("indexA", "Index was out of range. Must be non-negative and less than the size of the collection.");
    if (indexB > strB->length)
        RaiseArgumentOutOfRange("indexB", "Index was out of range. Must be non-negative and less than the size of the collection.");
    // Each range is cut at the end of its own string, so a length that is too large is no error.
    // With "abcdef" from 4 and length 10 the range is "ef", 2 units. An index equal to the
    // string's length gives an empty range.
    const int32_t lengthA = std::min(length, strA->length - indexA);
    const int32_t lengthB = std::min(length, strB->length - indexB);
    return CompareTexts({strA->chars + indexA, lengthA}, {strB->chars + indexB, lengthB}, comparison);
}
} // namespace

int32_t System_String_Compare_Range(ManagedStringHeader* strA, int32_t indexA, ManagedStringHeader* strB,
                                    int32_t indexB, int32_t length, const VmMethodRecord*)
{
    return CompareRanges(strA, indexA, strB, indexB, length, kCurrentCulture);
}

int32_t System_String_Compare_Range_StringComparison(ManagedStringHeader* strA, int32_t indexA,
                                                     ManagedStringHeader* strB, int32_t indexB, int32_t length,
                                                     System_StringComparison comparisonType, const VmMethodRecord*)
{
    return CompareRanges(strA, indexA, strB, indexB, length, comparisonType);
}

int32_t System_String_CompareOrdinal(ManagedStringHeader* strA, ManagedStringHeader* strB, const VmMethodRecord*)
{
    return CompareStrings(strA, strB, kOrdinal);
}

// Takes the same path as the culture-aware ranges, so the null, index and clipping rules are the
// same and only the comparison differs.
int32_t System_String_CompareOrdinal_Range(ManagedStringHeader* strA, int32_t indexA, ManagedStringHeader* strB,
                                           int32_t indexB, int32_t length, const VmMethodRecord*)
{
    return CompareRanges(strA, indexA, strB, indexB, length, kOrdinal);
}

int32_t System_String_CompareTo_String(System_String* receiver, ManagedStringHeader* strB, const VmMethodRecord*)
{
    return CompareStrings(Self(receiver), strB, kCurrentCulture);
}

// Ordering against an arbitrary object: null comes first, a string is compared under the current
// culture, and any other class raises, unlike Equals, which answers false for it.
int32_t System_String_CompareTo_Object(System_String* receiver, CorvanObject* value, const VmMethodRecord*)
{
    // Going through Self keeps the receiver's null check on this path too; a real string compared
    // with null answers 1.
    if (value == nullptr)
        return Self(receiver) != nullptr ? 1 : 0;
    if (value->klass != corvan::vm::CoreClasses().string_class)
        RaiseArgument(nullptr, "Object must be of type String.");
    return CompareStrings(Self(receiver), reinterpret_cast<ManagedStringHeader*>(value), kCurrentCulture);
}

// Static, and so callable with null; the null test must stand first because the length is read
// through the pointer.
bool System_String_IsNullOrEmpty(ManagedStringHeader* value, const VmMethodRecord*)
{
    return value == nullptr || value->length == 0;
}

int32_t System_String_GetHashCode(System_String* receiver, const VmMethodRecord*)
{
    // h = h * 31 + unit over the UTF-16 units, in 32-bit arithmetic: the same on every platform and run.
    return static_cast<int32_t>(corvan::vm::StringHash(Self(receiver)));
}

// --- pieces ---------------------------------------------------------------------------------------------------------

ManagedStringHeader* System_String_Substring_Int32(System_String* receiver, int32_t startIndex, const VmMethodRecord*)
{
    ManagedStringHeader* string = Self(receiver);
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    // A start equal to the length is valid and gives an empty piece; only a larger one raises.
    if (startIndex > string->length)
        RaiseArgumentOutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    return Piece(string, startIndex, string->length - startIndex);
}

ManagedStringHeader* System_String_Substring_Int32_Int32(System_String* receiver, int32_t startIndex, int32_t length,
                                                         const VmMethodRecord*)
{
    ManagedStringHeader* string = Self(receiver);
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (startIndex > string->length)
        RaiseArgumentOutOfRange("startIndex", "startIndex cannot be larger than length of string.");
    if (length < 0)
        RaiseArgumentOutOfRange("length", "Length cannot be less than zero.");
    // With start and length each checked on their own, this tests that they fit together, by
    // subtraction so that no sum can overflow. For a string of 5 and start 3 a length of 2 passes
    // (3 > 3 is false) and 3 raises (3 > 2).
    if (startIndex > string->length - length)
        RaiseArgumentOutOfRange("length", "Index and length must refer to a location within the string.");
    return Piece(string, startIndex, length);
}

int32_t System_String_IndexOf_Char(System_String* receiver, char16_t value, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    return IndexOfChar(text, value, 0, text.count);
}
int32_t System_String_IndexOf_Char_Int32(System_String* receiver, char16_t value, int32_t startIndex, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    // Checked here although IndexOfChar checks again, because the count is derived from the start:
    // subtracting a very negative start would overflow before the helper saw it.
    if (startIndex < 0 || startIndex > text.count)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    return IndexOfChar(text, value, startIndex, text.count - startIndex);
}
int32_t System_String_IndexOf_Char_Int32_Int32(System_String* receiver, char16_t value, int32_t startIndex,
                                               int32_t count, const VmMethodRecord*)
{
    return IndexOfChar(ViewOf(receiver), value, startIndex, count);
}
// Ordinal and case-sensitive; use the overload with a comparison for a search that ignores case.
int32_t System_String_IndexOf_String(System_String* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    return IndexOfString(text, value, 0, text.count, kOrdinal);
}
int32_t System_String_IndexOf_String_Int32(System_String* receiver, ManagedStringHeader* value, int32_t startIndex,
                                           const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    // Runs before IndexOfString looks at value, so a call with both a bad start and a null value
    // gets the error about the start.
    if (startIndex < 0 || startIndex > text.count)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    return IndexOfString(text, value, startIndex, text.count - startIndex, kOrdinal);
}
int32_t System_String_IndexOf_String_Int32_Int32(System_String* receiver, ManagedStringHeader* value,
                                                 int32_t startIndex, int32_t count, const VmMethodRecord*)
{
    return IndexOfString(ViewOf(receiver), value, startIndex, count, kOrdinal);
}
int32_t System_String_IndexOf_String_StringComparison(System_String* receiver, ManagedStringHeader* value,
                                                      System_StringComparison comparisonType, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    return IndexOfString(text, value, 0, text.count, comparisonType);
}
int32_t System_String_IndexOf_String_Int32_StringComparison(System_String* receiver, ManagedStringHeader* value,
                                                            int32_t startIndex, System_StringComparison comparisonType,
                                                            const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    if (startIndex < 0 || startIndex > text.count)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    return IndexOfString(text, value, startIndex, text.count - startIndex, comparisonType);
}
int32_t System_String_IndexOf_String_Int32_Int32_StringComparison(System_String* receiver, ManagedStringHeader* value,
                                                                  int32_t startIndex, int32_t count,
                                                                  System_StringComparison comparisonType,
                                                                  const VmMethodRecord*)
{
    return IndexOfString(ViewOf(receiver), value, startIndex, count, comparisonType);
}
int32_t System_String_IndexOfAny_CharArray(System_String* receiver, ManagedArrayHeader* anyOf, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    return IndexOfAny(text, anyOf, 0, text.count);
}
int32_t System_String_IndexOfAny_CharArray_Int32(System_String* receiver, ManagedArrayHeader* anyOf,
                                                 int32_t startIndex, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    // As in the other overloads that take only a start, the range runs to the end of the text, and
    // a bad start is reported ahead of a null set.
    if (startIndex < 0 || startIndex > text.count)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    return IndexOfAny(text, anyOf, startIndex, text.count - startIndex);
}
int32_t System_String_IndexOfAny_CharArray_Int32_Int32(System_String* receiver, ManagedArrayHeader* anyOf,
                                                       int32_t startIndex, int32_t count, const VmMethodRecord*)
{
    return IndexOfAny(ViewOf(receiver), anyOf, startIndex, count);
}

// Begins at the last unit and covers all of them. For empty text the arguments are -1 and 0, which
// LastIndexOfChar accepts because it tests for empty text first.
int32_t System_String_LastIndexOf_Char(System_String* receiver, char16_t value, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    return LastIndexOfChar(text, value, text.count - 1, text.count);
}
// A count of startIndex + 1 reaches down to index 0: a start of 4 covers the 5 units 4 to 0.
int32_t System_String_LastIndexOf_Char_Int32(System_String* receiver, char16_t value, int32_t startIndex,
                                             const VmMethodRecord*)
{
    return LastIndexOfChar(ViewOf(receiver), value, startIndex, startIndex + 1);
}
int32_t System_String_LastIndexOf_Char_Int32_Int32(System_String* receiver, char16_t value, int32_t startIndex,
                                                   int32_t count, const VmMethodRecord*)
{
    return LastIndexOfChar(ViewOf(receiver), value, startIndex, count);
}
// For empty text this passes -1 and 0, a pair that LastIndexOfString accepts: the answer is 0 for
// an empty value and -1 for any other.
int32_t System_String_LastIndexOf_String(System_String* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    return LastIndexOfString(text, value, text.count - 1, text.count, kOrdinal);
}
// A start equal to the text's length is accepted too: LastIndexOfString lowers both the start and
// the count derived here by one, so index 0 stays within the range.
int32_t System_String_LastIndexOf_String_Int32(System_String* receiver, ManagedStringHeader* value,
                                               int32_t startIndex, const VmMethodRecord*)
{
    return LastIndexOfString(ViewOf(receiver), value, startIndex, startIndex + 1, kOrdinal);
}
int32_t System_String_LastIndexOf_String_Int32_Int32(System_String* receiver, ManagedStringHeader* value,
                                                     int32_t startIndex, int32_t count, const VmMethodRecord*)
{
    return LastIndexOfString(ViewOf(receiver), value, startIndex, count, kOrdinal);
}
int32_t System_String_LastIndexOf_String_StringComparison(System_String* receiver, ManagedStringHeader* value,
                                                          System_StringComparison comparisonType, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    return LastIndexOfString(text, value, text.count - 1, text.count, comparisonType);
}
int32_t System_String_LastIndexOf_String_Int32_StringComparison(System_String* receiver, ManagedStringHeader* value,
                                                                int32_t startIndex,
                                                                System_StringComparison comparisonType,
                                                                const VmMethodRecord*)
{
    return LastIndexOfString(ViewOf(receiver), value, startIndex, startIndex + 1, comparisonType);
}
int32_t System_String_LastIndexOf_String_Int32_Int32_StringComparison(System_String* receiver,
                                                                      ManagedStringHeader* value, int32_t startIndex,
                                                                      int32_t count,
                                                                      System_StringComparison comparisonType,
                                                                      const VmMethodRecord*)
{
    return LastIndexOfString(ViewOf(receiver), value, startIndex, count, comparisonType);
}
// A null set raises even for empty text, since LastIndexOfAny tests the set before anything else.
int32_t System_String_LastIndexOfAny_CharArray(System_String* receiver, ManagedArrayHeader* anyOf, const VmMethodRecord*)
{
    const TextView text = ViewOf(receiver);
    return LastIndexOfAny(text, anyOf, text.count - 1, text.count);
}
int32_t System_String_LastIndexOfAny_CharArray_Int32(System_String* receiver, ManagedArrayHeader* anyOf,
                                                     int32_t startIndex, const VmMethodRecord*)
{
    return LastIndexOfAny(ViewOf(receiver), anyOf, startIndex, startIndex + 1);
}
int32_t System_String_LastIndexOfAny_CharArray_Int32_Int32(System_String* receiver, ManagedArrayHeader* anyOf,
                                                           int32_t startIndex, int32_t count, const VmMethodRecord*)
{
    return LastIndexOfAny(ViewOf(receiver), anyOf, startIndex, count);
}

// Goes through the ordinal IndexOf, so case counts and the culture doesn't; a null value gets the
// same treatment as there.
bool System_String_Contains(System_String* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    return System_String_IndexOf_String(receiver, value, nullptr) >= 0;
}

namespace
{
// Shared by StartsWith and EndsWith: cuts a window of value's length from one end of the text and
// compares the two for equality, without searching.
bool StartsOrEnds(System_String* receiver, ManagedStringHeader* value, int32_t comparison, bool atEnd)
{
    const TextView text = ViewOf(receiver);
    RequireString(value, "value");
    CheckComparison(comparison);
    // Must come before the window is formed: for EndsWith the offset text.count - value->length
    // would be negative. For "hello" and "lo" that offset is 5 - 2 = 3.
    if (value->length > text.count)
        return false;
    // The window has exactly as many units as value, so a match between texts of different lengths
    // is never considered, whatever the comparison.
    const TextView part{text.units + (atEnd ? text.count - value->length : 0), value->length};
    return EqualTexts(part, TextView(value), comparison);
}
} // namespace

// Uses the current culture, unlike Contains and the plain IndexOf, which are ordinal.
bool System_String_StartsWith_String(System_String* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    return StartsOrEnds(receiver, value, kCurrentCulture, false);
}
bool System_String_StartsWith_String_StringComparison(System_String* receiver, ManagedStringHeader* value,
                                                      System_StringComparison comparisonType, const VmMethodRecord*)
{
    return StartsOrEnds(receiver, value, comparisonType, false);
}
bool System_String_StartsWith_String_Boolean_CultureInfo(System_String* receiver, ManagedStringHeader* value,
                                                         bool ignoreCase, System_Globalization_CultureInfo*,
                                                         const VmMethodRecord*)
{
    return StartsOrEnds(receiver, value, ignoreCase ? kInvariantCultureIgnoreCase : kInvariantCulture, false);
}
bool System_String_EndsWith_String(System_String* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    return StartsOrEnds(receiver, value, kCurrentCulture, true);
}
bool System_String_EndsWith_String_StringComparison(System_String* receiver, ManagedStringHeader* value,
                                                    System_StringComparison comparisonType, const VmMethodRecord*)
{
    return StartsOrEnds(receiver, value, comparisonType, true);
}
bool System_String_EndsWith_String_Boolean_CultureInfo(System_String* receiver, ManagedStringHeader* value,
                                                       bool ignoreCase, System_Globalization_CultureInfo*,
                                                       const VmMethodRecord*)
{
    return StartsOrEnds(receiver, value, ignoreCase ? kInvariantCultureIgnoreCase : kInvariantCulture, true);
}

// INT32_MAX stands for "no limit", since no string can hold that many pieces, and option 0 keeps
// the empty ones.
ManagedArrayHeader* System_String_Split_CharArray(System_String* receiver, ManagedArrayHeader* separator,
                                                  const VmMethodRecord*)
{
    return SplitChars(receiver, separator, INT32_MAX, 0);
}
ManagedArrayHeader* System_String_Split_CharArray_Int32(System_String* receiver, ManagedArrayHeader* separator,
                                                        int32_t count, const VmMethodRecord*)
{
    return SplitChars(receiver, separator, count, 0);
}
ManagedArrayHeader* System_String_Split_CharArray_StringSplitOptions(System_String* receiver,
                                                                     ManagedArrayHeader* separator,
                                                                     System_StringSplitOptions options,
                                                                     const VmMethodRecord*)
{
    return SplitChars(receiver, separator, INT32_MAX, options);
}
ManagedArrayHeader* System_String_Split_CharArray_Int32_StringSplitOptions(System_String* receiver,
                                                                           ManagedArrayHeader* separator,
                                                                           int32_t count,
                                                                           System_StringSplitOptions options,
                                                                           const VmMethodRecord*)
{
    return SplitChars(receiver, separator, count, options);
}
// Takes whole strings as separators, where the overloads above take single units; the limit is
// again INT32_MAX, for none.
ManagedArrayHeader* System_String_Split_StringArray_StringSplitOptions(System_String* receiver,
                                                                       ManagedArrayHeader* separator,
                                                                       System_StringSplitOptions options,
                                                                       const VmMethodRecord*)
{
    return SplitStrings(receiver, separator, INT32_MAX, options);
}
ManagedArrayHeader* System_String_Split_StringArray_Int32_StringSplitOptions(System_String* receiver,
                                                                             ManagedArrayHeader* separator,
                                                                             int32_t count,
                                                                             System_StringSplitOptions options,
                                                                             const VmMethodRecord*)
{
    return SplitStrings(receiver, separator, count, options);
}

// A null set selects white space in TrimBy, on both sides.
ManagedStringHeader* System_String_Trim(System_String* receiver, const VmMethodRecord*)
{
    return TrimBy(receiver, nullptr, kTrimBoth);
}
ManagedStringHeader* System_String_Trim_CharArray(System_String* receiver, ManagedArrayHeader* trimChars,
                                                  const VmMethodRecord*)
{
    return TrimBy(receiver, trimChars, kTrimBoth);
}
ManagedStringHeader* System_String_TrimStart(System_String* receiver, ManagedArrayHeader* trimChars, const VmMethodRecord*)
{
    return TrimBy(receiver, trimChars, kTrimStart);
}
ManagedStringHeader* System_String_TrimEnd(System_String* receiver, ManagedArrayHeader* trimChars, const VmMethodRecord*)
{
    return TrimBy(receiver, trimChars, kTrimEnd);
}

// Replaces single units. If oldChar doesn't occur the receiver itself is returned; otherwise a
// full copy is made and changed, since a string must not be altered once others can see it.
ManagedStringHeader* System_String_Replace_Char_Char(System_String* receiver, char16_t oldChar, char16_t newChar,
                                                     const VmMethodRecord*)
{
    ManagedStringHeader* string = Self(receiver);
    int32_t first = 0;
    while (first < string->length && string->chars[first] != oldChar)
        ++first;
    if (first == string->length)
        return string;
    ManagedStringHeader* result = corvan::vm::NewStringOfLength(string->length);
    std::memcpy(result->chars, string->chars, sizeof(char16_t) * static_cast<size_t>(string->length));
    // Units before `first` are known not to match, so the pass begins there. The result has the
    // receiver's length, as one unit replaces one.
    for (int32_t i = first; i < string->length; ++i)
        if (result->chars[i] == oldChar)
            result->chars[i] = newChar;
    return result;
}

// Replaces each occurrence from left to right with an ordinal, case-sensitive search. Text that
// was put in is never searched again, so a newValue that contains oldValue causes no loop.
ManagedStringHeader* System_String_Replace_String_String(System_String* receiver, ManagedStringHeader* oldValue,
                                                         ManagedStringHeader* newValue, const VmMethodRecord*)
{
    ManagedStringHeader* string = Self(receiver);
    RequireString(oldValue, "oldValue");
    // An empty oldValue would match without moving `copied` forward, and the loop below would not
    // end.
    if (oldValue->length == 0)
        RaiseArgument("oldValue", "String cannot be of zero length.");
    const TextView text(string);
    const TextView from(oldValue);
    const TextView to(newValue);
    int32_t at = FindText(text, 0, text.count, from, false);
    // Without a first match the receiver is returned before any buffer is set up.
    if (at < 0)
        return string;
    TextBuffer out;
    // Everything before this index has been dealt with, either copied to the buffer or replaced.
    // It only grows, by at least one unit a round.
    int32_t copied = 0;
    while (at >= 0)
    {
        out.Append({text.units + copied, at - copied});
        out.Append(to);
        // The next search begins after the whole match, so matches don't overlap: "aaa" with "aa"
        // replaced by "b" matches at 0, goes on from 2, finds nothing more and gives "ba".
        copied = at + from.count;
        at = FindText(text, copied, text.count - copied, from, false);
    }
    // The text after the last match, which the loop doesn't copy; it is empty when the match was
    // at the end.
    out.Append({text.units + copied, text.count - copied});
    return out.ToManaged();
}

// Builds the result from the text before startIndex, the value and the text after it. A startIndex
// of 0 puts the value in front, and one equal to the length appends it.
ManagedStringHeader* System_String_Insert(System_String* receiver, int32_t startIndex, ManagedStringHeader* value,
                                          const VmMethodRecord*)
{
    ManagedStringHeader* string = Self(receiver);
    RequireString(value, "value");
    if (startIndex < 0 || startIndex > string->length)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    const TextView parts[] = {{string->chars, startIndex}, TextView(value),
                              {string->chars + startIndex, string->length - startIndex}};
    return Concatenate(parts, 3);
}

ManagedStringHeader* System_String_Remove_Int32(System_String* receiver, int32_t startIndex, const VmMethodRecord*)
{
    ManagedStringHeader* string = Self(receiver);
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    // Stricter than Substring: a start equal to the length raises here, though there would be
    // nothing to remove.
    if (startIndex >= string->length)
        RaiseArgumentOutOfRange("startIndex", "startIndex must be less than length of string.");
    return Piece(string, 0, startIndex);
}

// Cuts out count units by joining what lies on both sides: "abcdef" with start 2 and count 3 keeps
// "ab" and "f".
ManagedStringHeader* System_String_Remove_Int32_Int32(System_String* receiver, int32_t startIndex, int32_t count,
                                                      const VmMethodRecord*)
{
    ManagedStringHeader* string = Self(receiver);
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Count cannot be less than zero.");
    // Also catches a start beyond the end, which has no check of its own: the right side is then
    // negative, and even a count of 0 is larger.
    if (count > string->length - startIndex)
        RaiseArgumentOutOfRange("count", "Index and count must refer to a location within the string.");
    const TextView parts[] = {{string->chars, startIndex},
                              {string->chars + startIndex + count, string->length - startIndex - count}};
    // Removing nothing returns the receiver, and removing everything gives the shared empty string
    // through Concatenate.
    return count == 0 ? string : Concatenate(parts, 2);
}

// Left means that the spaces go in front, so the text is aligned to the right: "7" to width 3
// becomes two spaces and then the 7.
ManagedStringHeader* System_String_PadLeft_Int32(System_String* receiver, int32_t totalWidth, const VmMethodRecord*)
{
    return Pad(receiver, totalWidth, u' ', true);
}
ManagedStringHeader* System_String_PadLeft_Int32_Char(System_String* receiver, int32_t totalWidth, char16_t paddingChar,
                                                      const VmMethodRecord*)
{
    return Pad(receiver, totalWidth, paddingChar, true);
}
ManagedStringHeader* System_String_PadRight_Int32(System_String* receiver, int32_t totalWidth, const VmMethodRecord*)
{
    return Pad(receiver, totalWidth, u' ', false);
}
ManagedStringHeader* System_String_PadRight_Int32_Char(System_String* receiver, int32_t totalWidth,
                                                       char16_t paddingChar, const VmMethodRecord*)
{
    return Pad(receiver, totalWidth, paddingChar, false);
}

namespace
{
// Says where ChangeCase takes its culture from; the culture argument is read for kGiven alone.
enum class CaseCulture
{
    kCurrent,
    kGiven,
    kInvariant
};

// Upper or lower case under the current culture, a given one (null raises) or the invariant one.
ManagedStringHeader* ChangeCase(System_String* receiver, bool upper, CaseCulture which,
                                System_Globalization_CultureInfo* culture)
{
    // Only kGiven callers can pass a null that is an error; the other two pass nullptr on purpose.
    // This runs before the receiver is checked, which MapUnits does later.
    if (which == CaseCulture::kGiven && culture == nullptr)
        RaiseArgumentNull("culture");
    const bool turkish = which == CaseCulture::kCurrent ? CurrentCultureIsTurkish()
                         : which == CaseCulture::kGiven ? CultureIsTurkish(culture)
                                                        : false;
    if (upper)
        return MapUnits(receiver, turkish ? ToUpperTurkish : ToUpperInvariant);
    return MapUnits(receiver, turkish ? ToLowerTurkish : ToLowerInvariant);
}
} // namespace

ManagedStringHeader* System_String_ToUpper(System_String* receiver, const VmMethodRecord*)
{
    return ChangeCase(receiver, true, CaseCulture::kCurrent, nullptr);
}
ManagedStringHeader* System_String_ToUpper_CultureInfo(System_String* receiver,
                                                       System_Globalization_CultureInfo* culture, const VmMethodRecord*)
{
    return ChangeCase(receiver, true, CaseCulture::kGiven, culture);
}
// Never asks for the current culture, so the result is the same whatever culture the thread has.
ManagedStringHeader* System_String_ToUpperInvariant(System_String* receiver, const VmMethodRecord*)
{
    return ChangeCase(receiver, true, CaseCulture::kInvariant, nullptr);
}
ManagedStringHeader* System_String_ToLower(System_String* receiver, const VmMethodRecord*)
{
    return ChangeCase(receiver, false, CaseCulture::kCurrent, nullptr);
}
ManagedStringHeader* System_String_ToLower_CultureInfo(System_String* receiver,
                                                       System_Globalization_CultureInfo* culture, const VmMethodRecord*)
{
    return ChangeCase(receiver, false, CaseCulture::kGiven, culture);
}
ManagedStringHeader* System_String_ToLowerInvariant(System_String* receiver, const VmMethodRecord*)
{
    return ChangeCase(receiver, false, CaseCulture::kInvariant, nullptr);
}

// Passes the full range, so the checks in the ranged overload hold trivially.
ManagedArrayHeader* System_String_ToCharArray(System_String* receiver, const VmMethodRecord*)
{
    return System_String_ToCharArray_Int32_Int32(receiver, 0, Self(receiver)->length, nullptr);
}

ManagedArrayHeader* System_String_ToCharArray_Int32_Int32(System_String* receiver, int32_t startIndex, int32_t length,
                                                          const VmMethodRecord*)
{
    ManagedStringHeader* string = Self(receiver);
    if (startIndex < 0 || startIndex > string->length || startIndex > string->length - length)
        RaiseArgumentOutOfRange("startIndex", kIndexOutOfRange);
    if (length < 0)
        RaiseArgumentOutOfRange("length", "Length cannot be less than zero.");
    // The array is new on each call and the units are copied, so a caller may write to it without
    // touching the string.
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().char_class, length);
    std::memcpy(ManagedArrayElements(array), string->chars + startIndex, sizeof(char16_t) * static_cast<size_t>(length));
    return array;
}

// Only the array is tested for null; null items inside it are joined as empty text.
ManagedStringHeader* System_String_Join_String_StringArray(ManagedStringHeader* separator, ManagedArrayHeader* value,
                                                           const VmMethodRecord*)
{
    if (value == nullptr)
        RaiseArgumentNull("value");
    return JoinRange(separator, value, 0, static_cast<int32_t>(value->max_length));
}

ManagedStringHeader* System_String_Join_String_StringArray_Int32_Int32(ManagedStringHeader* separator,
                                                                       ManagedArrayHeader* value, int32_t startIndex,
                                                                       int32_t count, const VmMethodRecord*)
{
    if (value == nullptr)
        RaiseArgumentNull("value");
    if (startIndex < 0)
        RaiseArgumentOutOfRange("startIndex", "StartIndex cannot be less than zero.");
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Count cannot be less than zero.");
    // Both numbers are non-negative by now, so the subtraction can't overflow. For an array of 4
    // and count 2 the last good start is 2.
    if (startIndex > static_cast<int32_t>(value->max_length) - count)
        RaiseArgumentOutOfRange("startIndex", "Index and count must refer to a location within the buffer.");
    return JoinRange(separator, value, startIndex, count);
}

// Joins arbitrary objects. Their lengths aren't known until each has been turned into text, so the
// result grows in a buffer instead of being sized first as in JoinRange.
ManagedStringHeader* System_String_Join_String_ObjectArray(ManagedStringHeader* separator, ManagedArrayHeader* values,
                                                           const VmMethodRecord*)
{
    if (values == nullptr)
        RaiseArgumentNull("values");
    TextBuffer out;
    auto** items = static_cast<CorvanObject**>(ManagedArrayElements(values));
    for (uint32_t i = 0; i < values->max_length; ++i)
    {
        // The separator is written before every item but the first, whatever text the neighbouring
        // items produce.
        if (i > 0)
            out.Append(TextView(separator));
        AppendObject(out, items[i], {}, nullptr);
    }
    return out.ToManaged();
}

// A string is its own text: the same object is returned after the null check, with no copy.
ManagedStringHeader* System_String_ToString(System_String* receiver, const VmMethodRecord*) { return Self(receiver); }
ManagedStringHeader* System_String_ToString_IFormatProvider(System_String* receiver, CorvanObject*, const VmMethodRecord*)
{
    return Self(receiver);
}

// Returns the one shared instance for this text, adding str itself if the text is new, so interned
// strings with equal text can be compared by reference.
ManagedStringHeader* System_String_Intern(ManagedStringHeader* str, const VmMethodRecord*)
{
    return InternLookup(str, true);
}
// Only asks: the answer is the interned instance, which may be another object than str, or null
// when the text was never interned.
ManagedStringHeader* System_String_IsInterned(ManagedStringHeader* str, const VmMethodRecord*)
{
    return InternLookup(str, false);
}

// --- concatenation --------------------------------------------------------------------------------------------------

ManagedStringHeader* System_String_Concat_String_String(ManagedStringHeader* str0, ManagedStringHeader* str1,
                                                        const VmMethodRecord*)
{
    // If one side is null or empty the other is returned as the same object, without copying; two
    // nulls give the empty string, so the result is never null. Past these two tests both sides
    // hold at least one unit.
    if (str0 == nullptr || str0->length == 0)
        return str1 != nullptr ? str1 : corvan::vm::EmptyString();
    if (str1 == nullptr || str1->length == 0)
        return str0;
    const TextView parts[] = {TextView(str0), TextView(str1)};
    return Concatenate(parts, 2);
}
// Always goes through Concatenate, so even when two of the three are empty the third is copied
// into a new string.
ManagedStringHeader* System_String_Concat_String_String_String(ManagedStringHeader* str0, ManagedStringHeader* str1,
                                                               ManagedStringHeader* str2, const VmMethodRecord*)
{
    const TextView parts[] = {TextView(str0), TextView(str1), TextView(str2)};
    return Concatenate(parts, 3);
}
ManagedStringHeader* System_String_Concat_String_String_String_String(ManagedStringHeader* str0,
                                                                      ManagedStringHeader* str1,
                                                                      ManagedStringHeader* str2,
                                                                      ManagedStringHeader* str3, const VmMethodRecord*)
{
    const TextView parts[] = {TextView(str0), TextView(str1), TextView(str2), TextView(str3)};
    return Concatenate(parts, 4);
}
// A join without a separator: the null separator counts as length 0, and null items add nothing.
ManagedStringHeader* System_String_Concat_StringArray(ManagedArrayHeader* values, const VmMethodRecord*)
{
    if (values == nullptr)
        RaiseArgumentNull("values");
    return JoinRange(nullptr, values, 0, static_cast<int32_t>(values->max_length));
}

namespace
{
// Appends the text of each object in order, with no format and no provider. It takes a pointer and
// a count so that it serves both the fixed arguments and a managed array.
ManagedStringHeader* ConcatObjects(CorvanObject* const* args, int32_t count)
{
    TextBuffer out;
    for (int32_t i = 0; i < count; ++i)
        AppendObject(out, args[i], {}, nullptr);
    return out.ToManaged();
}
} // namespace

ManagedStringHeader* System_String_Concat_Object(CorvanObject* arg0, const VmMethodRecord*)
{
    return ObjectToString(arg0);
}
// The arguments are gathered in a local array that lives only for the call; the loop is then the
// same for two, three or many.
ManagedStringHeader* System_String_Concat_Object_Object(CorvanObject* arg0, CorvanObject* arg1, const VmMethodRecord*)
{
    CorvanObject* const args[] = {arg0, arg1};
    return ConcatObjects(args, 2);
}
ManagedStringHeader* System_String_Concat_Object_Object_Object(CorvanObject* arg0, CorvanObject* arg1,
                                                               CorvanObject* arg2, const VmMethodRecord*)
{
    CorvanObject* const args[] = {arg0, arg1, arg2};
    return ConcatObjects(args, 3);
}
// Reads the objects straight from the managed array's elements, without copying them first. A null
// array raises, whereas null elements are passed on to AppendObject.
ManagedStringHeader* System_String_Concat_ObjectArray(ManagedArrayHeader* args, const VmMethodRecord*)
{
    if (args == nullptr)
        RaiseArgumentNull("args");
    return ConcatObjects(static_cast<CorvanObject* const*>(ManagedArrayElements(args)),
                         static_cast<int32_t>(args->max_length));
}

// --- composite formatting -------------------------------------------------------------------------------------------

namespace
{
// The end point of the Format overloads: the composite format is expanded into a buffer, which
// becomes a managed string at the end. A null provider means that the caller gave none.
ManagedStringHeader* FormatWith(CorvanObject* provider, ManagedStringHeader* format, CorvanObject* const* args,
                                int32_t count)
{
    TextBuffer out;
    AppendComposite(out, provider, format, args, count);
    return out.ToManaged();
}
} // namespace

// Passes one argument, so the count is 1 and the only index that refers to an argument is {0}.
ManagedStringHeader* System_String_Format_String_Object(ManagedStringHeader* format, CorvanObject* arg0,
                                                        const VmMethodRecord*)
{
    CorvanObject* const args[] = {arg0};
    return FormatWith(nullptr, format, args, 1);
}
ManagedStringHeader* System_String_Format_String_Object_Object(ManagedStringHeader* format, CorvanObject* arg0,
                                                               CorvanObject* arg1, const VmMethodRecord*)
{
    CorvanObject* const args[] = {arg0, arg1};
    return FormatWith(nullptr, format, args, 2);
}
ManagedStringHeader* System_String_Format_String_Object_Object_Object(ManagedStringHeader* format, CorvanObject* arg0,
                                                                      CorvanObject* arg1, CorvanObject* arg2,
                                                                      const VmMethodRecord*)
{
    CorvanObject* const args[] = {arg0, arg1, arg2};
    return FormatWith(nullptr, format, args, 3);
}
// Leaves the null checks to the overload with a provider, so they are written once.
ManagedStringHeader* System_String_Format_String_ObjectArray(ManagedStringHeader* format, ManagedArrayHeader* args,
                                                             const VmMethodRecord*)
{
    return System_String_Format_IFormatProvider_String_ObjectArray(nullptr, format, args, nullptr);
}
ManagedStringHeader* System_String_Format_IFormatProvider_String_ObjectArray(CorvanObject* provider,
                                                                             ManagedStringHeader* format,
                                                                             ManagedArrayHeader* args,
                                                                             const VmMethodRecord*)
{
    // Format is tested ahead of args, so when both are null the error names format. The array must
    // be checked here, since its elements and length are read just below.
    if (format == nullptr)
        RaiseArgumentNull("format");
    if (args == nullptr)
        RaiseArgumentNull("args");
    return FormatWith(provider, format, static_cast<CorvanObject* const*>(ManagedArrayElements(args)),
                      static_cast<int32_t>(args->max_length));
}
