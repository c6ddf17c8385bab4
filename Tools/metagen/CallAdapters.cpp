/*
 * Decides which call adapters the generated code needs and records the decisions in the Program,
 * reporting methods that cannot have them. Assigner walks the types' methods and then the generic
 * instances, reduces each signature to an InvokerShape and gives equal shapes one index. It also
 * fills in internal call names and the list of methods callable from native code. The free
 * functions answer how a type is passed, named or adjusted, and both Assigner and the code that
 * prints the adapters depend on their giving the same answers.
 */
#include "Tools/metagen/CallAdapters.h"

#include "Tools/metagen/CppNames.h"

#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <map>

namespace metagen
{
namespace
{
// Covers only types that the element type identifies by itself. Pointers, arrays, classes, generic
// instances and type parameters give nullptr, which callers must handle.
const char* SystemName(uint8_t elementType)
{
    switch (elementType)
    {
        case kElementVoid: return "System.Void";
        case kElementBoolean: return "System.Boolean";
        case kElementChar: return "System.Char";
        case kElementI1: return "System.SByte";
        case kElementU1: return "System.Byte";
        case kElementI2: return "System.Int16";
        case kElementU2: return "System.UInt16";
        case kElementI4: return "System.Int32";
        case kElementU4: return "System.UInt32";
        case kElementI8: return "System.Int64";
        case kElementU8: return "System.UInt64";
        case kElementR4: return "System.Single";
        case kElementR8: return "System.Double";
        case kElementI: return "System.IntPtr";
        case kElementU: return "System.UIntPtr";
        case kElementString: return "System.String";
        case kElementObject: return "System.Object";
        case kElementTypedByRef: return "System.TypedReference";
        default: return nullptr;
    }
}

// Looks at the type alone and ignores byRef, so callers test that first. Structs, enums and
// generic instances are decided by their definition.
bool IsValueTypeUse(const Program& program, const TypeUse& use)
{
    if (use.elementType == kElementValueType || use.elementType == kElementGenericInst)
        return use.typeDefinition >= 0 && program.types[use.typeDefinition].IsValueType();
    // What remains counts as a value if it has a system name and is not a string, an object or
    // void. Pointers and arrays have no such name and therefore give false.
    return SystemName(use.elementType) != nullptr && use.elementType != kElementString &&
           use.elementType != kElementObject && use.elementType != kElementVoid;
}

// True if a type parameter occurs in the use. Element types are followed down, so an array of
// arrays of T is open; a generic instance relies on the flag stored with its class.
bool IsOpen(const Program& program, int32_t useIndex)
{
    const TypeUse& use = program.uses[useIndex];
    if (use.elementType == kElementVar || use.elementType == kElementMVar)
        return true;
    if (use.elementUse >= 0)
        return IsOpen(program, use.elementUse);
    return use.elementType == kElementGenericInst && program.genericClasses[use.genericClass].open;
}

// Holds references to the program and diagnostics, so both must outlive it. m_Indexes lives only
// as long as the object and belongs to a single run.
class Assigner
{
public:
    Assigner(Program& program, Diagnostics& diagnostics) : m_Program(program), m_Diagnostics(diagnostics) {}

