#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection.Emit/ModuleBuilder.h"

#include "Libraries/libcorvan/icalls/UnsupportedCall.h"

namespace corvan::icalls::mscorlib::System::Reflection::Emit
{
namespace
{
constexpr const char* kSource = "libcorvan/icalls/mscorlib/System.Reflection.Emit/ModuleBuilder";
}

void ModuleBuilder::basic_init(CorvanObject* builder)
{
    (void)builder;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "ModuleBuilder::basic_init", "System.Reflection.Emit is not supported.", false);
}

void ModuleBuilder::RegisterToken(CorvanObject* builder, CorvanObject* member, int32_t token)
{
    (void)builder;
    (void)member;
    (void)token;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "ModuleBuilder::RegisterToken", "System.Reflection.Emit is not supported.", false);
}

void ModuleBuilder::set_wrappers_type(CorvanObject* builder, CorvanObject* type)
{
    (void)builder;
    (void)type;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "ModuleBuilder::set_wrappers_type", "System.Reflection.Emit is not supported.", false);
}

CorvanObject* ModuleBuilder::create_modified_type(CorvanObject* type, ManagedStringHeader* modifiers)
{
    (void)type;
    (void)modifiers;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "ModuleBuilder::create_modified_type", "System.Reflection.Emit is not supported.", false);
}

int32_t ModuleBuilder::getUSIndex(CorvanObject* builder, ManagedStringHeader* text)
{
    (void)builder;
    (void)text;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "ModuleBuilder::getUSIndex", "System.Reflection.Emit is not supported.", false);
}

int32_t ModuleBuilder::getToken(CorvanObject* builder, CorvanObject* member, bool create)
{
    (void)builder;
    (void)member;
    (void)create;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "ModuleBuilder::getToken", "System.Reflection.Emit is not supported.", false);
}

int32_t ModuleBuilder::getMethodToken(CorvanObject* builder, CorvanObject* method, ManagedArrayHeader* optionalParameterTypes)
{
    (void)builder;
    (void)method;
    (void)optionalParameterTypes;
    RaiseUnsupportedInternalCall(kSource, __LINE__, "ModuleBuilder::getMethodToken", "System.Reflection.Emit is not supported.", false);
}
} // namespace corvan::icalls::mscorlib::System::Reflection::Emit
