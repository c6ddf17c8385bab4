#include "Tools/metagen/RegistrationSourceWriter.h"

#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/CallAdapterWriter.h"
#include "Tools/metagen/CallAdapters.h"
#include "Tools/metagen/CppNames.h"
#include "Tools/metagen/NativeSize.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstdio>
#include <sstream>

namespace metagen
{
namespace
{
std::string Hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%x", value);
    return text;
}

// Descriptors, argument lists, generic classes and array shapes point at each other, so all are declared first.
void EmitTypeDescriptors(const Program& program, std::ostream& out)
{
    for (size_t i = 0; i < program.uses.size(); ++i)
        out << "extern const TypeDescriptor s_Type" << i << ";\n";
    for (size_t i = 0; i < program.genericClasses.size(); ++i)
        out << "extern GenericClassRecord s_GenericClass" << i << ";\n";
    for (size_t i = 0; i < program.uses.size(); ++i)
    {
        const TypeUse& use = program.uses[i];
        if (use.elementType == kElementArray)
            out << "const ArrayTypeRecord s_ArrayType" << i << " = {&s_Type" << use.elementUse << ", "
                << int(use.rank) << ", 0, 0, nullptr, nullptr};\n";
    }
    out << "\n";
    for (size_t i = 0; i < program.uses.size(); ++i)
    {
        const TypeUse& use = program.uses[i];
        std::string data;
        if (use.elementType == kElementArray)
            data = "{.arrayType = &s_ArrayType" + std::to_string(i) + "}";
        else if (use.elementUse >= 0)
            data = "{.elementType = &s_Type" + std::to_string(use.elementUse) + "}";
        else if (use.genericParameter >= 0)
            data = "{.genericParameterIndex = " + std::to_string(use.genericParameter) + "}";
        else if (use.genericClass >= 0)
            data = "{.genericClass = &s_GenericClass" + std::to_string(use.genericClass) + "}";
        else
            data = "{.typeDefinitionIndex = " + std::to_string(use.typeDefinition) + "}";
        out << "const TypeDescriptor s_Type" << i << " = {" << data << ", " << Hex(use.attrs) << ", "
            << Hex(use.elementType) << ", 0, " << (use.byRef ? 1 : 0) << ", 0};\n";
    }
    out << "\nconst TypeDescriptor* const s_Types[] = {\n";
    for (size_t i = 0; i < program.uses.size(); ++i)
        out << "    &s_Type" << i << ",\n";
    out << "};\n\n";
}

void EmitGenericRecords(const Program& program, std::ostream& out)
{
    for (size_t i = 0; i < program.genericInsts.size(); ++i)
    {
        out << "const TypeDescriptor* s_GenericInst" << i << "Arguments[] = {";
        const std::vector<int32_t>& arguments = program.genericInsts[i].arguments;
        for (size_t a = 0; a < arguments.size(); ++a)
            out << (a == 0 ? "" : ", ") << "&s_Type" << arguments[a];
        out << "};\nconst GenericInstRecord s_GenericInst" << i << " = {" << arguments.size() << ", s_GenericInst" << i
            << "Arguments};\n";
    }
    for (size_t i = 0; i < program.genericClasses.size(); ++i)
    {
        const GenericClass& record = program.genericClasses[i];
        out << "GenericClassRecord s_GenericClass" << i << " = {" << record.typeDefinition << ", {&s_GenericInst"
            << record.classInst << ", nullptr}, nullptr};  // " << DisplayNameOfUse(program, record.use) << "\n";
    }
    if (!program.genericInsts.empty())
    {
        out << "\nconst GenericInstRecord* const s_GenericInsts[] = {\n";
        for (size_t i = 0; i < program.genericInsts.size(); ++i)
            out << "    &s_GenericInst" << i << ",\n";
        out << "};\n";
    }
    if (!program.genericClasses.empty())
    {
        out << "\nGenericClassRecord* const s_GenericClasses[] = {\n";
        for (size_t i = 0; i < program.genericClasses.size(); ++i)
            out << "    &s_GenericClass" << i << ",\n";
        out << "};\n";
    }
    if (!program.methodSpecs.empty())
    {
        out << "\nconst MethodSpecRecord s_MethodSpecs[] = {\n";
        for (const MethodSpec& spec : program.methodSpecs)
            out << "    {" << spec.method << ", " << spec.classInst << ", " << spec.methodInst << "},\n";
        out << "};\n";
    }
    if (!program.genericMethodInstances.empty())
    {
        out << "\nconst CorvanMethodPointer s_GenericMethodPointers[] = {\n";
        for (const GenericMethodInstance& instance : program.genericMethodInstances)
        {
            if (NeedsAdjustor(program, instance))
                out << "    reinterpret_cast<CorvanMethodPointer>(&" << AdjustorName(instance.symbol) << "),\n";
            else
                out << "    reinterpret_cast<CorvanMethodPointer>(static_cast<"
                    << GenericInstancePrototype(program, instance, false) << ">(&" << instance.symbol << ")),\n";
        }
        out << "};\n\nconst GenericMethodTableEntry s_GenericMethodTable[] = {\n";
        for (const GenericMethodInstance& instance : program.genericMethodInstances)
            out << "    {" << instance.methodSpec << ", " << instance.pointerIndex << ", " << instance.invokerIndex
                << "},\n";
        out << "};\n";
    }
    out << "\n";
}

void EmitTypeTables(const Program& program, std::ostream& out)
{
    for (const ResolvedType& type : program.types)
    {
        if (!type.fields.empty())
        {
            out << "const int32_t s_FieldOffsets" << type.definitionIndex << "[] = {";
            for (size_t f = 0; f < type.fields.size(); ++f)
                out << (f == 0 ? "" : ", ") << type.fields[f].tableOffset;
            out << "};  // " << type.fullName << "\n";
        }
        out << "const TypeDefinitionSizes s_Sizes" << type.definitionIndex << " = {" << type.instanceSize << ", "
            << NativeSizeOf(program, type) << ", " << type.staticSize << ", " << type.threadStaticSize << "};\n";
    }
    out << "\nconst int32_t* const s_FieldOffsets[] = {\n";
    for (const ResolvedType& type : program.types)
        out << "    " << (type.fields.empty() ? "nullptr" : "s_FieldOffsets" + std::to_string(type.definitionIndex))
            << ",\n";
    out << "};\n\nconst TypeDefinitionSizes* const s_TypeSizes[] = {\n";
    for (const ResolvedType& type : program.types)
        out << "    &s_Sizes" << type.definitionIndex << ",\n";
    out << "};\n\n";
}
} // namespace

