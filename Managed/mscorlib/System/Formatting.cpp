// Composite formatting and the text of objects. Boxed primitives are formatted directly (no virtual call, no
// intermediate string); IFormattable objects get the place-holder's format; other objects their ToString().
#include "mscorlib.gen.h"

#include "Managed/mscorlib/System.Globalization/CultureSupport.h"
#include "Managed/mscorlib/System/Formatting.h"
#include "Managed/mscorlib/System/NumberFormatting.h"
#include "Managed/mscorlib/System/ObjectProtocol.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"

#include <cstring>
#include <string>

namespace corvan::classlib
{
namespace
{
constexpr const char* kBadIndex =
    "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
// Place-holder indexes and widths stop here: a text from outside cannot ask for an unbounded padding.
constexpr int32_t kPlaceholderLimit = 1000000;

// Copies the value from directly behind the object header. The copy does not depend on the
// payload's alignment or declared type, but nothing here checks that T matches the boxed class, so
// the caller must have compared the class first.
template <typename T>
T Unboxed(CorvanObject* boxed)
{
    T value;
    std::memcpy(&value, reinterpret_cast<uint8_t*>(boxed) + sizeof(CorvanObject), sizeof(T));
    return value;
}

// The primitives by their boxed class (`klass`: the value's, or an enum's underlying type); false for anything else.
bool AppendPrimitive(TextBuffer& out, CorvanObject* value, TextView format, CorvanObject* provider,
                     VmClassRecord* klass)
{
    const auto& core = vm::CoreClasses();
    // The number symbols are looked up only in the branches that call this, so booleans and
    // characters are written without consulting the provider.
    auto symbols = [&]() -> const NumberSymbols& { return SymbolsOf(NumberFormatOf(provider)); };
    if (klass == core.int32_class)
        FormatInteger(out, Unboxed<int32_t>(value), 32, format, symbols());
    else if (klass == core.double_class)
        FormatFloatingPoint(out, Unboxed<double>(value), false, format, symbols());
    else if (klass == core.single_class)
        FormatFloatingPoint(out, Unboxed<float>(value), true, format, symbols());
    else if (klass == core.int64_class)
        FormatInteger(out, Unboxed<int64_t>(value), 64, format, symbols());
    else if (klass == core.uint32_class)
        FormatUnsigned(out, Unboxed<uint32_t>(value), 32, format, symbols());
    else if (klass == core.uint64_class)
        FormatUnsigned(out, Unboxed<uint64_t>(value), 64, format, symbols());
    else if (klass == core.int16_class)
        FormatInteger(out, Unboxed<int16_t>(value), 16, format, symbols());
    else if (klass == core.uint16_class)
        FormatUnsigned(out, Unboxed<uint16_t>(value), 16, format, symbols());
    else if (klass == core.sbyte_class)
        FormatInteger(out, Unboxed<int8_t>(value), 8, format, symbols());
    else if (klass == core.byte_class)
        FormatUnsigned(out, Unboxed<uint8_t>(value), 8, format, symbols());
    else if (klass == core.boolean_class)
        out.AppendAscii(Unboxed<uint8_t>(value) != 0 ? "True" : "False");
    else if (klass == core.char_class)
        out.Append(Unboxed<char16_t>(value));
    else
        return false;
    return true;
}

// An enum's underlying type; null for other classes.
VmClassRecord* UnderlyingOfEnum(VmClassRecord* klass)
{
    return klass->enumtype && klass->element_class != nullptr && klass->element_class != klass ? klass->element_class
                                                                                               : nullptr;
}

// The last resort of AppendObject. Only a format of exactly one character can select an enum path,
// so "D2" goes to the object's own text. When AppendPrimitive declines the underlying class,
// control also falls through to that text.
void AppendByToString(TextBuffer& out, CorvanObject* value, TextView format, CorvanObject* provider)
{
    // An enum under "D" is its number; under "X" its number in hexadecimal with two digits per byte of the
    // underlying type; under "F" the names of its flags. Any other format (or none, or "G") writes it by its own
    // text.
    if (VmClassRecord* underlying = UnderlyingOfEnum(value->klass); underlying != nullptr && format.count == 1)
    {
        const char16_t kind = format[0];
        if (kind == u'F' || kind == u'f')
        {
            out.Append(TextView(EnumFlagsText(value)));
            return;
        }
        if (kind == u'D' || kind == u'd')
        {
            if (AppendPrimitive(out, value, format, provider, underlying))
                return;
        }
        else if (kind == u'X' || kind == u'x')
        {
            // instance_size counts the object header, so subtracting it leaves the payload. With
            // an int underlying type that is 4 bytes, giving '0' + 8 = '8', and "X" becomes "X8":
            // the value 255 is written as 000000FF. The letter's case is kept, so "x" becomes
            // "x8".
            const char16_t digits = static_cast<char16_t>(u'0' + 2 * static_cast<int32_t>(underlying->instance_size - sizeof(CorvanObject)));
            const char16_t hex[2] = {kind, digits};
            if (digits > u'0' && digits <= u'9' && AppendPrimitive(out, value, TextView(hex, 2), provider, underlying))
                return;
        }
    }
    out.Append(TextView(VirtualToString(value)));
}

// Needs at least one digit at *i and leaves *i on the first character that is not a digit. Signs
// and leading spaces are refused here, so callers deal with them beforehand.
int32_t ReadNumber(TextView f, int32_t* i)
{
    if (*i >= f.count || !IsAsciiDigit(f[*i]))
        RaiseFormat();
    int32_t value = 0;
    while (*i < f.count && IsAsciiDigit(f[*i]))
    {
        value = value * 10 + (f[*i] - '0');
        // Testing after every digit keeps the multiplication from overflowing: the value is below
        // 1000000 before each step, so it is at most 9999999 after it. 999999 is accepted and
        // 1000000 raises.
        if (value >= kPlaceholderLimit)
            RaiseFormat();
        ++*i;
    }
    return value;
}

void SkipSpaces(TextView f, int32_t* i)
{
    while (*i < f.count && f[*i] == ' ')
        ++*i;
}
} // namespace

// The tests run from the exact class to the general case. A boxed enum has a class of its own, so
// it matches none of the primitive classes and passes on to the later steps.
void AppendObject(TextBuffer& out, CorvanObject* value, TextView format, CorvanObject* provider)
{
    if (value == nullptr)
        return;
    if (value->klass == vm::CoreClasses().string_class)
    {
        out.Append(TextView(reinterpret_cast<ManagedStringHeader*>(value)));
        return;
    }
    if (AppendPrimitive(out, value, format, provider, value->klass))
        return;
    const auto uses = System_String_Concat_Object_Uses();
    if (vm::IsInstClass(value, uses.IFormattable) != nullptr)
    {
        // An empty format reaches the object as a null string, so "{0}" and "{0:}" are the same to
        // it.
        ManagedStringHeader* formatString = format.count > 0 ? NewString(format) : nullptr;
        out.Append(TextView(System_IFormattable_ToString_Interface(value, formatString, provider)));
        return;
    }
    AppendByToString(out, value, format, provider);
}

// Works without format or provider, and unlike AppendObject does not look for IFormattable. A
// string comes back as the same object, not a copy, and a null result from the virtual call is
// turned into the empty string.
ManagedStringHeader* ObjectToString(CorvanObject* value)
{
    if (value == nullptr)
        return vm::EmptyString();
    if (value->klass == vm::CoreClasses().string_class)
        return reinterpret_cast<ManagedStringHeader*>(value);
    TextBuffer out;
    if (AppendPrimitive(out, value, {}, nullptr, value->klass))
        return out.ToManaged();
    ManagedStringHeader* text = VirtualToString(value);
    return text != nullptr ? text : vm::EmptyString();
}

// One pass from left to right that writes straight into `out`, so text appended before a malformed
// place-holder is already there when the error is raised. For "{0,5:X2}" and the integer 10, index
// is 0, width 5 and the item format "X2"; "0A" is written, then three spaces are inserted before
// it.
void AppendComposite(TextBuffer& out, CorvanObject* provider, ManagedStringHeader* formatString,
                     CorvanObject* const* args, int32_t count)
{
    if (formatString == nullptr)
        RaiseArgumentNull("format");
    const TextView f(formatString);
    CorvanObject* const customFormatter = CustomFormatterOf(provider);
    TextBuffer itemFormat;
    int32_t i = 0;
    while (i < f.count)
    {
        // The literal run up to the next brace.
        int32_t run = i;
        while (run < f.count && f[run] != '{' && f[run] != '}')
            ++run;
        // The run is empty when a brace stands at i, for instance between two adjacent
        // place-holders.
        out.Append({f.units + i, run - i});
        i = run;
        if (i >= f.count)
            break;
        const char16_t brace = f[i];
        // Doubled braces must be recognised before a place-holder is parsed. "{{0}}" gives '{',
        // then the literal run "0", then '}', so the result is "{0}" and no argument is read.
        if (i + 1 < f.count && f[i + 1] == brace)
        {
            out.Append(brace);
            i += 2;
            continue;
        }
        if (brace == '}')
            RaiseFormat();
        // {index[,alignment][:format]}
        ++i;
        // No spaces are skipped before the index, so "{ 0}" raises, as does a '{' that ends the
        // text. Spaces after the index and around the alignment are accepted.
        const int32_t index = ReadNumber(f, &i);
        SkipSpaces(f, &i);
        int32_t width = 0;
        bool leftAlign = false;
        if (i < f.count && f[i] == ',')
        {
            ++i;
            SkipSpaces(f, &i);
            if (i < f.count && f[i] == '-')
            {
                // The sign only chooses the side; width stays non-negative. The digits must follow
                // at once, so "{0,- 5}" raises.
                leftAlign = true;
                ++i;
            }
            width = ReadNumber(f, &i);
            SkipSpaces(f, &i);
        }
        // The buffer is shared by all place-holders of the call, so without this a format would
        // leak into the next item.
        itemFormat.Truncate(0);
        if (i < f.count && f[i] == ':')
        {
            ++i;
            for (;;)
            {
                if (i >= f.count)
                    RaiseFormat();
                const char16_t c = f[i];
                if (c == '}' || c == '{')
                {
                    // The pair is tested before the single brace, so in "{0:a}}b}" the first two
                    // '}' add one '}' to the format, which becomes "a}b", and the last one closes
                    // the place-holder.
                    if (i + 1 < f.count && f[i + 1] == c)
                    {
                        itemFormat.Append(c);
                        i += 2;
                        continue;
                    }
                    if (c == '{')
                        RaiseFormat();
                    break;
                }
                itemFormat.Append(c);
                ++i;
            }
        }
        if (i >= f.count || f[i] != '}')
            RaiseFormat();
        ++i;
        // ReadNumber accepts digits only, so the index cannot be negative and the upper bound is
        // enough. The place-holder has been parsed to its end by now, so a syntax error in it is
        // raised before a bad index.
        if (index >= count)
            RaiseFormat(kBadIndex);
        CorvanObject* const arg = args[index];
        // Marks where this item's text begins, so its length can be measured and padding put in
        // front of it afterwards.
        const int32_t start = out.Count();
        bool done = false;
        // The custom formatter is asked first for every item, null arguments included. A null
        // answer hands the item to AppendObject, while an empty string counts as an answer and
        // leaves the item empty.
        if (customFormatter != nullptr)
        {
            ManagedStringHeader* formatText = itemFormat.Count() > 0 ? itemFormat.ToManaged() : nullptr;
            ManagedStringHeader* text = System_ICustomFormatter_Format_Interface(customFormatter, formatText, arg, provider);
            if (text != nullptr)
            {
                out.Append(TextView(text));
                done = true;
            }
        }
        if (!done)
            AppendObject(out, arg, itemFormat.View(), provider);
        const int32_t written = out.Count() - start;
        // Width is a minimum: longer text is kept whole, and a width of 0 never pads. "abc" in
        // width 5 gets two spaces, after it when left aligned and otherwise inserted at start.
        if (written < width)
        {
            if (leftAlign)
                out.Append(u' ', width - written);
            else
                out.InsertRepeated(start, u' ', width - written);
        }
    }
}
} // namespace corvan::classlib
