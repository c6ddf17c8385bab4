// Method bodies of System.Globalization.CultureInfo, NumberFormatInfo, TextInfo and CompareInfo. Cultures come from
// the runtime's culture tables; the invariant culture is made here. The current culture is per thread and starts as
// the culture of the host's locale (the invariant one when the locale names none the tables know).
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System.Globalization/CultureSupport.h"
#include "Managed/mscorlib/System/NumberFormatting.h"
#include "Managed/mscorlib/System/TextCompare.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/CultureInfo.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Threading/Thread.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <mutex>
#include <string>

using namespace corvan::classlib;
using corvan::vm::NewObject;

namespace
{
using CultureCalls = corvan::icalls::mscorlib::System::Globalization::CultureInfo;
using ThreadCalls = corvan::icalls::mscorlib::System::Threading::Thread;
using ManagedThread = corvan::vm::ManagedThreadObject;

// Guards the first creation of the shared invariant and default cultures and the list of named
// cultures. The mutex is created on the first call and never deleted, so it still exists while
// static destructors run at exit. It is not recursive: a function that holds it must not call
// another that takes it, such as Invariant.
std::mutex& CultureLock()
{
    static std::mutex* lock = new std::mutex();
    return *lock;
}

ManagedStringHeader* Text(const char* utf8) { return corvan::vm::NewStringFromUtf8(utf8); }

// Returns a new one-element array holding 3, the size that by .NET convention repeats for further
// groups, so 1234567 is grouped as 1,234,567. Each call makes its own array, so the three
// group-size fields of a format never share one.
ManagedArrayHeader* GroupSizesOfThree()
{
    ManagedArrayHeader* sizes = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().int32_class, 1);
    static_cast<int32_t*>(ManagedArrayElements(sizes))[0] = 3;
    return sizes;
}

// Fills a number format by hand, without the culture tables. The currency and percent patterns are
// not assigned, so they keep whatever a new object starts with.
System_Globalization_NumberFormatInfo* MakeInvariantNumberFormat(VmClassRecord* numberFormatClass)
{
    auto* format = NewObject<System_Globalization_NumberFormatInfo>(numberFormatClass);
    format->m_currencyDecimalSeparator = Text(".");
    format->m_currencyGroupSeparator = Text(",");
    format->m_numberDecimalSeparator = Text(".");
    format->m_numberGroupSeparator = Text(",");
    format->m_percentDecimalSeparator = Text(".");
    format->m_percentGroupSeparator = Text(",");
    // Text takes UTF-8, so the sign is spelled as its bytes: C2 A4 is U+00A4, the generic currency
    // sign, which belongs to no country.
    format->m_currencySymbol = Text("\xC2\xA4");
    format->m_percentSymbol = Text("%");
    format->m_nanSymbol = Text("NaN");
    // E2 80 B0 is the UTF-8 form of U+2030, the per mille sign.
    format->m_perMilleSymbol = Text("\xE2\x80\xB0");
    format->m_negativeInfinitySymbol = Text("-Infinity");
    format->m_positiveInfinitySymbol = Text("Infinity");
    format->m_negativeSign = Text("-");
    format->m_positiveSign = Text("+");
    format->m_numberNegativePattern = 1;
    format->m_currencyDecimalDigits = 2;
    format->m_numberDecimalDigits = 2;
    format->m_percentDecimalDigits = 2;
    format->m_currencyGroupSizes = GroupSizesOfThree();
    format->m_numberGroupSizes = GroupSizesOfThree();
    format->m_percentGroupSizes = GroupSizesOfThree();
    return format;
}

// The class records the helpers below need, fetched once by Classes and handed on by reference.
// Classes fills them by position, so a change in the order of these members must be made there
// too.
struct CultureClasses
{
    VmClassRecord* culture;
    VmClassRecord* numberFormat;
    VmClassRecord* state;
};

