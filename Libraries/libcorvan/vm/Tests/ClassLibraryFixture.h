// A started runtime over the core library alone, for the tests of the core library's own bodies, and the text
// conversions they compare with.
#pragma once

#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Runtime.h"

#include "mscorlib.gen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace classlib_tests
{
// A null text gives a null reference, not an empty string, so helpers can pass an absent format or
// argument straight through.
inline ManagedStringHeader* Str(const char* utf8) { return utf8 == nullptr ? nullptr : corvan::vm::NewStringFromUtf8(utf8); }
// The casts change only the static type: both pointers name the same string object, seen through
// the generated struct or the runtime's header.
inline System_String* Sys(const char* utf8) { return reinterpret_cast<System_String*>(Str(utf8)); }
inline System_String* Sys(ManagedStringHeader* string) { return reinterpret_cast<System_String*>(string); }
// Null becomes the text "<null>", so a failed comparison prints something readable instead of
// dereferencing null.
inline std::string Utf8(const ManagedStringHeader* string)
{
    return string == nullptr ? "<null>" : corvan::vm::StringToUtf8(string);
}
inline std::string Utf8(const System_String* string) { return Utf8(reinterpret_cast<const ManagedStringHeader*>(string)); }

// The class name, message and (argument errors) parameter name of what `call` raised; empty when it raised nothing.
struct Raised
{
    // The bare class name without its namespace, such as "FormatException".
    std::string type;
    std::string message;
    std::string parameter;
};

template <typename Call>
Raised RaisedBy(Call call)
{
    // Only the wrapper of a managed exception is caught; a C++ exception of another kind passes
    // through to the test framework.
    try
    {
        call();
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        Raised raised{wrapper.exception->klass->name, corvan::vm::ExceptionMessageUtf8(wrapper.exception), {}};
        // The parameter name sits at an offset that belongs to ArgumentException and its
        // subclasses, so the class must be checked before the field is read. For other exceptions
        // `parameter` stays empty.
        if (EmbedApiClassIsSubclassOf(wrapper.exception->klass,
                                      EmbedApiClassFromName(EmbedApiCoreLibraryImage(), "System", "ArgumentException"), false))
            raised.parameter = Utf8(corvan::vm::ExceptionField<ManagedStringHeader*>(
                wrapper.exception, corvan::vm::kArgumentExceptionParamNameOffset));
        return raised;
    }
    return {};
}

// One element per UTF-16 code unit, so a surrogate pair takes two.
inline ManagedArrayHeader* CharArray(const std::u16string& units)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().char_class, units.size());
    for (size_t i = 0; i < units.size(); ++i)
        static_cast<char16_t*>(ManagedArrayElements(array))[i] = units[i];
    return array;
}

inline ManagedArrayHeader* StringArray(const std::vector<const char*>& items)
{
    ManagedArrayHeader* array = corvan::vm::NewVectorOf(corvan::vm::CoreClasses().string_class, items.size());
    for (size_t i = 0; i < items.size(); ++i)
        static_cast<ManagedStringHeader**>(ManagedArrayElements(array))[i] = Str(items[i]);
    return array;
}

// Null elements come back as "<null>". The array itself must not be null, as its length is read at
// once.
inline std::vector<std::string> Items(ManagedArrayHeader* array)
{
    std::vector<std::string> items;
    for (uint32_t i = 0; i < array->max_length; ++i)
        items.push_back(Utf8(static_cast<ManagedStringHeader**>(ManagedArrayElements(array))[i]));
    return items;
}

// BoxValue gets only the class and an address, so T must have the size and layout of a `klass`
// value. T is deduced from the argument, hence the explicit types at the call sites.
template <typename T>
CorvanObject* Box(VmClassRecord* klass, T value)
{
    return corvan::vm::BoxValue(klass, &value);
}

class ClassLibraryTest : public ::testing::Test
{
protected:
    // The started flag is shared by the suites derived from this class, so the runtime starts once
    // per process. The data directory is set before initialization.
    static void SetUpTestSuite()
    {
        // The other class library fixture of the executable may have started the runtime already.
        if (!s_Started && corvan::vm::GetRuntimeState() == corvan::vm::RuntimeState::kInitialized)
            s_Started = true;
        if (!s_Started)
        {
            EmbedApiSetDataDirectory(CORVAN_PROGRAM_DATA_DIR);
            s_Started = EmbedApiInitialize("ClassLibrary");
        }
    }
    // A fatal failure here keeps the test body from running without a runtime.
    void SetUp() override { ASSERT_TRUE(s_Started); }

    static System_Globalization_CultureInfo* Culture(const char* name)
    {
        return System_Globalization_CultureInfo_GetCultureInfo(Str(name), nullptr);
    }
    // The culture stays current after the call, so a test that depends on one has to set it first.
    static void UseCulture(const char* name) { System_Globalization_CultureInfo_set_CurrentCulture(Culture(name), nullptr); }

    static inline bool s_Started = false;
};
} // namespace classlib_tests
