#include "Tools/metagen/RegistrationSourceWriter.h"

#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/CallAdapterWriter.h"
#include "Tools/metagen/CallAdapters.h"
#include "Tools/metagen/CallEntryWriter.h"
#include "Tools/metagen/CppNames.h"
#include "Tools/metagen/CustomAttributeWriter.h"
#include "Tools/metagen/MarshallingWriter.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstdio>
#include <set>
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

// "<declaration>[] = {", one "<entry(i)>," line per entry, "};".
template <typename Entry>
void EmitTable(std::ostream& out, const std::string& declaration, size_t count, Entry entry)
{
    out << "\n" << declaration << "[] = {\n";
    for (size_t i = 0; i < count; ++i)
        out << "    " << entry(i) << ",\n";
    out << "};\n";
}

// The code of each method as records and slots keep it (the body's own address, which stack traces and method-record
// lookups read) and, index for index, where its call entry (CallShape.h) is kept: the entry calls the body with its
// exact type. `entries` are the entries' variables.
void WriteCodeTables(std::ostream& out, const std::string& codeTable, const std::string& entryTable,
                     const std::vector<std::string>& bodies, const std::vector<std::string>& entries)
{
    out << "const CorvanMethodPointer " << codeTable << "[] = {\n";
    for (const std::string& body : bodies)
        out << "    reinterpret_cast<CorvanMethodPointer>(" << body << "),\n";
    out << "};\n\nconst CorvanMethodPointer* const " << entryTable << "[] = {\n";
    for (const std::string& entry : entries)
        out << "    &" << entry << ",\n";
    out << "};\n\n";
}

// The variables of the call entries. An entry compiled with its assembly's bodies (a program over assemblies their own
// runs write) is only declared here (at global scope, outside the source's anonymous namespace), so the registration
// compiles no thunk again; the others (adjustors', and every entry of a program that writes its headers itself) are
// defined here.
struct EntryVariables
{
    std::vector<std::string> methods;    // per method pointer
    std::vector<std::string> instances;  // per generic method pointer
    std::string localDefinitions;        // for the anonymous namespace, after the adjustors
};