// Builds the invariant culture with its number format already attached. It does not store the
// result: Invariant does that under the lock, so that one object serves the whole process.
System_Globalization_CultureInfo* MakeInvariantCulture(const CultureClasses& classes)
{
    auto* culture = NewObject<System_Globalization_CultureInfo>(classes.culture);
    culture->m_cultureId = 0x7F;
    culture->m_parentId = 0x7F;
    // The empty name is what GetCultureInfo matches when it is asked for a name of length zero,
    // and it makes CultureIsTurkish answer false.
    culture->m_name = corvan::vm::EmptyString();
    culture->m_englishName = Text("Invariant Language (Invariant Country)");
    // The three names share one string object, which is sound because managed strings are
    // immutable.
    culture->m_displayName = culture->m_englishName;
    culture->m_nativeName = culture->m_englishName;
    culture->m_twoLetterIsoLanguageName = Text("iv");
    culture->m_threeLetterIsoLanguageName = Text("IVL");
    // A negative index means no entry in the number tables. MakeTableCulture rejects such
    // cultures, and this one gets its number format from MakeInvariantNumberFormat instead.
    culture->m_numberIndex = -1;
    culture->m_isReadOnly = true;
    culture->m_numberFormat = MakeInvariantNumberFormat(classes.numberFormat);
    return culture;
}

// A culture of the tables with its number format; null when the tables have none of the name (lower case).
System_Globalization_CultureInfo* MakeTableCulture(const CultureClasses& classes, ManagedStringHeader* lowerName,
                                                   bool fromLocale)
{
    // The object is made before the lookup because the runtime call fills it in place. When the
    // lookup fails, nothing refers to the object any more and the collector can take it.
    auto* culture = NewObject<System_Globalization_CultureInfo>(classes.culture);
    // With fromLocale set, lowerName is not looked at, which is why Default can pass null for it.
    const bool found = fromLocale ? CultureCalls::FromCurrentLocale(&culture->object)
                                  : CultureCalls::FromName(&culture->object, lowerName);
    // A successful lookup is not enough. An entry without a name or without number data would
    // leave later code with a culture it cannot match by name or format numbers with, so it counts
    // as not found.
    if (!found || culture->m_name == nullptr || culture->m_numberIndex < 0)
        return nullptr;
    // The format has to be attached before FillNumberFormat runs, since that call is given only
    // the culture and has to reach the format through it.
    culture->m_numberFormat = NewObject<System_Globalization_NumberFormatInfo>(classes.numberFormat);
    CultureCalls::FillNumberFormat(&culture->object);
    return culture;
}

// The fields reached here are shared by all threads: the invariant culture, the default culture
// and the list of named ones. The current culture lives in separate thread-static fields, reached
// in Current.
System_Globalization_CultureState_StaticFields* StateOf(const CultureClasses& classes)
{
    return corvan::vm::StaticFieldsOf<System_Globalization_CultureState_StaticFields>(classes.state);
}

// Returns the one invariant culture, made on first demand. Takes CultureLock while creating it, so
// callers must not hold that lock.
System_Globalization_CultureInfo* Invariant(const CultureClasses& classes)
{
    auto* state = StateOf(classes);
    if (state->s_Invariant == nullptr)
    {
        std::lock_guard<std::mutex> guard(CultureLock());
        // The field is tested again under the lock because another thread may have created the
        // culture while this one waited. Without this test two invariant objects could exist, and
        // SymbolsOf, which tells formats apart by address, would see them as different.
        if (state->s_Invariant == nullptr)
            state->s_Invariant = MakeInvariantCulture(classes);
    }
    return state->s_Invariant;
}

// The thread's current culture as its thread-static field holds it, read without the thread-static lookup. The
// field keeps the object alive (the collector does not move objects); both are set together.
thread_local System_Globalization_CultureInfo* t_Current = nullptr;

// Returns the culture of the host's locale, or the invariant one when the tables cannot supply it.
// In that second case s_Default stays null and the invariant culture is handed out without being
// stored there.
System_Globalization_CultureInfo* Default(const CultureClasses& classes)
{
    auto* state = StateOf(classes);
    if (state->s_Default == nullptr)
    {
        // The host culture is built before the lock is taken, so the table lookup does not run
        // while other threads wait. If two threads both get here, the first to store wins and the
        // other's object is dropped.
        System_Globalization_CultureInfo* host = MakeTableCulture(classes, nullptr, true);
        std::lock_guard<std::mutex> guard(CultureLock());
        if (state->s_Default == nullptr)
            state->s_Default = host;
    }
    // Stands outside the block above on purpose: Invariant may take the same non-recursive lock,
    // so the guard must be gone by now.
    return state->s_Default != nullptr ? state->s_Default : Invariant(classes);
}

// The culture a thread object keeps (set on it before it ran, or a copy of its thread's own), or null.
System_Globalization_CultureInfo* KeptBy(ManagedThread* thread, const CultureClasses& classes)
{
    // A null thread object is accepted and simply has no culture, which sends the caller on to the
    // default.
    CorvanObject* kept = thread != nullptr ? ThreadCalls::CachedCulture(thread) : nullptr;
    // The thread object holds the culture as a plain object, so its class is checked before the
    // cast. Anything that is not a CultureInfo is treated like nothing kept.
    return kept != nullptr && corvan::vm::IsInstClass(kept, classes.culture) != nullptr
               ? reinterpret_cast<System_Globalization_CultureInfo*>(kept)
               : nullptr;
}