std::string BuildRegistrationSource(const Program& program)
{
    std::ostringstream out;
    out << "// Generated by metagen; do not edit.\n"
        << "// Registration records of the generated code and their hand-over at runtime start-up.\n"
        << "#include \"Libraries/libcorvan/include/codegen/RegistrationRecords.h\"\n\n";
    for (const AssemblyDecl& assembly : program.assemblies)
        out << "#include \"" << AssemblyHeaderFileName(assembly) << "\"\n";
    out << "\n";
    WriteCallAdapterIncludes(out);
    out << "\n// Usage slots, shared by every method whose usage list names them.\n";
    for (const UsageSlot& slot : program.slots)
        out << slot.cppType << " " << slot.cppName << " = nullptr;\n";
    out << "\n";
    WriteInternalCallWrappers(program, out);

    out << "namespace\n{\n";
    WriteAdjustors(program, out);
    WriteInvokers(program, out);
    WriteReverseCallWrappers(program, out);
    EmitTypeDescriptors(program, out);
    EmitGenericRecords(program, out);
    EmitTypeTables(program, out);

    const bool hasSlots = !program.slots.empty();
    if (hasSlots)
    {
        out << "void** const s_UsageSlots[] = {\n";
        for (const UsageSlot& slot : program.slots)
            out << "    static_cast<void**>(static_cast<void*>(&" << slot.cppName << ")),\n";
        out << "};\n\n";
    }
    const bool hasMethods = !program.methodPointers.empty();
    const bool hasGenericCode = !program.genericMethodInstances.empty();
    if (hasMethods)
    {
        out << "const CorvanMethodPointer s_MethodPointers[] = {\n";
        for (int32_t definition : program.methodPointers)
        {
            const ResolvedMethod& method = program.Method(definition);
            if (NeedsAdjustor(program, method))
                out << "    reinterpret_cast<CorvanMethodPointer>(&" << AdjustorName(method.symbol) << "),\n";
            else
                out << "    reinterpret_cast<CorvanMethodPointer>(static_cast<" << MethodPrototype(program, method, false)
                    << ">(&" << method.symbol << ")),\n";
        }
        out << "};\n\n";
    }
    const bool hasInvokers = !program.invokers.empty();
    if (hasInvokers)
    {
        out << "const CorvanInvoker s_Invokers[] = {\n";
        for (size_t i = 0; i < program.invokers.size(); ++i)
            out << "    &" << InvokerName(static_cast<int32_t>(i)) << ",\n";
        out << "};\n\n";
    }
    const bool hasReverseCallWrappers = !program.reverseCallWrappers.empty();
    if (hasReverseCallWrappers)
    {
        out << "const CorvanMethodPointer s_ReverseCallWrappers[] = {\n";
        for (int32_t definition : program.reverseCallWrappers)
            out << "    reinterpret_cast<CorvanMethodPointer>(&"
                << ReverseCallWrapperName(program.Method(definition).symbol) << "),\n";
        out << "};\n\n";
    }
    out << "// Custom-attribute index 0 means none; its generator is never called.\n"
        << "const CustomAttributeGenerator s_AttributeGenerators[] = {nullptr};\n\n";

    out << "const CodeRegistration s_CodeRegistration = {\n"
        << "    " << program.methodPointers.size() << ", " << (hasMethods ? "s_MethodPointers" : "nullptr") << ",\n"
        << "    " << program.reverseCallWrappers.size() << ", "
        << (hasReverseCallWrappers ? "s_ReverseCallWrappers" : "nullptr") << ",  // reverse-call wrappers\n"
        << "    " << program.genericMethodInstances.size() << ", "
        << (hasGenericCode ? "s_GenericMethodPointers" : "nullptr") << ",  // generic method pointers\n"
        << "    " << program.invokers.size() << ", " << (hasInvokers ? "s_Invokers" : "nullptr") << ",  // invokers\n"
        << "    1, s_AttributeGenerators,\n"
        << "    0, nullptr,  // unresolved virtual-call stubs\n"
        << "    0, nullptr,  // interop records\n"
        << "};\n\n";
    out << "const MetadataRegistration s_MetadataRegistration = {\n"
        << "    " << program.genericClasses.size() << ", "
        << (program.genericClasses.empty() ? "nullptr" : "s_GenericClasses") << ",\n"
        << "    " << program.genericInsts.size() << ", "
        << (program.genericInsts.empty() ? "nullptr" : "s_GenericInsts") << ",\n"
        << "    " << program.genericMethodInstances.size() << ", "
        << (hasGenericCode ? "s_GenericMethodTable" : "nullptr") << ",\n"
        << "    " << program.uses.size() << ", s_Types,\n"
        << "    " << program.methodSpecs.size() << ", "
        << (program.methodSpecs.empty() ? "nullptr" : "s_MethodSpecs") << ",\n"
        << "    " << program.types.size() << ", s_FieldOffsets,\n"
        << "    " << program.types.size() << ", s_TypeSizes,\n"
        << "    " << program.slots.size() << ", " << (hasSlots ? "s_UsageSlots" : "nullptr") << ",\n"
        << "};\n\n";
    out << "const CodeGenOptions s_CodeGenOptions = {0};\n\n"
        << "void CodegenRegistrationCallback()\n{\n"
        << "    RegisterMetadataRecords(&s_CodeRegistration, &s_MetadataRegistration, &s_CodeGenOptions);\n}\n\n"
        << "struct CodegenRegistrationInstaller\n{\n"
        << "    CodegenRegistrationInstaller() { RegisterStartupCallback(&CodegenRegistrationCallback); }\n"
        << "} s_CodegenRegistrationInstaller;\n"
        << "} // namespace\n";
    return out.str();
}
} // namespace metagen