    void Run()
    {
        for (ResolvedType& type : m_Program.types)
            for (ResolvedMethod& method : type.methods)
            {
                // No symbol means no code to call, so the method gets no invoker. Reverse-callable
                // methods skipped here are reported by the second loop.
                if (method.symbol.empty())
                    continue;
                const std::string where = type.fullName + "::" + method.name;
                std::vector<int32_t> parameters;
                for (const ResolvedParameter& parameter : method.parameters)
                    parameters.push_back(parameter.typeUse);
                method.invokerIndex = Intern(IsStaticMethod(method), method.returnUse, parameters, where);
                if (IsInternalCall(method))
                {
                    method.internalCallName = InternalCallLongName(m_Program, method);
                    if (method.decl != nullptr)
                        method.nativeSymbol = method.decl->native;
                }
                else if (method.decl != nullptr && !method.decl->native.empty())
                    m_Diagnostics.Error(where, "'native' names the engine function of an internal call only");
                if (method.decl != nullptr && method.decl->reverseCallable)
                    AddReverseCallWrapper(method, where);
                if (method.decl != nullptr && method.decl->inlineBody)
                    CheckInlineBody(type, method, where);
            }
        // A separate pass because the loop above leaves methods without a symbol before it looks
        // at reverseCallable.
        for (const ResolvedType& type : m_Program.types)
            for (const ResolvedMethod& method : type.methods)
                if (method.decl != nullptr && method.decl->reverseCallable && method.symbol.empty())
                    m_Diagnostics.Error(type.fullName + "::" + method.name,
                                        "a reverse-callable method needs code of its own");
        for (GenericMethodInstance& instance : m_Program.genericMethodInstances)
        {
            const ResolvedMethod& method = m_Program.Method(m_Program.methodSpecs[instance.methodSpec].method);
            if (method.decl != nullptr && method.decl->reverseCallable)
                m_Diagnostics.Error(instance.symbol, "a generic method cannot be called from native code");
            // A negative receiverUse stands for a static call. The instance's own parameter and
            // return uses are interned, since those of the definition may still contain type
            // parameters.
            instance.invokerIndex =
                Intern(instance.receiverUse < 0, instance.returnUse, instance.parameterUses, instance.symbol);
        }
    }

private:
    // Finds or adds the shape of a signature and returns its index in m_Program.invokers. On a
    // missing or open type it reports an error and returns -1, adding no shape, because an open
    // type has no fixed C++ type to pass.
    int32_t Intern(bool isStatic, int32_t returnUse, const std::vector<int32_t>& parameters, const std::string& where)
    {
        InvokerShape shape;
        shape.isStatic = isStatic;
        for (int32_t use : parameters)
        {
            if (use < 0 || IsOpen(m_Program, use))
            {
                m_Diagnostics.Error(where, "code takes no open generic parameter types");
                return -1;
            }
            shape.parameterTypes.push_back(CallCppType(m_Program, use));
            shape.parameterByValue.push_back(!PassedAsAddress(m_Program, use));
        }
        if (returnUse < 0 || IsOpen(m_Program, returnUse))
        {
            m_Diagnostics.Error(where, "code returns no open generic parameter type");
            return -1;
        }
        // byRef is checked as well, so that only a plain void result counts as returning nothing.
        if (m_Program.uses[returnUse].elementType == kElementVoid && !m_Program.uses[returnUse].byRef)
            shape.returnType = "void";
        else
        {
            shape.returnType = CallCppType(m_Program, returnUse);
            shape.boxesResult = !PassedAsAddress(m_Program, returnUse);
        }
        // The candidate index is the current size, the place a new shape would take. If the key is
        // already known, emplace keeps the old entry: the first shape gets 0, and a later method
        // with the same key gets 0 again without another push.
        const auto [found, added] =
            m_Indexes.emplace(shape.Key(), static_cast<int32_t>(m_Program.invokers.size()));
        if (added)
            m_Program.invokers.push_back(std::move(shape));
        return found->second;
    }

    // Native callers pass numbers, booleans as 32-bit integers, characters, UTF-8 strings, structs and pointers.
    bool CrossesToNative(int32_t useIndex, bool isReturn) const
    {
        const TypeUse& use = m_Program.uses[useIndex];
        // Addresses cross in both directions whatever they point to. This comes first because the
        // element type of a by-reference use describes its target, and a reference to a class
        // would otherwise be refused.
        if (use.byRef || use.elementType == kElementPtr || use.elementType == kElementFnPtr)
            return true;
        if (use.elementType == kElementString)
            return !isReturn;  // a returned string would need memory the native caller frees
        if (use.elementType == kElementVoid)
            return isReturn;
        return IsValueTypeUse(m_Program, use);
    }

    // An inline body is hand-written code in a header the assembly's generated header includes.
    void CheckInlineBody(const ResolvedType& type, const ResolvedMethod& method, const std::string& where)
    {
        if (IsInternalCall(method) || method.generatedBody)
            m_Diagnostics.Error(where, "'inline' is for hand-written bodies; this one is generated");
        else if (m_Program.assemblies[type.assembly].inlineBodyHeaders.empty())
            m_Diagnostics.Error(where, "'inline' needs the assembly's 'inlineBodies' header that defines the body");
    }

    // Adds the method to the list only when it is static and all its types can cross. Parameters
    // and result are all checked before giving up, so one run reports every unsuitable type.
    void AddReverseCallWrapper(ResolvedMethod& method, const std::string& where)
    {
        if (!IsStaticMethod(method))
        {
            m_Diagnostics.Error(where, "only static methods can be called from native code");
            return;
        }
        bool ok = true;
        for (const ResolvedParameter& parameter : method.parameters)
            if (!CrossesToNative(parameter.typeUse, false))
            {
                m_Diagnostics.Error(where, "parameter '" + parameter.name + "' of type " +
                                               DisplayNameOfUse(m_Program, parameter.typeUse) +
                                               " cannot be passed by native code");
                ok = false;
            }
        if (!CrossesToNative(method.returnUse, true))
        {
            m_Diagnostics.Error(where, "a result of type " + DisplayNameOfUse(m_Program, method.returnUse) +
                                           " cannot be returned to native code");
            ok = false;
        }
        if (!ok)
            return;
        // The index is taken before the push, so it equals the position the method is about to
        // occupy.
        method.reverseCallWrapperIndex = static_cast<int32_t>(m_Program.reverseCallWrappers.size());
        m_Program.reverseCallWrappers.push_back(method.definitionIndex);
    }

