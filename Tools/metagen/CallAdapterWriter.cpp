/*
 * Turns the adapters already decided in a Program into C++ source text on a stream; nothing here
 * changes the program. Each writer reduces a method or generic instance to a BodySignature, builds
 * parallel lists of parameter and argument text from it, and prints a function around the call.
 * Invokers are the exception: they are printed from the shared shapes in program.invokers. The
 * indexes, internal call names and wrapper lists must be filled in before these functions run,
 * because generated names and table rows are derived from them.
 */
#include "Tools/metagen/CallAdapterWriter.h"

#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/CallAdapters.h"
#include "Tools/metagen/CppNames.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <vector>

namespace metagen
{
namespace
{
// A body's C++ signature: the receiver type (empty for static methods), the parameters and the result.
struct BodySignature
{
    std::string receiverType;
    // Type use indexes, parallel to parameterTypes: entry i of both describes parameter i. The
    // receiver is in neither list.
    std::vector<int32_t> parameterUses;
    std::vector<std::string> parameterTypes;
    std::string returnType;
};

// Resolves every type use to its C++ spelling. An instance method takes its receiver type from the
// declaring type; for a static one the field stays empty, which the internal call writers test to
// decide whether there is a receiver at all.
BodySignature SignatureOf(const Program& program, const ResolvedMethod& method)
{
    BodySignature signature;
    if (!IsStaticMethod(method))
        signature.receiverType = CppReceiverType(program.types[method.declaringType]);
    for (const ResolvedParameter& parameter : method.parameters)
    {
        signature.parameterUses.push_back(parameter.typeUse);
        signature.parameterTypes.push_back(CppTypeOfUse(program, parameter.typeUse));
    }
    signature.returnType = CppReturnTypeOfUse(program, method.returnUse);
    return signature;
}

// The same result for a generic method instance, whose uses are its own rather than those of the
// method definition. A negative receiverUse marks an instance without a receiver; otherwise the
// receiver is spelled as a pointer to the used type.
BodySignature SignatureOf(const Program& program, const GenericMethodInstance& instance)
{
    BodySignature signature;
    if (instance.receiverUse >= 0)
        signature.receiverType = CppTypeOfUse(program, instance.receiverUse) + "*";
    for (int32_t use : instance.parameterUses)
    {
        signature.parameterUses.push_back(use);
        signature.parameterTypes.push_back(CppTypeOfUse(program, use));
    }
    signature.returnType = CppReturnTypeOfUse(program, instance.returnUse);
    return signature;
}

// Puts ", " between the parts and nothing before the first, so an empty list gives empty text and
// "()" around it remains valid C++.
std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : ", ") + parts[i];
    return text;
}

// Makes a C++ string literal, escaping double quotes and backslashes only. The text a"b becomes
// "a\"b" with the outer quotes included.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

// Prints a thunk that takes the boxed object where the body expects a pointer to the bare value.
// For symbol S with receiver type V* and one int32_t parameter it prints S_Adjustor(CorvanObject*
// boxed, int32_t p0, const VmMethodRecord* method), which calls S(reinterpret_cast<V*>(boxed + 1),
// p0, method). The signature must have a receiver type, since the cast is built from it.
void WriteAdjustor(const std::string& symbol, const BodySignature& signature,
                   std::ostream& out)
{
    std::vector<std::string> parameters{"CorvanObject* boxed"};
    // Adding 1 to a CorvanObject pointer advances by the size of one header, which is where the
    // value starts.
    std::vector<std::string> arguments{"reinterpret_cast<" + signature.receiverType + ">(boxed + 1)"};
    for (size_t i = 0; i < signature.parameterTypes.size(); ++i)
    {
        parameters.push_back(signature.parameterTypes[i] + " p" + std::to_string(i));
        arguments.push_back("p" + std::to_string(i));
    }
    // The method record comes last in both lists, matching the position at which the body takes
    // it.
    parameters.push_back("const VmMethodRecord* method");
    arguments.push_back("method");
    // The null check has to precede the call: boxed + 1 computed from null would no longer be
    // null, so the body could not recognise the missing receiver.
    out << signature.returnType << " " << AdjustorName(symbol) << "(" << Join(parameters) << ")\n{\n"
        << "    if (boxed == nullptr)\n        corvan::vm::RaiseNullReferenceException();\n"
        << "    " << (signature.returnType == "void" ? "" : "return ") << symbol << "(" << Join(arguments) << ");\n}\n\n";
}
} // namespace

// The number is the shape's position in program.invokers, the same value stored as invokerIndex on
// methods and instances. Index 3 gives MethodInvoker_3.
std::string InvokerName(int32_t invokerIndex)
{
    return "MethodInvoker_" + std::to_string(invokerIndex);
}