EntryVariables WriteEntryVariables(const Program& program, bool entriesWithAssemblies, std::ostream& out)
{
    EntryVariables variables;
    std::set<std::string> declared;
    std::ostringstream local;
    const auto add = [&](bool withAssembly, const std::string& symbol, const std::string& code) {
        const std::string name = CallEntryVariableName(symbol);
        if (declared.insert(name).second)
        {
            if (withAssembly && entriesWithAssemblies)
                out << "extern const CorvanMethodPointer " << name << ";\n";
            else
                local << "const CorvanMethodPointer " << name
                      << " = reinterpret_cast<CorvanMethodPointer>(&corvan::vm::CallEntryThunk<" << code << ">::Call);\n";
        }
        return name;
    };
    if (entriesWithAssemblies)
        out << "// Call entries compiled with their assemblies' bodies.\n";
    for (int32_t definition : program.methodPointers)
    {
        const ResolvedMethod& method = program.Method(definition);
        const bool adjusted = NeedsAdjustor(program, method);
        variables.methods.push_back(add(EntryCompiledWithAssembly(program, method),
                                        adjusted ? AdjustorName(method.symbol) : method.symbol,
                                        CodeOfMethod(program, method)));
    }
    for (const GenericMethodInstance& instance : program.genericMethodInstances)
    {
        const bool adjusted = NeedsAdjustor(program, instance);
        variables.instances.push_back(add(EntryCompiledWithAssembly(program, instance),
                                          adjusted ? AdjustorName(instance.symbol) : instance.symbol,
                                          CodeOfInstance(program, instance)));
    }
    if (entriesWithAssemblies)
        out << "\n";
    variables.localDefinitions = local.str();
    return variables;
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

void EmitGenericRecords(const Program& program, const std::vector<std::string>& entries, std::ostream& out)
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
        EmitTable(out, "const GenericInstRecord* const s_GenericInsts", program.genericInsts.size(),
                  [](size_t i) { return "&s_GenericInst" + std::to_string(i); });
    if (!program.genericClasses.empty())
        EmitTable(out, "GenericClassRecord* const s_GenericClasses", program.genericClasses.size(),
                  [](size_t i) { return "&s_GenericClass" + std::to_string(i); });
    if (!program.methodSpecs.empty())
    {
        out << "\nconst MethodSpecRecord s_MethodSpecs[] = {\n";
        for (const MethodSpec& spec : program.methodSpecs)
            out << "    {" << spec.method << ", " << spec.classInst << ", " << spec.methodInst << "},\n";
        out << "};\n";
    }
    if (!program.genericMethodInstances.empty())
    {
        std::vector<std::string> bodies;
        for (const GenericMethodInstance& instance : program.genericMethodInstances)
            bodies.push_back(CodeOfInstance(program, instance));
        out << "\n";
        WriteCodeTables(out, "s_GenericMethodPointers", "s_GenericMethodCallEntries", bodies, entries);
        out << "const GenericMethodTableEntry s_GenericMethodTable[] = {\n";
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
            << NativeSizeExpression(program, type) << ", " << type.staticSize << ", " << type.threadStaticSize << "};\n";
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
// Stand-ins for vtable slots of generic instances whose method has no code: one per reduced signature, taking the
// arguments of that shape so the method record arrives where every generated method finds it.
void EmitUnresolvedCallStubs(const Program& program, std::ostream& out)
{
    for (size_t i = 0; i < program.unresolvedCalls.size(); ++i)
    {
        const std::vector<int32_t>& signature = program.unresolvedCalls[i];
        out << (signature[0] < 0 ? std::string("void") : CppReturnTypeOfUse(program, signature[0]))
            << " UnresolvedVirtualCallStub_" << i << "(void*";
        for (size_t p = 1; p < signature.size(); ++p)
            out << ", " << CppTypeOfUse(program, signature[p]);
        out << ", const VmMethodRecord* method)\n{\n    corvan::vm::UnresolvedVirtualCallTarget(method);\n}\n";
    }
    if (!program.unresolvedCalls.empty())
        EmitTable(out, "const CorvanMethodPointer s_UnresolvedVirtualCallStubs", program.unresolvedCalls.size(),
                  [](size_t i) { return "reinterpret_cast<CorvanMethodPointer>(&UnresolvedVirtualCallStub_" +
                                        std::to_string(i) + ")"; });
}

// The bodies metagen writes itself (see ResolvedMethod::Generated), with the prototypes the headers declare.
void EmitGeneratedBody(const Program& program, const ResolvedType& type, const ResolvedMethod& method, std::ostream& out)
{
    using Generated = ResolvedMethod::Generated;
    std::vector<std::string> names;
    for (const ResolvedParameter& parameter : method.parameters)
        names.push_back(ParameterCppName(parameter.name));
    const std::string result = CppReturnTypeOfUse(program, method.returnUse);
    out << "// " << type.fullName << "::" << method.signatureKey << "\n" << MethodPrototype(program, method, true)
        << "\n{\n    (void)method;\n";
    switch (method.generated)
    {
        case Generated::kConstructorChain:
            if (method.baseConstructor > 0)
            {
                const ResolvedMethod& base = program.Method(method.baseConstructor);
                out << "    " << base.symbol << "(corvan::vm::AsBase<" << program.types[base.declaringType].cppName
                    << ">(receiver), nullptr);\n";
            }
            else
                out << "    (void)receiver;\n";
            break;
        case Generated::kDelegateConstructor:
            out << "    corvan::vm::ConstructDelegate(&receiver->object, " << names[0] << ", " << names[1] << ");\n";
            break;
        case Generated::kDelegateInvoke:
            out << "    return corvan::vm::InvokeDelegateChain<" << result
                << ">(reinterpret_cast<corvan::vm::DelegateObject*>(receiver)";
            for (const std::string& name : names)
                out << ", " << name;
            out << ");\n";
            break;
        case Generated::kDelegateBeginInvoke:
        {
            const size_t count = names.size() - 2;
            out << "    void* arguments[" << (count == 0 ? 1 : count) << "] = {";
            for (size_t i = 0; i < count; ++i)
                out << (i == 0 ? "" : ", ") << "corvan::vm::DelegateArgument(&receiver->object, " << i << ", "
                    << names[i] << ")";
            out << "};\n    return reinterpret_cast<" << result << ">(corvan::vm::AsyncDelegateBeginInvoke(&receiver->object, "
                << "arguments, reinterpret_cast<CorvanObject*>(" << names[count] << "), " << names[count + 1] << "));\n";
            break;
        }
        case Generated::kDelegateEndInvoke:
            out << "    (void)receiver;\n    return corvan::vm::DelegateResult<" << result
                << ">(corvan::vm::AsyncDelegateEndInvoke(" << names[0] << ", nullptr));\n";
            break;
        case Generated::kAutoGet:
            out << "    return *reinterpret_cast<" << result << "*>(reinterpret_cast<uint8_t*>(receiver) + "
                << method.fieldOffset << ");\n";
            break;
        case Generated::kAutoSet:
            out << "    *reinterpret_cast<" << CppTypeOfUse(program, method.parameters[0].typeUse)
                << "*>(reinterpret_cast<uint8_t*>(receiver) + " << method.fieldOffset << ") = " << names[0] << ";\n";
            break;
        case Generated::kFinalizer:
        {
            const ResolvedMethod& release = program.Method(method.release);
            const ResolvedMethod& base = program.Method(method.baseConstructor);
            out << "    corvan::vm::TryFinally([&] { " << release.symbol << "(receiver, nullptr); },\n"
                << "                           [&] { " << base.symbol << "(corvan::vm::AsBase<"
                << program.types[base.declaringType].cppName << ">(receiver), nullptr); });\n";
            break;
        }
        case Generated::kNone:
            break;
    }
    out << "}\n\n";
}

void EmitGeneratedBodies(const Program& program, std::ostream& out)
{
    bool any = false;
    for (const ResolvedType& type : program.types)
        for (const ResolvedMethod& method : type.methods)
            if (method.generatedBody)
            {
                if (!any)
                    out << "// Generated method bodies.\n";
                any = true;
                EmitGeneratedBody(program, type, method, out);
            }
}
} // namespace

std::string BuildRegistrationSource(const Program& program)
{
    Diagnostics diagnostics;
    std::vector<std::string> headers;
    for (size_t a = 0; a < program.assemblies.size(); ++a)
        headers.push_back(BuildAssemblyHeader(program, static_cast<int32_t>(a), &diagnostics));
    return BuildRegistrationSource(program, headers);
}

std::string BuildRegistrationSource(const Program& program, const std::vector<std::string>& headers,
                                    bool entriesWithAssemblies)
{
    std::ostringstream out;
    out << "// Generated by metagen; do not edit.\n"
        << "// Registration records of the generated code and their hand-over at runtime start-up.\n"
        << "#include \"Libraries/libcorvan/include/codegen/RegistrationRecords.h\"\n"
        << "#include \"Libraries/libcorvan/include/codegen/Raising.h\"\n"
        << "#include \"Libraries/libcorvan/include/codegen/DelegateBodies.h\"\n"
        << "#include \"Libraries/libcorvan/include/codegen/ExceptionHandling.h\"\n"
        << "#include \"Libraries/libcorvan/include/codegen/NativeMarshalling.h\"\n"
        << "#include \"Libraries/libcorvan/include/codegen/CustomAttributeArguments.h\"\n"
        << "#include <limits>\n\n";
    for (const AssemblyDecl& assembly : program.assemblies)
        out << "#include \"" << AssemblyHeaderFileName(assembly) << "\"\n";
    out << "\n";
    WriteCallAdapterIncludes(out);
    out << "\n// Usage slots, shared by every method whose usage list names them.\nnamespace corvan_usage_slots\n{\n";
    for (const UsageSlot& slot : program.slots)
        out << slot.cppType << " " << slot.cppName << " = nullptr;\n";
    out << "\n// Where each assembly's usage lists begin in this program.\n";
    for (size_t a = 0; a < program.assemblies.size() && a < program.resolvedAssemblies.size(); ++a)
    {
        const std::string name = AssemblyCppName(program.assemblies[a]);
        out << "extern const uint32_t " << name << "_MethodUsageListBase = "
            << program.resolvedAssemblies[a].methodUsageListBase << ";\n"
            << "extern const uint32_t " << name << "_InterfaceUsageListBase = "
            << program.resolvedAssemblies[a].interfaceUsageListBase << ";\n";
    }
    out << "} // namespace corvan_usage_slots\n\n";
    out << "// The versions of the assembly headers this registration was written with (each header refers to its own).\n";
    for (size_t a = 0; a < program.assemblies.size() && a < headers.size(); ++a)
    {
        out << "extern \"C\" const char " << AssemblyInterfaceSymbolOfHeader(program.assemblies[a], headers[a])
            << " = 0;\n";
    }
    out << "\n";
    EmitGeneratedBodies(program, out);
    WriteInternalCallWrappers(program, out);
    WriteDeclaredInternalCallList(program, out);

    const EntryVariables entries = WriteEntryVariables(program, entriesWithAssemblies, out);
    // Adjustors keep external linkage: a program that exports its symbols then tells the stack walker where each one
    // ends, so a native function placed after one (an invoker, which has no symbol of its own) is not taken for the
    // value type's method when there is no symbol map.
    WriteAdjustors(program, out);
    out << "namespace\n{\n";
    out << entries.localDefinitions << "\n";
    WriteInvokers(program, out);
    WriteReverseCallWrappers(program, out);
    EmitTypeDescriptors(program, out);
    EmitGenericRecords(program, entries.instances, out);
    EmitTypeTables(program, out);
    EmitUnresolvedCallStubs(program, out);
    const std::string interopRecords = WriteInteropRecordsDeclaration(program, out);

    const bool hasSlots = !program.slots.empty();
    if (hasSlots)
    {
        out << "void** const s_UsageSlots[] = {\n";
        for (const UsageSlot& slot : program.slots)
            out << "    static_cast<void**>(static_cast<void*>(&corvan_usage_slots::" << slot.cppName << ")),\n";
        out << "};\n\n";
    }
    const bool hasMethods = !program.methodPointers.empty();
    const bool hasGenericCode = !program.genericMethodInstances.empty();
    if (hasMethods)
    {
        std::vector<std::string> bodies;
        for (int32_t definition : program.methodPointers)
            bodies.push_back(CodeOfMethod(program, program.Method(definition)));
        WriteCodeTables(out, "s_MethodPointers", "s_MethodCallEntries", bodies, entries.methods);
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
    const size_t attributeGenerators = WriteCustomAttributeGenerators(program, out);

    out << "const CodeRegistration s_CodeRegistration = {\n"
        << "    " << program.methodPointers.size() << ", " << (hasMethods ? "s_MethodPointers" : "nullptr") << ",\n"
        << "    " << program.reverseCallWrappers.size() << ", "
        << (hasReverseCallWrappers ? "s_ReverseCallWrappers" : "nullptr") << ",  // reverse-call wrappers\n"
        << "    " << program.genericMethodInstances.size() << ", "
        << (hasGenericCode ? "s_GenericMethodPointers" : "nullptr") << ",  // generic method pointers\n"
        << "    " << program.invokers.size() << ", " << (hasInvokers ? "s_Invokers" : "nullptr") << ",  // invokers\n"
        << "    " << attributeGenerators << ", s_AttributeGenerators,  // custom-attribute generators\n"
        << "    " << program.unresolvedCalls.size() << ", "
        << (program.unresolvedCalls.empty() ? "nullptr" : "s_UnresolvedVirtualCallStubs")
        << ",  // unresolved virtual-call stubs\n"
        << "    " << interopRecords << ",  // interop records\n"
        << "    " << program.inputsDigest << "ull,  // digest of the inputs, as in the metadata file\n"
        << "    " << (hasMethods ? "s_MethodCallEntries" : "nullptr") << ", "
        << (hasGenericCode ? "s_GenericMethodCallEntries" : "nullptr") << ",  // call entries\n"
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
    WriteMarshallingDefinitions(program, out);
    return out.str();
}
} // namespace metagen
