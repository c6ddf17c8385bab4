#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection.Emit/TypeBuilder.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Reflection.Emit/TypeBuilder";
}

void TypeBuilder::create_generic_class(CorvanObject* builder)
{
    (void)builder;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "TypeBuilder::create_generic_class", "System.Reflection.Emit is not supported.", false);
}

CorvanObject* TypeBuilder::create_runtime_class(CorvanObject* builder, CorvanObject* typeBuilder)
{
    (void)builder;
    (void)typeBuilder;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "TypeBuilder::create_runtime_class", "System.Reflection.Emit is not supported.", false);
}

bool TypeBuilder::get_IsGenericParameter(CorvanObject* builder)
{
    (void)builder;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "TypeBuilder::get_IsGenericParameter", "System.Reflection.Emit is not supported.", false);
}

void TypeBuilder::setup_internal_class(CorvanObject* builder, CorvanObject* typeBuilder)
{
    (void)builder;
    (void)typeBuilder;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "TypeBuilder::setup_internal_class", "System.Reflection.Emit is not supported.", false);
}
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