// Derived from the symbol alone, so a reference to the thunk can be spelled without consulting the
// program. It is unique as long as the symbol is.
std::string AdjustorName(const std::string& symbol)
{
    return symbol + "_Adjustor";
}

std::string ReverseCallWrapperName(const std::string& symbol)
{
    return symbol + "_ReverseCall";
}

void WriteCallAdapterIncludes(std::ostream& out)
{
    out << "#include \"Libraries/libcorvan/include/codegen/ThreadAttachScope.h\"\n"
        << "#include \"Libraries/libcorvan/vm/Class.h\"\n"
        << "#include \"Libraries/libcorvan/vm/Exceptions.h\"\n"
        << "#include \"Libraries/libcorvan/vm/DeclaredInternalCalls.h\"\n"
        << "#include \"Libraries/libcorvan/vm/InternalCalls.h\"\n"
        << "#include \"Libraries/libcorvan/vm/ManagedString.h\"\n"
        << "#include \"Libraries/libcorvan/vm/MetadataCache.h\"\n"
        << "#include \"Libraries/libcorvan/vm/Object.h\"\n\n"
        << "#include <cstring>\n#include <string>\n";
}

// Prints one function per internal call that has a symbol. Its fast path uses a target cached in a
// function-local static; its slow path hands the runtime the call's long name together with the
// address of that static.
void WriteInternalCallWrappers(const Program& program, std::ostream& out)
{
    bool any = false;
    for (const ResolvedType& type : program.types)
        for (const ResolvedMethod& method : type.methods)
        {
            // Without a symbol there is no function name to define, so the method is left out.
            if (!IsInternalCall(method) || method.symbol.empty())
                continue;
            if (!any)
                out << "// Internal calls: the engine registers their functions by name; each wrapper looks its own up "
                       "on its\n// first call and keeps it. A miss is not kept, so the next call looks again.\n";
            any = true;
            const BodySignature signature = SignatureOf(program, method);
            // These lists grow together but serve different places: bare types for template
            // arguments, types with names for the wrapper's declaration, and names alone for the
            // forwarded call. The receiver, when present, must go first in all three.
            std::vector<std::string> targetParameters, parameters, arguments;
            if (!signature.receiverType.empty())
            {
                targetParameters.push_back(signature.receiverType);
                parameters.push_back(signature.receiverType + " receiver");
                arguments.push_back("receiver");
            }
            for (size_t i = 0; i < signature.parameterTypes.size(); ++i)
            {
                targetParameters.push_back(signature.parameterTypes[i]);
                parameters.push_back(signature.parameterTypes[i] + " p" + std::to_string(i));
                arguments.push_back("p" + std::to_string(i));
            }
            // Unnamed because the wrapper does not use it. It remains in the signature so that the
            // wrapper takes the trailing method record like other bodies.
            parameters.push_back("const VmMethodRecord*");
            const std::string name = Quoted(method.internalCallName);
            // The result type leads, followed by receiver and parameters. An instance call on R*
            // that takes int32_t and returns float gives <float, R*, int32_t>.
            std::vector<std::string> templateArguments = {signature.returnType};
            templateArguments.insert(templateArguments.end(), targetParameters.begin(), targetParameters.end());
            std::vector<std::string> targetCallArguments = {"target"};
            targetCallArguments.insert(targetCallArguments.end(), arguments.begin(), arguments.end());
            // The slow path receives the address of s_Target rather than its value, so that a
            // function found by name can be stored there for later calls.
            std::vector<std::string> firstCallArguments = {name, "reinterpret_cast<void**>(&s_Target)"};
            firstCallArguments.insert(firstCallArguments.end(), arguments.begin(), arguments.end());
            // The acquire load lets several threads enter the wrapper without a lock. Both calls
            // are written after "return" even for a void result, since C++ lets a void function
            // return a void expression.
            out << "// " << type.fullName << "::" << method.signatureKey << "\n"
                << signature.returnType << " " << method.symbol << "(" << Join(parameters) << ")\n{\n"
                << "    using Target = corvan::vm::InternalCallTarget<" << Join(templateArguments) << ">;\n"
                << "    static Target s_Target = nullptr;\n"
                << "    if (Target target = __atomic_load_n(&s_Target, __ATOMIC_ACQUIRE); target != nullptr) [[likely]]\n"
                << "        return corvan::vm::CallInternalCallTarget<" << Join(templateArguments) << ">("
                << Join(targetCallArguments) << ");\n"
                << "    return corvan::vm::CallInternalCallFirst<" << Join(templateArguments) << ">("
                << Join(firstCallArguments) << ");\n}\n\n";
        }
}