// The calling thread's culture: its thread-static field, set on first use from what its thread object keeps or the
// default.
System_Globalization_CultureInfo* Current(const CultureClasses& classes)
{
    // Each thread has its own copy of these fields, so no lock is needed to read or set s_Current.
    auto* perThread =
        corvan::vm::ThreadStaticFieldsOf<System_Globalization_CultureState_ThreadStaticFields>(classes.state);
    // Also refreshes t_Current, so that the next CurrentCulture call on this thread skips the
    // thread-static lookup.
    if (perThread->s_Current != nullptr)
        return t_Current = perThread->s_Current;
    System_Globalization_CultureInfo* kept = KeptBy(ThreadCalls::Current(), classes);
    // A culture set on the thread object before the thread ran takes precedence over the default.
    // The choice is then stored, so later calls on this thread no longer consult the thread
    // object.
    perThread->s_Current = kept != nullptr ? kept : Default(classes);
    return t_Current = perThread->s_Current;
}

// The order of the braces must match the members of CultureClasses. All three are class record
// pointers, so the compiler would not notice a swap.
CultureClasses Classes()
{
    const auto uses = System_Globalization_CultureInfo_get_CurrentCulture_Uses();
    return {uses.CultureInfo, uses.NumberFormatInfo, uses.CultureState};
}

// Matches culture names without regard to case, so "EN-us" finds "en-US". The cheap length test
// comes first, and a culture with a null name matches nothing.
bool SameName(ManagedStringHeader* a, TextView b)
{
    return a != nullptr && a->length == b.count && CompareOrdinalIgnoreCase(TextView(a), b) == 0;
}
} // namespace