    Program& m_Program;
    Diagnostics& m_Diagnostics;
    // The key type is taken from InvokerShape::Key itself, so the map follows if that function
    // returns something else.
    std::map<decltype(InvokerShape{}.Key()), int32_t> m_Indexes;
};
} // namespace

// Builds the name from the inside out by recursion, with the reference mark last. A reference to
// an array of N.Box over int is System.Int32 inside N.Box<System.Int32>, then
// N.Box<System.Int32>[], then N.Box<System.Int32>[]&, given a definition named N.Box.
std::string SignatureNameOfUse(const Program& program, int32_t useIndex)
{
    const TypeUse& use = program.uses[useIndex];
    std::string base;
    switch (use.elementType)
    {
        case kElementPtr: base = SignatureNameOfUse(program, use.elementUse) + "*"; break;
        case kElementSzArray: base = SignatureNameOfUse(program, use.elementUse) + "[]"; break;
        case kElementArray:
            // Rank 1 is written [*] to keep it distinct from the plain [] array. Higher ranks get
            // one comma fewer than the rank, so rank 3 gives [,,].
            base = SignatureNameOfUse(program, use.elementUse) +
                   (use.rank == 1 ? "[*]" : "[" + std::string(use.rank - 1, ',') + "]");
            break;
        case kElementVar:
        case kElementMVar: base = program.genericParameters[use.genericParameter].name; break;
        case kElementGenericInst:
        {
            const GenericClass& record = program.genericClasses[use.genericClass];
            base = program.types[record.typeDefinition].fullName + "<";
            const std::vector<int32_t>& arguments = program.genericInsts[record.classInst].arguments;
            for (size_t i = 0; i < arguments.size(); ++i)
                base += (i == 0 ? "" : ",") + SignatureNameOfUse(program, arguments[i]);
            base += ">";
            break;
        }
        case kElementClass:
        case kElementValueType: base = program.types[use.typeDefinition].fullName; break;
        default:
        {
            const char* name = SystemName(use.elementType);
            base = name != nullptr ? name : "?";
        }
    }
    return use.byRef ? base + "&" : base;
}

// Commas are written without a space, and the result type is left out. A method Get on N.T taking
// an int and a string gives N.T::Get(System.Int32,System.String).
std::string InternalCallLongName(const Program& program, const ResolvedMethod& method)
{
    std::string name = program.types[method.declaringType].fullName + "::" + method.name + "(";
    for (size_t i = 0; i < method.parameters.size(); ++i)
        name += (i == 0 ? "" : ",") + SignatureNameOfUse(program, method.parameters[i].typeUse);
    return name + ")";
}

// True for by-reference uses and for everything that is not a value type. Such arguments and
// results travel as void*, which lets signatures that differ only in their reference types share
// an invoker.
bool PassedAsAddress(const Program& program, int32_t useIndex)
{
    const TypeUse& use = program.uses[useIndex];
    return use.byRef || !IsValueTypeUse(program, use);
}

// The spelling used in invoker shapes, which is coarser than the body's own signature. A method
// taking a string and one taking an object both show void* here.
std::string CallCppType(const Program& program, int32_t useIndex)
{
    if (PassedAsAddress(program, useIndex))
        return "void*";
    const TypeUse& use = program.uses[useIndex];
    // An enum travels as its underlying integer, so enums share the invokers of their integers.
    if (use.elementType == kElementValueType && program.types[use.typeDefinition].kind == TypeKind::kEnum)
        return CppTypeOfUse(program, program.types[use.typeDefinition].underlyingUse);
    return CppTypeOfUse(program, useIndex);
}

// Static methods have no receiver to adjust, and without a symbol there is no body for the thunk
// to call.
bool NeedsAdjustor(const Program& program, const ResolvedMethod& method)
{
    return !method.symbol.empty() && !IsStaticMethod(method) &&
           program.types[method.declaringType].IsValueType();
}

// receiverUse is tested first because a negative value must not be used as an index into
// program.uses.
bool NeedsAdjustor(const Program& program, const GenericMethodInstance& instance)
{
    return instance.receiverUse >= 0 &&
           program.types[program.uses[instance.receiverUse].typeDefinition].IsValueType();
}

// Changes the program in place and must run before the adapters are printed. It is meant for one
// call per program: a second would start with an empty index map and append the shapes and
// wrappers again.
void AssignCallAdapters(Program& program, Diagnostics& diagnostics)
{
    Assigner(program, diagnostics).Run();
}
} // namespace metagen