// Works in three passes over one list: extern "C" declarations, then the _Shaped functions that
// call them, then the table that takes the address of each _Shaped function. That order is needed
// because each part names what the previous one declared.
void WriteDeclaredInternalCallList(const Program& program, std::ostream& out)
{
    // Pointers into program.types; they stay valid because the program is const here and its
    // vectors do not move.
    std::vector<const ResolvedMethod*> listed;
    for (const ResolvedType& type : program.types)
        for (const ResolvedMethod& method : type.methods)
            if (IsInternalCall(method) && !method.symbol.empty() && !method.nativeSymbol.empty())
                listed.push_back(&method);
    // Stopping here also avoids printing a table with no rows, which would be an array of unknown
    // size with an empty initialiser.
    if (listed.empty())
        return;
    // C linkage: the engine defines each function over its own spellings of the same types, and a declared call
    // whose function the engine lacks fails to link. Each is registered as a function of the wrappers' shape that
    // calls it by name: a direct call is not checked against the definition's type, a call through a pointer (a
    // template's function argument included) is.
    out << "// The engine functions of the internal calls that name one, registered by short name at start-up.\n"
        << "extern \"C\"\n{\n";
    // Kept by position in listed for the second pass. The receiver is entry 0 for an instance
    // method, so from here on it is treated as an ordinary parameter.
    std::vector<std::vector<std::string>> parameterLists;
    for (const ResolvedMethod* method : listed)
    {
        const BodySignature signature = SignatureOf(program, *method);
        std::vector<std::string> parameters;
        if (!signature.receiverType.empty())
            parameters.push_back(signature.receiverType);
        for (const std::string& parameter : signature.parameterTypes)
            parameters.push_back(parameter);
        out << signature.returnType << " " << method->nativeSymbol << "(" << Join(parameters) << ");\n";
        parameterLists.push_back(std::move(parameters));
    }
    out << "}\n\nnamespace\n{\n";
    for (size_t index = 0; index < listed.size(); ++index)
    {
        const ResolvedMethod* method = listed[index];
        const std::string returnType = SignatureOf(program, *method).returnType;
        std::vector<std::string> shaped, arguments;
        for (size_t i = 0; i < parameterLists[index].size(); ++i)
        {
            // Numbering includes the receiver, so p0 is the receiver of an instance call here,
            // unlike in the internal call wrappers. A float at position 1 is declared as
            // InternalCallShape<float> p1 and passed on as FromInternalCallShape<float>(p1).
            const std::string& type = parameterLists[index][i];
            shaped.push_back("corvan::vm::InternalCallShape<" + type + "> p" + std::to_string(i));
            arguments.push_back("corvan::vm::FromInternalCallShape<" + type + ">(p" + std::to_string(i) + ")");
        }
        const std::string call = method->nativeSymbol + "(" + Join(arguments) + ")";
        // A void call is printed as a plain statement, because there is no value to give to
        // ToInternalCallShape.
        out << "corvan::vm::InternalCallShape<" << returnType << "> " << method->nativeSymbol << "_Shaped("
            << Join(shaped) << ")\n{\n    "
            << (returnType == "void" ? call : "return corvan::vm::ToInternalCallShape<" + returnType + ">(" + call + ")")
            << ";\n}\n";
    }
    out << "\nconst corvan::vm::DeclaredInternalCall s_DeclaredInternalCalls[] = {\n";
    for (const ResolvedMethod* method : listed)
    {
        // The short name has no parameter list, while internalCallName does: N.T::Get beside
        // N.T::Get(System.Int32). Each row carries both, plus the address of the shaped function.
        const std::string shortName = program.types[method->declaringType].fullName + "::" + method->name;
        out << "    {" << Quoted(shortName) << ", " << Quoted(method->internalCallName)
            << ", reinterpret_cast<const void*>(&" << method->nativeSymbol << "_Shaped)},\n";
    }
    // The comma expression makes the registration call and then yields true, so initialising the
    // constant is what runs it at start-up. The count printed is listed.size(), which equals the
    // number of rows above.
    out << "};\nconst bool s_DeclaredInternalCallsSet = (corvan::vm::SetDeclaredInternalCalls(s_DeclaredInternalCalls, "
        << listed.size() << "), true);\n} // namespace\n\n";
}