namespace corvan::classlib
{
// t_Current is set only by Current and by the CurrentCulture setter, both on the calling thread.
// While it is null the slower path through Current runs once and sets it.
System_Globalization_CultureInfo* CurrentCulture() { return t_Current != nullptr ? t_Current : Current(Classes()); }
System_Globalization_CultureInfo* InvariantCulture() { return Invariant(Classes()); }

// Answers for any thread without changing that thread's state: unlike Current, it does not store
// the default it may fall back to.
System_Globalization_CultureInfo* CultureOfThread(ManagedThread* thread)
{
    // The calling thread goes through its own thread-static field. Another thread's field cannot
    // be reached from here, so for that one the copy on the thread object is used.
    if (thread == ThreadCalls::Current())
        return CurrentCulture();
    const CultureClasses classes = Classes();
    System_Globalization_CultureInfo* kept = KeptBy(thread, classes);
    return kept != nullptr ? kept : Default(classes);
}

// Tells whether the Turkish casing rules for dotted and dotless i apply, which Turkish and
// Azerbaijani share. TextInfo stores the answer to choose its case mappings.
bool CultureIsTurkish(System_Globalization_CultureInfo* culture)
{
    // The length test also covers the invariant culture's empty name, and it makes reading the
    // first two characters below valid.
    if (culture == nullptr || culture->m_name == nullptr || culture->m_name->length < 2)
        return false;
    const char16_t* n = culture->m_name->chars;
    // The language part must be exactly two letters. "tr" and "tr-TR" pass, while "trv" fails
    // because its third character is not a hyphen. That character is read only when the length is
    // not 2, which after the test above means at least 3.
    const bool twoLetters = culture->m_name->length == 2 || n[2] == '-';
    // The comparison is against lower-case letters only, so it relies on names whose language part
    // is stored in lower case.
    return twoLetters && ((n[0] == 't' && n[1] == 'r') || (n[0] == 'a' && n[1] == 'z'));
}

bool CurrentCultureIsTurkish() { return CultureIsTurkish(CurrentCulture()); }

// Finds the number format for a provider by trying, in order, the provider as a number format, as
// a culture, and as something whose GetFormat can be asked. Whatever yields nothing usable ends at
// the current culture's format.
System_Globalization_NumberFormatInfo* NumberFormatOf(CorvanObject* provider)
{
    // Shortcut for the common call without a provider: once this thread's culture is known,
    // neither the class records nor the thread-static fields are looked up.
    if (provider == nullptr && t_Current != nullptr)
        return t_Current->m_numberFormat;
    const CultureClasses classes = Classes();
    if (provider != nullptr)
    {
        // Compares the class itself, while the culture test below uses IsInstClass, which also
        // accepts derived classes.
        if (provider->klass == classes.numberFormat)
            return reinterpret_cast<System_Globalization_NumberFormatInfo*>(provider);
        if (corvan::vm::IsInstClass(provider, classes.culture) != nullptr)
        {
            auto* culture = reinterpret_cast<System_Globalization_CultureInfo*>(provider);
            // A culture without a number format is not an error; control falls through to the
            // current culture at the end.
            if (culture->m_numberFormat != nullptr)
                return culture->m_numberFormat;
        }
        else
        {
            // Any other provider is asked through its interface, with the NumberFormatInfo type
            // object as the question.
            const auto uses = System_Globalization_NumberFormatInfo_GetInstance_Uses();
            CorvanObject* format = System_IFormatProvider_GetFormat_Interface(
                provider, reinterpret_cast<System_Type*>(EmbedApiTypeObject(uses.NumberFormatInfoType)));
            // The answer is an arbitrary object, so its class is checked before the cast. A null
            // or an object of another class is ignored and the current culture's format is used.
            if (format != nullptr && format->klass == classes.numberFormat)
                return reinterpret_cast<System_Globalization_NumberFormatInfo*>(format);
        }
    }
    // Reached with a null provider only while t_Current is unset. Current sets it, so the next
    // such call on this thread takes the shortcut at the top.
    System_Globalization_CultureInfo* current = Current(classes);
    return current->m_numberFormat;
}

CorvanObject* CustomFormatterOf(CorvanObject* provider)
{
    const CultureClasses classes = Classes();
    // Cultures and number formats are turned away without being asked, because their GetFormat
    // bodies below answer only for NumberFormatInfo and would return null for a custom formatter.
    if (provider == nullptr || provider->klass == classes.numberFormat ||
        corvan::vm::IsInstClass(provider, classes.culture) != nullptr)
        return nullptr;
    const auto uses = System_Globalization_NumberFormatInfo_GetInstance_Uses();
    CorvanObject* formatter = System_IFormatProvider_GetFormat_Interface(
        provider, reinterpret_cast<System_Type*>(EmbedApiTypeObject(uses.ICustomFormatterType)));
    // A provider can return any object from GetFormat, so the result must really implement
    // ICustomFormatter before a caller invokes it as one.
    if (formatter == nullptr || corvan::vm::IsInstClass(formatter, uses.ICustomFormatter) == nullptr)
        return nullptr;
    return formatter;
}

namespace
{
// Gathers a format's symbols into one plain struct for the number formatting code. The texts
// become views and the group sizes become pointers into the managed arrays, so the result is
// usable only while the format keeps those strings and arrays.
NumberSymbols ReadSymbols(const System_Globalization_NumberFormatInfo* format)
{
    NumberSymbols s;
    s.negativeSign = TextView(format->m_negativeSign);
    s.positiveSign = TextView(format->m_positiveSign);
    s.numberDecimal = TextView(format->m_numberDecimalSeparator);
    s.numberGroup = TextView(format->m_numberGroupSeparator);
    s.currencyDecimal = TextView(format->m_currencyDecimalSeparator);
    s.currencyGroup = TextView(format->m_currencyGroupSeparator);
    s.percentDecimal = TextView(format->m_percentDecimalSeparator);
    s.percentGroup = TextView(format->m_percentGroupSeparator);
    s.currencySymbol = TextView(format->m_currencySymbol);
    s.percentSymbol = TextView(format->m_percentSymbol);
    s.perMilleSymbol = TextView(format->m_perMilleSymbol);
    s.nanSymbol = TextView(format->m_nanSymbol);
    s.positiveInfinity = TextView(format->m_positiveInfinitySymbol);
    s.negativeInfinity = TextView(format->m_negativeInfinitySymbol);
    s.currencyNegativePattern = format->m_currencyNegativePattern;
    s.currencyPositivePattern = format->m_currencyPositivePattern;
    s.percentNegativePattern = format->m_percentNegativePattern;
    s.percentPositivePattern = format->m_percentPositivePattern;
    s.numberNegativePattern = format->m_numberNegativePattern;
    s.currencyDecimalDigits = format->m_currencyDecimalDigits;
    s.numberDecimalDigits = format->m_numberDecimalDigits;
    s.percentDecimalDigits = format->m_percentDecimalDigits;
    // Turns a managed array into a pointer and a count. A null array gives a null pointer and a
    // count of 0, so code that goes by the count never follows the pointer.
    auto sizes = [](ManagedArrayHeader* array, const int32_t** values, int32_t* count) {
        *values = array != nullptr ? static_cast<const int32_t*>(ManagedArrayElements(array)) : nullptr;
        *count = array != nullptr ? static_cast<int32_t>(array->max_length) : 0;
    };
    sizes(format->m_currencyGroupSizes, &s.currencyGroupSizeValues, &s.currencyGroupSizeCount);
    sizes(format->m_numberGroupSizes, &s.numberGroupSizeValues, &s.numberGroupSizeCount);
    sizes(format->m_percentGroupSizes, &s.percentGroupSizeValues, &s.percentGroupSizeCount);
    return s;
}

// The symbols of the number format last used on this thread. Number formats are made only for the cultures the class
// library keeps for the whole run and never change after they are filled, so the views stay valid.
struct SymbolsCache
{
    // Null marks an empty cache. SymbolsOf replaces a null format before it compares, so the first
    // call on a thread can never match and fills the entry.
    const System_Globalization_NumberFormatInfo* owner = nullptr;
    NumberSymbols symbols;
};
// One entry per thread, so it needs no lock. Formatting that alternates between two formats reads
// the symbols anew at each switch.
thread_local SymbolsCache t_Symbols;
} // namespace

// Returns the symbols of a format, or the invariant culture's for null. The reference points into
// this thread's single cache entry: a later call on the same thread with another format overwrites
// what it refers to, so a caller needing two sets at once must copy the first.
const NumberSymbols& SymbolsOf(const System_Globalization_NumberFormatInfo* format)
{
    // Replacing null before the cache test lets a null format and the invariant format share the
    // same entry.
    if (format == nullptr)
        format = InvariantCulture()->m_numberFormat;
    // Formats are compared by address, not by content. That works only because a format is not
    // altered after it has been filled; a changed one would keep its old symbols here.
    if (t_Symbols.owner != format)
    {
        t_Symbols.symbols = ReadSymbols(format);
        t_Symbols.owner = format;
    }
    return t_Symbols.symbols;
}
} // namespace corvan::classlib

