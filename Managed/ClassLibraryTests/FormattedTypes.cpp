// Bodies of the types the core library's text tests format (the test assembly's other bodies are in ClassLibraryTests.cpp).
#include "ClassLibraryTests.gen.h"

#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

// "Money[<format>]<cents>": shows which format the place-holder handed over ("-" for none).
ManagedStringHeader* ClassLibraryTests_Money_ToString(ClassLibraryTests_Money* receiver, ManagedStringHeader* format,
                                                      CorvanObject*, const VmMethodRecord*)
{
    const std::string text = "Money[" + (format != nullptr ? corvan::vm::StringToUtf8(format) : std::string("-")) + "]" +
                             std::to_string(receiver->m_Cents);
    return corvan::vm::NewStringFromUtf8(text.c_str());
}

// Answers itself as the custom formatter, nothing else.
CorvanObject* ClassLibraryTests_Brackets_GetFormat(ClassLibraryTests_Brackets* receiver, System_Type* formatType,
                                                   const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Brackets_GetFormat_Uses();
    return &formatType->object == EmbedApiTypeObject(uses.ICustomFormatterType) ? &receiver->object : nullptr;
}

// "<format:text>" for strings, null (the argument's own text) for everything else.
ManagedStringHeader* ClassLibraryTests_Brackets_Format(ClassLibraryTests_Brackets*, ManagedStringHeader* format,
                                                       CorvanObject* arg, CorvanObject*, const VmMethodRecord*)
{
    if (arg == nullptr || arg->klass != EmbedApiClassFromName(EmbedApiCoreLibraryImage(), "System", "String"))
        return nullptr;
    const std::string text = "<" + (format != nullptr ? corvan::vm::StringToUtf8(format) : std::string()) + ":" +
                             corvan::vm::StringToUtf8(reinterpret_cast<ManagedStringHeader*>(arg)) + ">";
    return corvan::vm::NewStringFromUtf8(text.c_str());
}

ManagedStringHeader* ClassLibraryTests_Named_ToString(ClassLibraryTests_Named*, const VmMethodRecord*)
{
    return ClassLibraryTests_Named_ToString_Uses().Str_named;
}
