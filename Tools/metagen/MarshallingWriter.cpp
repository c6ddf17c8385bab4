#include "Tools/metagen/MarshallingWriter.h"

#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/CppNames.h"
#include "Tools/metagen/NativeSize.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <set>
#include <string>
#include <vector>

namespace metagen
{
namespace
{
// How a value of a use crosses to native code.
enum class NativeForm
{
    kCopy,       // numbers, characters, pointers, enums and structs whose bytes are their native form
    kBoolean,    // a 32-bit integer, 0 or 1
    kDelegate,   // a native function pointer
    kRecord,     // a marshalled record's native form
    kString,     // NUL-terminated UTF-8 for the length of one call
    kArray,      // cannot be a record's field
    kReference,  // cannot be a record's field
    kUnsupported,
};

bool IsDelegateType(const Program& program, const ResolvedType& type)
{
    return type.parent >= 0 && program.types[type.parent].fullName == "System.MulticastDelegate";
}

bool IsMarshalled(const ResolvedType& type)
{
    return type.decl != nullptr && type.decl->marshalled && !type.IsGeneric();
}

// A record: a struct, or a class whose fields are all its own.
bool IsRecordType(const Program& program, const ResolvedType& type)
{
    return type.kind == TypeKind::kStruct ||
           (type.kind == TypeKind::kClass && type.parent >= 0 && program.types[type.parent].fullName == "System.Object");
}

NativeForm NativeFormOf(const Program& program, int32_t useIndex)
{
    const TypeUse& use = program.uses[useIndex];
    if (use.byRef)
        return NativeForm::kUnsupported;
    switch (use.elementType)
    {
        case kElementBoolean:
            return NativeForm::kBoolean;
        case kElementString:
            return NativeForm::kString;
        case kElementArray:
        case kElementSzArray:
            return NativeForm::kArray;
        case kElementObject:
        case kElementGenericInst:
            return program.types[use.typeDefinition].IsValueType() ? NativeForm::kUnsupported : NativeForm::kReference;
        case kElementClass:
            return IsDelegateType(program, program.types[use.typeDefinition]) ? NativeForm::kDelegate
                                                                              : NativeForm::kReference;
        case kElementValueType:
        {
            const ResolvedType& type = program.types[use.typeDefinition];
            if (type.kind == TypeKind::kEnum)
                return NativeForm::kCopy;
            if (IsMarshalled(type))
                return NativeForm::kRecord;
            return NativeSizeOf(program, type) >= 0 ? NativeForm::kCopy : NativeForm::kUnsupported;
        }
        case kElementChar:
            return NativeForm::kCopy;
        default:
            return IsNumberOrPointerElement(use.elementType) ? NativeForm::kCopy : NativeForm::kUnsupported;
    }
}

std::string NativeCppType(const Program& program, int32_t use)
{
    switch (NativeFormOf(program, use))
    {
        case NativeForm::kCopy:
            return CppTypeOfUse(program, use);
        case NativeForm::kBoolean:
            return "int32_t";
        case NativeForm::kRecord:
            return program.types[program.uses[use].typeDefinition].cppName + "_Native";
        case NativeForm::kString:
            return "const char*";
        default:
            return "void*";
    }
}

std::vector<const ResolvedField*> InstanceFields(const ResolvedType& type)
{
    std::vector<const ResolvedField*> fields;
    for (const ResolvedField& field : type.fields)
        if (!field.isStatic)
            fields.push_back(&field);
    return fields;
}

const ResolvedMethod* InvokeMethod(const ResolvedType& type)
{
    for (const ResolvedMethod& method : type.methods)
        if (method.name == "Invoke" && (method.flags & 0x0010) == 0)
            return &method;
    return nullptr;
}

// The message a record's conversions raise, or empty when every field can cross.
std::string RefusalOf(const Program& program, const ResolvedType& type)
{
    for (const ResolvedField* field : InstanceFields(type))
    {
        const NativeForm form = NativeFormOf(program, field->typeUse);
        if (form == NativeForm::kArray)
            return "Cannot marshal field '" + field->name + "' of type '" + type.name + "'.";
        if (form == NativeForm::kReference || form == NativeForm::kString)
            return "Cannot marshal field '" + field->name + "' of type '" + type.name +
                   "': Reference type field marshaling is not supported.";
    }
    return {};
}

std::string CppStringLiteral(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

void CheckRecord(const Program& program, const ResolvedType& type, Diagnostics* diagnostics)
{
    for (const ResolvedField* field : InstanceFields(type))
        if (NativeFormOf(program, field->typeUse) == NativeForm::kUnsupported)
            diagnostics->Error(type.fullName + "::" + field->name,
                               "the field's type has no native form; mark its struct \"marshalled\"");
}

void CheckDelegate(const Program& program, const ResolvedType& type, Diagnostics* diagnostics)
{
    const ResolvedMethod* invoke = InvokeMethod(type);
    if (invoke == nullptr)
    {
        diagnostics->Error(type.fullName, "a marshalled delegate type needs an Invoke method");
        return;
    }
    const std::string where = type.fullName + "::Invoke";
    for (const ResolvedParameter& parameter : invoke->parameters)
    {
        const NativeForm form = NativeFormOf(program, parameter.typeUse);
        if (form == NativeForm::kArray || form == NativeForm::kReference || form == NativeForm::kUnsupported)
            diagnostics->Error(where, "parameter '" + parameter.name +
                                          "' cannot be passed to a native function (numbers, booleans, strings, "
                                          "delegates and records can)");
    }
    if (invoke->returnUse >= 0 && program.uses[invoke->returnUse].elementType != kElementVoid)
    {
        const NativeForm form = NativeFormOf(program, invoke->returnUse);
        if (form != NativeForm::kCopy && form != NativeForm::kBoolean && form != NativeForm::kRecord)
            diagnostics->Error(where, "the result cannot come back from a native function (numbers, booleans and "
                                      "records can)");
    }
}

class DeclarationWriter
{
public:
    DeclarationWriter(const Program& program, std::ostream& out) : m_Program(program), m_Out(out) {}

    void Record(int32_t index)
    {
        if (!m_Written.insert(index).second)
            return;
        const ResolvedType& type = m_Program.types[index];
        // Nested records of this assembly come first; another assembly's are in its own header.
        for (const ResolvedField* field : InstanceFields(type))
            if (NativeFormOf(m_Program, field->typeUse) == NativeForm::kRecord)
            {
                const int32_t nested = m_Program.uses[field->typeUse].typeDefinition;
                if (m_Program.types[nested].assembly == type.assembly)
                    Record(nested);
            }
        const std::string& name = type.cppName;
        m_Out << "// " << type.fullName << " as native code holds it.\nstruct " << name << "_Native\n{\n";
        for (const ResolvedField* field : InstanceFields(type))
            m_Out << "    " << NativeCppType(m_Program, field->typeUse) << " " << ParameterCppName(field->name) << ";\n";
        m_Out << "};\n";
        const std::string refusal = RefusalOf(m_Program, type);
        if (!refusal.empty())
            m_Out << "// Both conversions raise System.Runtime.InteropServices.MarshalDirectiveException \"" << refusal
                  << "\"\n";
        m_Out << "void " << name << "_ToNative(const " << name << "* managed, " << name << "_Native* native);\n"
              << "void " << name << "_FromNative(const " << name << "_Native* native, " << name << "* managed);\n"
              << "void " << name << "_CleanupNative(" << name << "_Native* native);\n\n";
    }

private:
    const Program& m_Program;
    std::ostream& m_Out;
    std::set<int32_t> m_Written;
};

std::vector<int32_t> MarshalledTypes(const Program& program, bool records)
{
    std::vector<int32_t> types;
    for (const ResolvedType& type : program.types)
        if (IsMarshalled(type) &&
            (records ? IsRecordType(program, type) : IsDelegateType(program, type) && InvokeMethod(type) != nullptr))
            types.push_back(type.definitionIndex);
    return types;
}

} // namespace

std::string NativeSizeExpression(const Program& program, const ResolvedType& type)
{
    if (IsMarshalled(type) && IsRecordType(program, type) && RefusalOf(program, type).empty())
        return "static_cast<int32_t>(sizeof(" + type.cppName + "_Native))";
    return std::to_string(NativeSizeOf(program, type));
}

namespace
{

// One field's conversion, managed to native or back.
void WriteFieldConversion(const Program& program, const ResolvedField& field, bool toNative, std::ostream& out)
{
    const std::string name = ParameterCppName(field.name);
    const std::string from = (toNative ? "managed->" : "native->") + name;
    const std::string to = (toNative ? "native->" : "managed->") + name;
    const TypeUse& use = program.uses[field.typeUse];
    switch (NativeFormOf(program, field.typeUse))
    {
        case NativeForm::kBoolean:
            out << "    " << to << " = " << (toNative ? from + " ? 1 : 0" : from + " != 0") << ";\n";
            break;
        case NativeForm::kDelegate:
            if (toNative)
                out << "    " << to << " = corvan::vm::NativeFunctionOfDelegate(reinterpret_cast<CorvanObject*>(" << from
                    << "));\n";
            else
                out << "    " << to << " = reinterpret_cast<" << CppTypeOfUse(program, field.typeUse)
                    << ">(corvan::vm::DelegateOfNativeFunction(" << from << ", &s_Type"
                    << program.types[use.typeDefinition].byvalUse << "));\n";
            break;
        case NativeForm::kRecord:
        {
            const std::string& nested = program.types[use.typeDefinition].cppName;
            out << "    " << nested << (toNative ? "_ToNative(&" : "_FromNative(&") << from << ", &" << to << ");\n";
            break;
        }
        default:
            out << "    " << to << " = " << from << ";\n";
            break;
    }
}

void WriteRecordDefinitions(const Program& program, const ResolvedType& type, std::ostream& out)
{
    const std::string& name = type.cppName;
    const std::string refusal = RefusalOf(program, type);
    for (const bool toNative : {true, false})
    {
        out << "void " << name << (toNative ? "_ToNative(const " + name + "* managed, " + name + "_Native* native)"
                                            : "_FromNative(const " + name + "_Native* native, " + name + "* managed)")
            << "\n{\n";
        if (!refusal.empty())
            out << "    (void)managed;\n    (void)native;\n    corvan::vm::RaiseUnmarshallableRecord("
                << CppStringLiteral(refusal) << ");\n";
        else
            for (const ResolvedField* field : InstanceFields(type))
                WriteFieldConversion(program, *field, toNative, out);
        out << "}\n\n";
    }
    out << "void " << name << "_CleanupNative(" << name << "_Native* native)\n{\n    (void)native;\n}\n\n";
}

// The interop record's view of the conversions: untyped, with the record last.
void WriteRecordAdapters(const ResolvedType& type, std::ostream& out)
{
    const std::string& name = type.cppName;
    out << "void " << name << "_ToNativeRecord(void* managed, void* native, const InteropDataRecord*)\n{\n    " << name
        << "_ToNative(static_cast<const " << name << "*>(managed), static_cast<" << name << "_Native*>(native));\n}\n"
        << "void " << name << "_FromNativeRecord(void* native, void* managed, const InteropDataRecord*)\n{\n    "
        << name << "_FromNative(static_cast<const " << name << "_Native*>(native), static_cast<" << name
        << "*>(managed));\n}\n"
        << "void " << name << "_CleanupNativeRecord(void* native, const InteropDataRecord*)\n{\n    " << name
        << "_CleanupNative(static_cast<" << name << "_Native*>(native));\n}\n\n";
}

// Called as the delegate's code with the delegate as target and the native function's record: the arguments in
// their native forms, the function called directly, the result back in its managed form.
void WriteNativeInvoke(const Program& program, const ResolvedType& type, std::ostream& out)
{
    const ResolvedMethod& invoke = *InvokeMethod(type);
    const std::string result = CppReturnTypeOfUse(program, invoke.returnUse);
    const bool hasResult = result != "void";
    const NativeForm resultForm = hasResult ? NativeFormOf(program, invoke.returnUse) : NativeForm::kCopy;
    out << "// " << type.fullName << " over a native function pointer.\n"
        << result << " " << type.cppName << "_NativeInvoke(CorvanObject* self";
    for (const ResolvedParameter& parameter : invoke.parameters)
        out << ", " << CppTypeOfUse(program, parameter.typeUse) << " " << ParameterCppName(parameter.name);
    out << ", const VmMethodRecord* method)\n{\n    (void)self;\n";
    std::vector<std::string> arguments;
    std::vector<std::string> nativeTypes;
    for (const ResolvedParameter& parameter : invoke.parameters)
    {
        const std::string name = ParameterCppName(parameter.name);
        nativeTypes.push_back(NativeCppType(program, parameter.typeUse));
        switch (NativeFormOf(program, parameter.typeUse))
        {
            case NativeForm::kBoolean:
                arguments.push_back(name + " ? 1 : 0");
                break;
            case NativeForm::kString:
                out << "    const corvan::vm::NativeUtf8Argument " << name << "_native(" << name << ");\n";
                arguments.push_back(name + "_native.Get()");
                break;
            case NativeForm::kDelegate:
                arguments.push_back("corvan::vm::NativeFunctionOfDelegate(reinterpret_cast<CorvanObject*>(" + name +
                                    "))");
                break;
            case NativeForm::kRecord:
                out << "    " << nativeTypes.back() << " " << name << "_native;\n    "
                    << program.types[program.uses[parameter.typeUse].typeDefinition].cppName << "_ToNative(&" << name
                    << ", &" << name << "_native);\n";
                arguments.push_back(name + "_native");
                break;
            default:
                arguments.push_back(name);
                break;
        }
    }
    const std::string nativeResult = hasResult ? NativeCppType(program, invoke.returnUse) : "void";
    out << "    using NativeFunction = " << nativeResult << " (*)(";
    for (size_t i = 0; i < nativeTypes.size(); ++i)
        out << (i == 0 ? "" : ", ") << nativeTypes[i];
    out << ");\n    const auto function = reinterpret_cast<NativeFunction>(method->code);\n    ";
    std::string call = "function(";
    for (size_t i = 0; i < arguments.size(); ++i)
        call += (i == 0 ? "" : ", ") + arguments[i];
    call += ")";
    if (!hasResult)
        out << call << ";\n";
    else if (resultForm == NativeForm::kBoolean)
        out << "return " << call << " != 0;\n";
    else if (resultForm == NativeForm::kRecord)
        out << "const " << nativeResult << " native = " << call << ";\n    " << result << " managed{};\n    "
            << program.types[program.uses[invoke.returnUse].typeDefinition].cppName
            << "_FromNative(&native, &managed);\n    return managed;\n";
    else
        out << "return " << call << ";\n";
    out << "}\n\n";
}

size_t InteropRecordCount(const Program& program)
{
    return MarshalledTypes(program, true).size() + MarshalledTypes(program, false).size();
}
} // namespace

void WriteMarshallingDeclarations(const Program& program, int32_t assembly, std::ostream& out, Diagnostics* diagnostics)
{
    const ResolvedAssembly& resolved = program.resolvedAssemblies[assembly];
    DeclarationWriter writer(program, out);
    for (int32_t t = resolved.firstType; t < resolved.firstType + resolved.typeCount; ++t)
    {
        const ResolvedType& type = program.types[t];
        if (type.decl == nullptr || !type.decl->marshalled)
            continue;
        if (type.IsGeneric())
            diagnostics->Error(type.fullName, "a generic type cannot be marshalled");
        else if (IsDelegateType(program, type))
            CheckDelegate(program, type, diagnostics);
        else if (IsRecordType(program, type))
        {
            CheckRecord(program, type, diagnostics);
            writer.Record(t);
        }
        else
            diagnostics->Error(type.fullName, "\"marshalled\" is for records (structs, classes deriving from "
                                              "System.Object) and delegate types");
    }
}

std::string WriteInteropRecordsDeclaration(const Program& program, std::ostream& out)
{
    const size_t count = InteropRecordCount(program);
    if (count == 0)
        return "0, nullptr";
    out << "// The marshalled types' conversions and native invokes, defined at the end of this file.\n"
        << "extern InteropDataRecord s_InteropRecords[" << count << "];\n\n";
    return std::to_string(count) + ", s_InteropRecords";
}

void WriteMarshallingDefinitions(const Program& program, std::ostream& out)
{
    const std::vector<int32_t> records = MarshalledTypes(program, true);
    const std::vector<int32_t> delegates = MarshalledTypes(program, false);
    if (records.empty() && delegates.empty())
        return;
    out << "\n// Conversions of the marshalled records.\n";
    for (int32_t record : records)
        WriteRecordDefinitions(program, program.types[record], out);
    out << "namespace\n{\n";
    for (int32_t record : records)
        WriteRecordAdapters(program.types[record], out);
    for (int32_t delegate : delegates)
        WriteNativeInvoke(program, program.types[delegate], out);
    out << "InteropDataRecord s_InteropRecords[" << (records.size() + delegates.size()) << "] = {\n";
    for (int32_t record : records)
    {
        const ResolvedType& type = program.types[record];
        const std::string& name = type.cppName;
        out << "    {nullptr, reinterpret_cast<CorvanMethodPointer>(&" << name
            << "_ToNativeRecord), reinterpret_cast<CorvanMethodPointer>(&" << name
            << "_FromNativeRecord), reinterpret_cast<CorvanMethodPointer>(&" << name
            << "_CleanupNativeRecord), nullptr, nullptr, &s_Type" << type.byvalUse << "},\n";
    }
    for (int32_t delegate : delegates)
    {
        const ResolvedType& type = program.types[delegate];
        out << "    {reinterpret_cast<CorvanMethodPointer>(&" << type.cppName
            << "_NativeInvoke), nullptr, nullptr, nullptr, nullptr, nullptr, &s_Type" << type.byvalUse << "},\n";
    }
    out << "};\n} // namespace\n";
}
} // namespace metagen