// --- CultureInfo ----------------------------------------------------------------------------------------------------

System_Globalization_CultureInfo* System_Globalization_CultureInfo_get_CurrentCulture(const VmMethodRecord*)
{
    return CurrentCulture();
}

void System_Globalization_CultureInfo_set_CurrentCulture(System_Globalization_CultureInfo* value, const VmMethodRecord*)
{
    // Null is refused before anything is stored, so a failed call leaves the thread's culture as
    // it was.
    if (value == nullptr)
        RaiseArgumentNull("value");
    const CultureClasses classes = Classes();
    // The thread-static field and t_Current have to change together. If only the field were set,
    // CurrentCulture would go on returning the old culture from t_Current.
    corvan::vm::ThreadStaticFieldsOf<System_Globalization_CultureState_ThreadStaticFields>(classes.state)->s_Current =
        value;
    t_Current = value;
    // The thread object keeps a copy for other threads to read.
    if (ManagedThread* thread = ThreadCalls::Current(); thread != nullptr)
        ThreadCalls::CacheCulture(thread, &value->object);
}

System_Globalization_CultureInfo* System_Globalization_CultureInfo_get_InvariantCulture(const VmMethodRecord*)
{
    return InvariantCulture();
}

// Returns the shared read-only culture of a name, first from the list of those already made and
// otherwise from the tables, adding it to the list. A null name or one the tables do not know
// raises an argument error.
System_Globalization_CultureInfo* System_Globalization_CultureInfo_GetCultureInfo(ManagedStringHeader* name,
                                                                                  const VmMethodRecord*)
{
    RequireString(name, "name");
    const CultureClasses classes = Classes();
    // The empty name stands for the invariant culture, which is kept in its own field and not in
    // the list.
    if (name->length == 0)
        return Invariant(classes);
    auto* state = StateOf(classes);
    {
        // The inner block releases the lock before the table lookup and before the second guard
        // further down. Keeping it held would make this thread lock the same non-recursive mutex
        // twice.
        std::lock_guard<std::mutex> guard(CultureLock());
        // A null list means that no culture has been requested by name yet, and the search is
        // skipped. The search ignores case, so other spellings of a known name return the same
        // object.
        if (ManagedArrayHeader* named = state->s_Named; named != nullptr)
            for (uint32_t i = 0; i < named->max_length; ++i)
                if (auto* culture = static_cast<System_Globalization_CultureInfo**>(ManagedArrayElements(named))[i];
                    SameName(culture->m_name, TextView(name)))
                    return culture;
    }
    TextBuffer lower;
    for (int32_t i = 0; i < name->length; ++i)
        lower.Append(ToLowerInvariant(name->chars[i]));
    System_Globalization_CultureInfo* culture = MakeTableCulture(classes, lower.ToManaged(), false);
    if (culture == nullptr)
    {
        // The message quotes the name as the caller wrote it, not the lower-case form used for the
        // lookup.
        const std::string message = "Culture name '" + corvan::vm::StringToUtf8(name) + "' is not supported.";
        RaiseArgument("name", message.c_str());
    }
    // Set before the culture enters the list, because from then on every caller asking for this
    // name receives the same object.
    culture->m_isReadOnly = true;
    std::lock_guard<std::mutex> guard(CultureLock());
    // The list is a managed array of fixed length, so adding means copying into one that is one
    // longer. With two cultures present, count is 2, the new array has 3 slots and the new culture
    // goes into items[2].
    ManagedArrayHeader* old = state->s_Named;
    const uint32_t count = old != nullptr ? old->max_length : 0;
    ManagedArrayHeader* grown = corvan::vm::NewVectorOf(classes.culture, count + 1);
    auto** items = static_cast<System_Globalization_CultureInfo**>(ManagedArrayElements(grown));
    for (uint32_t i = 0; i < count; ++i)
        items[i] = static_cast<System_Globalization_CultureInfo**>(ManagedArrayElements(old))[i];
    items[count] = culture;
    // Stored last, so the shared field refers to the longer array only once all its slots are
    // filled.
    state->s_Named = grown;
    return culture;
}

