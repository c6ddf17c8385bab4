// Method bodies of System.IO.TextWriter and System.Console. The base writer's primitive writes do nothing; every
// other write reaches a subclass through the virtual character and string writes.
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Managed/mscorlib/System/LibraryErrors.h"

// Breaks text output down into virtual calls, so a subclass that overrides only the character
// write already receives strings, arrays and line ends. WriteLine with a string goes through the
// string write and then the plain WriteLine, which sends CoreNewLine through the string write
// again. The console half keeps one writer in a static field, set by SetOut and looked up on each
// console write. This constructor has to run before WriteLine, as it supplies the line ending.
void System_IO_TextWriter_ctor(System_IO_TextWriter* receiver, const VmMethodRecord*)
{
    receiver->CoreNewLine = System_Environment_get_NewLine(nullptr);
}

ManagedStringHeader* System_IO_TextWriter_get_NewLine(System_IO_TextWriter* receiver, const VmMethodRecord*)
{
    return receiver->CoreNewLine;
}

void System_IO_TextWriter_Write_Char(System_IO_TextWriter*, char16_t, const VmMethodRecord*)
{
}

// A null string writes nothing.
void System_IO_TextWriter_Write_String(System_IO_TextWriter* receiver, ManagedStringHeader* value, const VmMethodRecord*)
{
    if (value == nullptr)
        return;
    // Goes by UTF-16 units, so a character outside the basic plane reaches the subclass as two
    // calls, one for each surrogate.
    for (int32_t i = 0; i < value->length; ++i)
        System_IO_TextWriter_Write_System_Char_Virtual(receiver, value->chars[i]);
}

void System_IO_TextWriter_Write_CharArray(System_IO_TextWriter* receiver, ManagedArrayHeader* buffer, const VmMethodRecord*)
{
    // A null array writes nothing, just like a null string.
    if (buffer == nullptr)
        return;
    const uint32_t length = corvan::vm::ArrayLength(buffer);
    for (uint32_t i = 0; i < length; ++i)
        System_IO_TextWriter_Write_System_Char_Virtual(receiver, corvan::vm::LoadArrayElement<char16_t>(buffer, i));
}

void System_IO_TextWriter_WriteLine(System_IO_TextWriter* receiver, const VmMethodRecord*)
{
    // Takes the string write, so a subclass that overrides it gets the line ending in one piece.
    System_IO_TextWriter_Write_System_String_Virtual(receiver, receiver->CoreNewLine);
}

void System_IO_TextWriter_WriteLine_String(System_IO_TextWriter* receiver, ManagedStringHeader* value,
                                           const VmMethodRecord*)
{
    // Two separate virtual calls, so overriding either one is enough to change that part. A null
    // value adds no text here, but the line ending still follows.
    System_IO_TextWriter_Write_System_String_Virtual(receiver, value);
    System_IO_TextWriter_WriteLine_Void_Virtual(receiver);
}

System_IO_TextWriter* System_Console_get_Out(const VmMethodRecord*)
{
    const auto uses = System_Console_get_Out_Uses();
    // Null until SetOut has stored a writer, so callers must test the result.
    return corvan::vm::StaticFieldsOf<System_Console_StaticFields>(uses.Console)->stdout;
}

void System_Console_SetOut(System_IO_TextWriter* newOut, const VmMethodRecord*)
{
    // Null is refused, so once a writer is set it can be replaced but not removed through this
    // method.
    if (newOut == nullptr)
        corvan::classlib::RaiseArgumentNull("newOut");
    const auto uses = System_Console_SetOut_Uses();
    corvan::vm::StaticFieldsOf<System_Console_StaticFields>(uses.Console)->stdout = newOut;
}

// Until the engine installs its writer there is no standard output: the text is dropped, as on a process without
// a console.
void System_Console_Write_String(ManagedStringHeader* value, const VmMethodRecord*)
{
    // The writer is fetched once and held in a local, so the null test and the call use the same
    // object.
    if (System_IO_TextWriter* out = System_Console_get_Out(nullptr))
        System_IO_TextWriter_Write_System_String_Virtual(out, value);
}

void System_Console_WriteLine_String(ManagedStringHeader* value, const VmMethodRecord*)
{
    if (System_IO_TextWriter* out = System_Console_get_Out(nullptr))
        System_IO_TextWriter_WriteLine_System_String_Virtual(out, value);
}