// Prints the shared helpers once, then one invoker per shape. An invoker receives untyped argument
// slots, turns them into the shape's types, calls the code and returns the result as an object
// pointer.
void WriteInvokers(const Program& program, std::ostream& out)
{
    if (program.invokers.empty())
        return;
    // InvokerArgument copies bytes with memcpy, so the slot needs no particular alignment; a null
    // slot for an int32_t gives 0. BoxInvokerResult takes the class from the method record and not
    // from the shape, because an enum result shares the invoker of its underlying integer and must
    // still be boxed as the enum.
    out << "// Helpers of the invokers. A value argument given as null stands for the type's default value.\n"
        << "template <typename Value>\nValue InvokerArgument(void* argument)\n{\n"
        << "    Value value{};\n    if (argument != nullptr)\n        memcpy(&value, argument, sizeof(Value));\n"
        << "    return value;\n}\n\n"
        << "[[noreturn]] void RaiseInvokedWithoutCode(const VmMethodRecord* method)\n{\n"
        << "    std::string name = method == nullptr || method->name == nullptr ? \"<unknown>\" : method->name;\n"
        << "    if (method != nullptr && method->declaring_class != nullptr)\n"
        << "    {\n        const VmClassRecord* klass = method->declaring_class;\n"
        << "        const std::string typeName = klass->namespaze != nullptr && klass->namespaze[0] != 0\n"
        << "                                         ? std::string(klass->namespaze) + \".\" + klass->name\n"
        << "                                         : std::string(klass->name);\n"
        << "        name = typeName + \"::\" + name;\n    }\n"
        << "    corvan::vm::RaiseManagedException(corvan::vm::MakeExecutionEngineException(\n"
        << "        (\"Attempting to call method '\" + name + \"' for which no ahead of time (AOT) code was generated.\")"
           ".c_str()));\n}\n\n"
        << "CorvanObject* BoxInvokerResult(const VmMethodRecord* method, void* value)\n{\n"
        << "    VmClassRecord* klass = corvan::vm::ClassFromType(method->return_type);\n"
        << "    if (klass == nullptr)\n        RaiseInvokedWithoutCode(method);\n"
        << "    corvan::vm::EnsureClassInitialized(klass);\n"
        << "    return corvan::vm::BoxValue(klass, value);\n}\n\n";
    // The loop index becomes the function's number, so the order of program.invokers must not
    // change once indexes have been handed out.
    for (size_t index = 0; index < program.invokers.size(); ++index)
    {
        const InvokerShape& shape = program.invokers[index];
        std::vector<std::string> codeParameters, arguments;
        if (!shape.isStatic)
        {
            codeParameters.push_back("void*");
            arguments.push_back("receiver");
        }
        for (size_t i = 0; i < shape.parameterTypes.size(); ++i)
        {
            codeParameters.push_back(shape.parameterTypes[i]);
            const std::string slot = "args[" + std::to_string(i) + "]";
            // A by-value parameter is read out of the memory its slot points to, whereas a
            // reference or address is the slot itself. With int32_t first and an object second the
            // arguments are InvokerArgument<int32_t>(args[0]) and args[1].
            arguments.push_back(shape.parameterByValue[i] ? "InvokerArgument<" + shape.parameterTypes[i] + ">(" + slot + ")"
                                                          : slot);
        }
        codeParameters.push_back("const VmMethodRecord*");
        // codeParameters only feeds this heading. The range leaves out the method record at the
        // end and, for an instance shape, the receiver at the front, so just the declared
        // parameters show.
        out << "// " << (shape.isStatic ? "static" : "instance") << " " << shape.returnType << " ("
            << Join(std::vector<std::string>(codeParameters.begin() + (shape.isStatic ? 0 : 1), codeParameters.end() - 1))
            << ")\n"
            << "CorvanObject* " << InvokerName(static_cast<int32_t>(index))
            << "(CorvanMethodPointer code, const VmMethodRecord* method, void* receiver, void** args)\n{\n"
            << "    if (code == nullptr)\n        RaiseInvokedWithoutCode(method);\n";
        // The receiver is checked before the code is entered. A static shape ignores it, and the
        // cast to void keeps the compiler from warning about an unused parameter.
        if (!shape.isStatic)
            out << "    if (receiver == nullptr)\n        corvan::vm::RaiseNullReferenceException();\n";
        else
            out << "    (void)receiver;\n";
        // A null args array is accepted only when there is nothing to read from it.
        if (!shape.parameterTypes.empty())
            out << "    if (args == nullptr)\n        corvan::vm::RaiseNullReferenceException();\n";
        else
            out << "    (void)args;\n";
        // Through the method's call entry: the shape's types are not the body's own.
        arguments.insert(arguments.begin(), {"code", "method"});
        // With code and method at the front, an instance shape taking and returning int32_t gives
        // CallCodeOfMethod<int32_t>(code, method, receiver, InvokerArgument<int32_t>(args[0])).
        const std::string call = "corvan::vm::CallCodeOfMethod<" + shape.returnType + ">(" + Join(arguments) + ")";
        // A void call returns nullptr to the invoker's caller. A value result goes into a local
        // first because boxing needs its address. Any other result is already a pointer and is
        // only cast.
        if (shape.returnType == "void")
            out << "    " << call << ";\n    return nullptr;\n";
        else if (shape.boxesResult)
            out << "    " << shape.returnType << " result = " << call << ";\n"
                << "    return BoxInvokerResult(method, &result);\n";
        else
            out << "    return static_cast<CorvanObject*>(" << call << ");\n";
        out << "}\n\n";
    }
}