ManagedStringHeader* System_Globalization_CultureInfo_get_Name(System_Globalization_CultureInfo* receiver,
                                                               const VmMethodRecord*)
{
    // A missing name reads as the empty string, so callers such as ToString and the TextInfo
    // getter never receive null.
    ManagedStringHeader* name = corvan::vm::CodegenNullCheck(receiver)->m_name;
    return name != nullptr ? name : corvan::vm::EmptyString();
}

System_Globalization_NumberFormatInfo* System_Globalization_CultureInfo_get_NumberFormat(
    System_Globalization_CultureInfo* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_numberFormat;
}

// Makes the TextInfo on first use and keeps it on the culture, so later calls return the same
// object.
System_Globalization_TextInfo* System_Globalization_CultureInfo_get_TextInfo(System_Globalization_CultureInfo* receiver,
                                                                             const VmMethodRecord*)
{
    const auto uses = System_Globalization_CultureInfo_get_TextInfo_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    if (receiver->m_textInfo == nullptr)
    {
        auto* info = NewObject<System_Globalization_TextInfo>(uses.TextInfo);
        info->m_cultureName = System_Globalization_CultureInfo_get_Name(receiver, nullptr);
        // The Turkish question is settled once here. The case mappings then test a flag instead of
        // examining the culture's name for every character.
        info->m_turkish = CultureIsTurkish(receiver);
        // Assigned only after both fields are filled, so the culture never refers to a half-filled
        // object.
        receiver->m_textInfo = info;
    }
    return receiver->m_textInfo;
}

System_Globalization_CompareInfo* System_Globalization_CultureInfo_get_CompareInfo(
    System_Globalization_CultureInfo* receiver, const VmMethodRecord*)
{
    const auto uses = System_Globalization_CultureInfo_get_CompareInfo_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    // The new object gets no culture data: the CompareInfo methods below only null-check their
    // receiver, so their results do not depend on which culture it came from.
    if (receiver->m_compareInfo == nullptr)
        receiver->m_compareInfo = NewObject<System_Globalization_CompareInfo>(uses.CompareInfo);
    return receiver->m_compareInfo;
}

ManagedStringHeader* System_Globalization_CultureInfo_ToString(System_Globalization_CultureInfo* receiver,
                                                               const VmMethodRecord*)
{
    return System_Globalization_CultureInfo_get_Name(receiver, nullptr);
}

