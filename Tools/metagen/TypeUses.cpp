#include "Tools/metagen/TypeUses.h"

#include "Tools/metagen/CppNames.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

namespace metagen
{
int32_t InternUse(Program& program, const TypeUse& use)
{
    auto [it, inserted] = program.useIndexes.emplace(use.Key(), static_cast<int32_t>(program.uses.size()));
    if (inserted)
        program.uses.push_back(use);
    return it->second;
}

int32_t InternGenericInst(Program& program, const std::vector<int32_t>& arguments)
{
    auto [it, inserted] = program.instIndexes.emplace(arguments, static_cast<int32_t>(program.genericInsts.size()));
    if (inserted)
        program.genericInsts.push_back(GenericInst{arguments});
    return it->second;
}

int32_t GenericInstanceUse(Program& program, int32_t definition, int32_t classInst)
{
    auto [it, inserted] = program.genericClassIndexes.emplace(std::make_pair(definition, classInst),
                                                              static_cast<int32_t>(program.genericClasses.size()));
    if (inserted)
    {
        GenericClass record;
        record.typeDefinition = definition;
        record.classInst = classInst;
        for (int32_t argument : program.genericInsts[classInst].arguments)
            record.open = record.open || IsOpenUse(program, argument);
        program.genericClasses.push_back(record);
        TypeUse use;
        use.elementType = kElementGenericInst;
        use.typeDefinition = definition;
        use.genericClass = it->second;
        program.genericClasses[it->second].use = InternUse(program, use);
    }
    return program.genericClasses[it->second].use;
}

int32_t InternMethodSpec(Program& program, int32_t method, int32_t classInst, int32_t methodInst)
{
    const MethodSpec spec{method, classInst, methodInst};
    auto [it, inserted] = program.methodSpecIndexes.emplace(spec.Key(), static_cast<int32_t>(program.methodSpecs.size()));
    if (inserted)
        program.methodSpecs.push_back(spec);
    return it->second;
}

int32_t InflateUse(Program& program, int32_t useIndex, const std::vector<int32_t>* classArgs,
                   const std::vector<int32_t>* methodArgs)
{
    if (useIndex < 0)
        return useIndex;
    const TypeUse use = program.uses[useIndex];
    switch (use.elementType)
    {
        case kElementVar:
        case kElementMVar:
        {
            const std::vector<int32_t>* arguments = use.elementType == kElementVar ? classArgs : methodArgs;
            const uint16_t position = program.genericParameters[use.genericParameter].position;
            if (arguments == nullptr || position >= arguments->size())
                return useIndex;
            TypeUse result = program.uses[(*arguments)[position]];
            result.byRef = use.byRef;
            result.attrs = use.attrs;
            return InternUse(program, result);
        }
        case kElementPtr:
        case kElementSzArray:
        case kElementArray:
        {
            TypeUse result = use;
            result.elementUse = InflateUse(program, use.elementUse, classArgs, methodArgs);
            return result.elementUse == use.elementUse ? useIndex : InternUse(program, result);
        }
        case kElementGenericInst:
        {
            const GenericClass& genericClass = program.genericClasses[use.genericClass];
            if (!genericClass.open)
                return useIndex;
            const int32_t definition = genericClass.typeDefinition;
            const int32_t inst = InflateInst(program, genericClass.classInst, classArgs, methodArgs);
            TypeUse result = program.uses[GenericInstanceUse(program, definition, inst)];
            result.byRef = use.byRef;
            result.attrs = use.attrs;
            return InternUse(program, result);
        }
        default:
            return useIndex;
    }
}

int32_t InflateInst(Program& program, int32_t inst, const std::vector<int32_t>* classArgs,
                    const std::vector<int32_t>* methodArgs)
{
    if (inst < 0)
        return inst;
    std::vector<int32_t> arguments = program.genericInsts[inst].arguments;
    for (int32_t& argument : arguments)
        argument = InflateUse(program, argument, classArgs, methodArgs);
    return InternGenericInst(program, arguments);
}

bool IsOpenUse(const Program& program, int32_t useIndex)
{
    if (useIndex < 0)
        return false;
    const TypeUse& use = program.uses[useIndex];
    if (use.elementType == kElementVar || use.elementType == kElementMVar)
        return true;
    if (use.elementUse >= 0)
        return IsOpenUse(program, use.elementUse);
    if (use.elementType == kElementGenericInst)
        return program.genericClasses[use.genericClass].open;
    return false;
}

int32_t DefinitionOfUse(const Program& program, int32_t useIndex)
{
    if (useIndex < 0)
        return -1;
    const TypeUse& use = program.uses[useIndex];
    if (use.elementUse >= 0 || use.genericParameter >= 0)
        return -1;
    return use.typeDefinition;
}

const std::vector<int32_t>* ClassArgumentsOfUse(const Program& program, int32_t useIndex)
{
    if (useIndex < 0 || program.uses[useIndex].elementType != kElementGenericInst)
        return nullptr;
    return &program.genericInsts[program.genericClasses[program.uses[useIndex].genericClass].classInst].arguments;
}

std::string SignatureKeyIn(Program& program, const ResolvedMethod& method, int32_t classInst)
{
    if (classInst < 0)
        return method.signatureKey;
    const std::vector<int32_t> arguments = program.genericInsts[classInst].arguments;
    std::string key = method.name + "(";
    bool first = true;
    for (const ResolvedParameter& parameter : method.parameters)
    {
        if (parameter.typeUse < 0)
            continue;
        key += (first ? "" : ",") + DisplayNameOfUse(program, InflateUse(program, parameter.typeUse, &arguments, nullptr));
        first = false;
    }
    key += ")";
    if (method.returnUse >= 0)
        key += DisplayNameOfUse(program, InflateUse(program, method.returnUse, &arguments, nullptr));
    return key;
}
} // namespace metagen