void WriteAdjustors(const Program& program, std::ostream& out)
{
    bool any = false;
    for (const ResolvedType& type : program.types)
        for (const ResolvedMethod& method : type.methods)
            if (NeedsAdjustor(program, method))
            {
                if (!any)
                    out << "// Adjustors: calls through method records and vtables pass a value type's boxed object; "
                           "its body takes\n// the value behind the object header.\n";
                any = true;
                WriteAdjustor(method.symbol, SignatureOf(program, method), out);
            }
    // Generic instances are kept apart from the methods of types, so they need their own pass.
    // Their receiver pointer comes from receiverUse instead of the declaring type.
    for (const GenericMethodInstance& instance : program.genericMethodInstances)
        if (NeedsAdjustor(program, instance))
            WriteAdjustor(instance.symbol, SignatureOf(program, instance), out);
}

// Prints wrappers in the order of program.reverseCallWrappers, which is the order
// reverseCallWrapperIndex counts in. Methods enter that list only if static, so the signature's
// receiver type is not consulted.
void WriteReverseCallWrappers(const Program& program, std::ostream& out)
{
    for (int32_t definition : program.reverseCallWrappers)
    {
        const ResolvedMethod& method = program.Method(definition);
        const BodySignature signature = SignatureOf(program, method);
        std::vector<std::string> parameters, arguments;
        for (size_t i = 0; i < signature.parameterUses.size(); ++i)
        {
            const std::string name = "p" + std::to_string(i);
            // elementType describes what a by-reference use refers to, so byRef has to be tested
            // with it: a reference to a boolean is an address and must not be narrowed to a 32-bit
            // integer.
            const uint8_t element = program.uses[signature.parameterUses[i]].elementType;
            const bool byRef = program.uses[signature.parameterUses[i]].byRef;
            if (!byRef && element == kElementBoolean)
            {
                // Native code passes booleans as 32-bit integers: any non-zero value is true.
                parameters.push_back("int32_t " + name);
                arguments.push_back(name + " != 0");
            }
            else if (!byRef && element == kElementString)
            {
                // A null pointer stays a null string and does not become an empty one. The
                // conversion is part of the call expression, so it runs after the thread scope has
                // been set up.
                parameters.push_back("const char* " + name);
                arguments.push_back(name + " == nullptr ? nullptr : corvan::vm::NewStringFromUtf8(" + name + ")");
            }
            else
            {
                parameters.push_back(signature.parameterTypes[i] + " " + name);
                arguments.push_back(name);
            }
        }
        // A native caller has no method record to pass, so the wrapper finds it at run time from
        // the definition index written into the text.
        arguments.push_back("corvan::vm::MethodForDefinition(" + std::to_string(definition) + ")");
        const bool boolResult = !program.uses[method.returnUse].byRef &&
                                program.uses[method.returnUse].elementType == kElementBoolean;
        const std::string call = method.symbol + "(" + Join(arguments) + ")";
        // The scope object is a local, so the thread stays attached until the result has been
        // computed and the wrapper is left, including when an exception unwinds through it.
        out << "// native entry of " << program.types[method.declaringType].fullName << "::" << method.signatureKey
            << "\n"
            << (boolResult ? "int32_t" : signature.returnType) << " " << ReverseCallWrapperName(method.symbol) << "("
            << Join(parameters) << ")\n{\n"
            // A native thread the runtime has not seen is attached for the call (before any argument is converted).
            << "    corvan::vm::ThreadAttachScope scope;\n";
        // The boolean is widened to exactly 1 or 0, the counterpart of the int32_t result type
        // chosen above.
        if (boolResult)
            out << "    return " << call << " ? 1 : 0;\n";
        else
            out << "    " << (signature.returnType == "void" ? "" : "return ") << call << ";\n";
        out << "}\n\n";
    }
}
} // namespace metagen