// A culture answers only for the NumberFormatInfo type and returns null for others, which a caller
// must read as having no such format.
CorvanObject* System_Globalization_CultureInfo_GetFormat(System_Globalization_CultureInfo* receiver,
                                                         System_Type* formatType, const VmMethodRecord*)
{
    const auto uses = System_Globalization_NumberFormatInfo_GetInstance_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    // The type is recognised by the identity of its type object; no class names are compared.
    if (&formatType->object == EmbedApiTypeObject(uses.NumberFormatInfoType))
        return &receiver->m_numberFormat->object;
    return nullptr;
}

// --- NumberFormatInfo -----------------------------------------------------------------------------------------------

System_Globalization_NumberFormatInfo* System_Globalization_NumberFormatInfo_get_CurrentInfo(const VmMethodRecord*)
{
    return CurrentCulture()->m_numberFormat;
}

System_Globalization_NumberFormatInfo* System_Globalization_NumberFormatInfo_get_InvariantInfo(const VmMethodRecord*)
{
    return InvariantCulture()->m_numberFormat;
}

System_Globalization_NumberFormatInfo* System_Globalization_NumberFormatInfo_GetInstance(CorvanObject* formatProvider,
                                                                                        const VmMethodRecord*)
{
    return NumberFormatOf(formatProvider);
}

// Generates one getter per text field: Property completes the function name, field is the member
// it returns. Each getter null-checks its receiver and hands out the stored string itself. The
// macro is undefined after the list so that it cannot leak into later code.
#define NUMBER_FORMAT_TEXT(Property, field)                                                                        \
    ManagedStringHeader* System_Globalization_NumberFormatInfo_get_##Property(                                     \
        System_Globalization_NumberFormatInfo* receiver, const VmMethodRecord*)                                    \
    {                                                                                                              \
        return corvan::vm::CodegenNullCheck(receiver)->field;                                                      \
    }
NUMBER_FORMAT_TEXT(NumberDecimalSeparator, m_numberDecimalSeparator)
NUMBER_FORMAT_TEXT(NumberGroupSeparator, m_numberGroupSeparator)
NUMBER_FORMAT_TEXT(CurrencyDecimalSeparator, m_currencyDecimalSeparator)
NUMBER_FORMAT_TEXT(CurrencyGroupSeparator, m_currencyGroupSeparator)
NUMBER_FORMAT_TEXT(PercentDecimalSeparator, m_percentDecimalSeparator)
NUMBER_FORMAT_TEXT(PercentGroupSeparator, m_percentGroupSeparator)
NUMBER_FORMAT_TEXT(CurrencySymbol, m_currencySymbol)
NUMBER_FORMAT_TEXT(PercentSymbol, m_percentSymbol)
NUMBER_FORMAT_TEXT(PerMilleSymbol, m_perMilleSymbol)
NUMBER_FORMAT_TEXT(NaNSymbol, m_nanSymbol)
NUMBER_FORMAT_TEXT(PositiveInfinitySymbol, m_positiveInfinitySymbol)
NUMBER_FORMAT_TEXT(NegativeInfinitySymbol, m_negativeInfinitySymbol)
NUMBER_FORMAT_TEXT(NegativeSign, m_negativeSign)
NUMBER_FORMAT_TEXT(PositiveSign, m_positiveSign)
#undef NUMBER_FORMAT_TEXT

CorvanObject* System_Globalization_NumberFormatInfo_GetFormat(System_Globalization_NumberFormatInfo* receiver,
                                                              System_Type* formatType, const VmMethodRecord*)
{
    const auto uses = System_Globalization_NumberFormatInfo_GetInstance_Uses();
    corvan::vm::CodegenNullCheck(receiver);
    // Asked for its own type, a number format returns itself, which lets it serve directly as a
    // format provider.
    return &formatType->object == EmbedApiTypeObject(uses.NumberFormatInfoType) ? &receiver->object : nullptr;
}

// --- TextInfo -------------------------------------------------------------------------------------------------------

ManagedStringHeader* System_Globalization_TextInfo_get_CultureName(System_Globalization_TextInfo* receiver,
                                                                   const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_cultureName;
}

namespace
{
// Returns a pointer to the upper-case mapping that fits the culture, so the string and character
// methods share one decision. In Turkish casing i becomes the dotted capital U+0130 instead of I.
// The null check on the receiver happens here.
char16_t (*UpperOf(System_Globalization_TextInfo* info))(char16_t)
{
    return corvan::vm::CodegenNullCheck(info)->m_turkish ? ToUpperTurkish : ToUpperInvariant;
}
char16_t (*LowerOf(System_Globalization_TextInfo* info))(char16_t)
{
    return corvan::vm::CodegenNullCheck(info)->m_turkish ? ToLowerTurkish : ToLowerInvariant;
}
} // namespace

ManagedStringHeader* System_Globalization_TextInfo_ToUpper_String(System_Globalization_TextInfo* receiver,
                                                                  ManagedStringHeader* str, const VmMethodRecord*)
{
    // The mapping is fetched first, so a null receiver is reported before a null string.
    const auto map = UpperOf(receiver);
    return MapCase(RequireString(str, "str"), map);
}

ManagedStringHeader* System_Globalization_TextInfo_ToLower_String(System_Globalization_TextInfo* receiver,
                                                                  ManagedStringHeader* str, const VmMethodRecord*)
{
    const auto map = LowerOf(receiver);
    return MapCase(RequireString(str, "str"), map);
}

char16_t System_Globalization_TextInfo_ToUpper_Char(System_Globalization_TextInfo* receiver, char16_t c,
                                                    const VmMethodRecord*)
{
    return UpperOf(receiver)(c);
}

char16_t System_Globalization_TextInfo_ToLower_Char(System_Globalization_TextInfo* receiver, char16_t c,
                                                    const VmMethodRecord*)
{
    return LowerOf(receiver)(c);
}

// --- CompareInfo: the cultures' order of String.Compare ---------------------------------------------------------------

namespace
{
// These are the values of .NET's CompareOptions members, which arrive here as plain integers. The
// first is a flag; the two ordinal ones are meant to stand alone.
constexpr int32_t kIgnoreCaseOption = 1;
constexpr int32_t kOrdinalIgnoreCaseOption = 0x10000000;
constexpr int32_t kOrdinalOption = 0x40000000;

// Translates comparison options into the comparison kinds the text code understands, and raises an
// argument error for those it does not support.
int32_t ComparisonOfOptions(int32_t options)
{
    // Tested by equality and not as a bit, because an ordinal option may not be combined with
    // others.
    if (options == kOrdinalOption)
        return kOrdinal;
    if (options == kOrdinalIgnoreCaseOption)
        return kOrdinalIgnoreCase;
    // Every bit except ignore-case is refused here. Ordinal with ignore-case, 0x40000001, passes
    // neither equality test above; masking off bit 0 leaves 0x40000000, which is not zero, so it
    // raises.
    if ((options & ~kIgnoreCaseOption) != 0)
        RaiseArgument("options", "Value of flags is invalid.");
    return (options & kIgnoreCaseOption) != 0 ? kInvariantCultureIgnoreCase : kInvariantCulture;
}
} // namespace

int32_t System_Globalization_CompareInfo_Compare_String_String(System_Globalization_CompareInfo* receiver,
                                                               ManagedStringHeader* string1,
                                                               ManagedStringHeader* string2, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    // Same result as the overload below with options 0. Null strings are passed on to
    // CompareStrings and not refused here, unlike in IndexOf and IsPrefix.
    return CompareStrings(string1, string2, kInvariantCulture);
}

int32_t System_Globalization_CompareInfo_Compare_String_String_CompareOptions(
    System_Globalization_CompareInfo* receiver, ManagedStringHeader* string1, ManagedStringHeader* string2,
    System_Globalization_CompareOptions options, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    return CompareStrings(string1, string2, ComparisonOfOptions(options));
}

int32_t System_Globalization_CompareInfo_IndexOf(System_Globalization_CompareInfo* receiver,
                                                 ManagedStringHeader* source, ManagedStringHeader* value,
                                                 System_Globalization_CompareOptions options, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    RequireString(source, "source");
    RequireString(value, "value");
    // Options are checked after both strings, so a null string is reported first. From the
    // resulting kind, only whether it ignores case is passed to the search.
    const int32_t comparison = ComparisonOfOptions(options);
    return FindText(TextView(source), 0, source->length, TextView(value), IgnoresCase(comparison));
}

bool System_Globalization_CompareInfo_IsPrefix(System_Globalization_CompareInfo* receiver, ManagedStringHeader* source,
                                               ManagedStringHeader* prefix,
                                               System_Globalization_CompareOptions options, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver);
    RequireString(source, "source");
    RequireString(prefix, "prefix");
    const int32_t comparison = ComparisonOfOptions(options);
    // The length test must come first: it keeps the view of prefix->length characters inside the
    // source. For "culture" and "cult" the first four characters are compared; a prefix longer
    // than the source is false at once.
    return prefix->length <= source->length &&
           EqualTexts({source->chars, prefix->length}, TextView(prefix), comparison);
}
