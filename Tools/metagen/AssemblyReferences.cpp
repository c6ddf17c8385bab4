/*
 * Finds which assemblies an assembly of the program refers to and checks that they are listed in a
 * workable order. DirectAssemblyReferences walks the signatures, attributes, usage lists and
 * generic instances of an assembly and reduces what it meets to the assemblies that define the
 * types. Its result, a set per assembly index, is the input of the other two functions:
 * ReferencedAssemblyClosure follows the sets to indirect references, and CheckAssemblyOrder
 * reports references to an assembly that comes later in the list.
 */
#include "Tools/metagen/AssemblyReferences.h"

namespace metagen
{
namespace
{
// Follows program indexes of several kinds down to type definitions and collects their assemblies
// in the set given to the constructor. The methods differ in which table their index belongs to
// and in which index means "none", so an index must go to the method for its own table.
class ReferenceWalker
{
public:
    ReferenceWalker(const Program& program, std::set<int32_t>& out) : m_Program(program), m_Out(out) {}

    // Ignores an index outside the table, so callers can pass on a negative index for an absent
    // type. A use is marked as seen before its parts are followed, which ends the recursion when
    // types refer back to each other and avoids repeated work.
    void Use(int32_t use)
    {
        if (use < 0 || use >= static_cast<int32_t>(m_Program.uses.size()) || !m_Seen.insert(use).second)
            return;
        const TypeUse& typeUse = m_Program.uses[use];
        Definition(typeUse.typeDefinition);
        Use(typeUse.elementUse);
        // A generic type brings in the assembly of its definition and those of its arguments,
        // which may all differ. The arguments come back through Use, so nested generic types are
        // followed too.
        if (typeUse.genericClass >= 0)
        {
            const GenericClass& record = m_Program.genericClasses[typeUse.genericClass];
            Definition(record.typeDefinition);
            Inst(record.classInst);
        }
    }

    // A negative index means no arguments. Other values are not checked against the table, so they
    // must be valid.
    void Inst(int32_t inst)
    {
        if (inst < 0)
            return;
        for (int32_t argument : m_Program.genericInsts[inst].arguments)
            Use(argument);
    }

    // The one place that adds to the result. The walked assembly's own index gets in here as well
    // and is removed by DirectAssemblyReferences afterwards.
    void Definition(int32_t definition)
    {
        if (definition >= 0)
            m_Out.insert(m_Program.types[definition].assembly);
    }

    void Method(int32_t definition)
    {
        // Index 0 is skipped here as "no method", whereas Definition accepts 0 as a real type. A
        // method counts through the type that declares it.
        if (definition > 0 && definition < static_cast<int32_t>(m_Program.methods.size()))
            Definition(m_Program.methods[definition].type);
    }

    void MethodSpecification(int32_t index)
    {
        if (index <= 0 || index >= static_cast<int32_t>(m_Program.methodSpecs.size()))
            return;
        // The declaring type and both argument lists are followed, because a method from one
        // assembly can be instantiated with types from others.
        const MethodSpec& record = m_Program.methodSpecs[index];
        Method(record.method);
        Inst(record.classInst);
        Inst(record.methodInst);
    }

    void Slot(const UsageSlot& slot)
    {
        // The slot's kind decides which table the decoded index points into, so the same number
        // can mean a type use, a method or a field reference.
        const int32_t index = static_cast<int32_t>(EncodedIndex(slot.source));
        switch (slot.kind)
        {
            case kEncodedClass:
            case kEncodedType: Use(index); break;
            case kEncodedMethodDefinition: Method(index); break;
            case kEncodedMethodSpec: MethodSpecification(index); break;
            case kEncodedFieldRef:
                // A field reference counts through its type use. An index past the end of the
                // table adds nothing.
                if (index < static_cast<int32_t>(m_Program.fieldRefs.size()))
                    Use(m_Program.fieldRefs[index].typeUse);
                break;
            default: break;
        }
    }

    void UsageList(int32_t list)
    {
        if (list < 0)
            return;
        for (const auto& pair : m_Program.usageLists[list].pairs)
            Slot(m_Program.slots[pair.first]);
    }

    // Indexes start at 1 and 0 means no attributes, hence the inclusive upper bound and the - 1
    // below. With three sets, 1 to 3 are valid and 3 reads element 2.
    void Attributes(int32_t index)
    {
        if (index <= 0 || index > static_cast<int32_t>(m_Program.attributeSets.size()))
            return;
        for (const AttributeUse& attribute : m_Program.attributeSets[index - 1].attributes)
        {
            Use(attribute.typeUse);
            Definition(attribute.typeDefinition);
            for (const AttributeArgument& argument : attribute.arguments)
                Use(argument.typeUse);
        }
    }

    void Rgctx(int32_t start, int32_t count)
    {
        // A negative start ends the loop before the first step, so an absent range needs no test
        // by the caller.
        for (int32_t i = start; start >= 0 && i < start + count; ++i)
        {
            const RgctxEntry& entry = m_Program.rgctxEntries[i];
            // The kind decides how `data` is read: 3 makes it a method specification index, and
            // other kinds a type use index.
            if (entry.kind == 3)
                MethodSpecification(entry.data);
            else
                Use(entry.data);
        }
    }

private:
    // Both references must outlive the walker, which owns just the set of type uses already
    // visited.
    const Program& m_Program;
    std::set<int32_t>& m_Out;
    std::set<int32_t> m_Seen;
};
} // namespace

std::vector<std::set<int32_t>> DirectAssemblyReferences(const Program& program)
{
    std::vector<std::set<int32_t>> result(program.assemblies.size());
    // The result has an entry for each listed assembly, but one without a resolved counterpart
    // keeps an empty set.
    for (size_t a = 0; a < program.assemblies.size() && a < program.resolvedAssemblies.size(); ++a)
    {
        // Needs a new walker per assembly: a shared set of seen uses would skip types that an
        // earlier assembly had already reached, and their assemblies would be missing here.
        ReferenceWalker walker(program, result[a]);
        const ResolvedAssembly& resolved = program.resolvedAssemblies[a];
        walker.Attributes(resolved.customAttributeIndex);
        for (int32_t t = resolved.firstType; t < resolved.firstType + resolved.typeCount; ++t)
        {
            const ResolvedType& type = program.types[t];
            walker.Use(type.parentUse);
            for (int32_t use : type.declaredInterfaces)
                walker.Use(use);
            walker.Use(type.underlyingUse);
            walker.Attributes(type.customAttributeIndex);
            walker.Rgctx(type.rgctxStart, type.rgctxCount);
            for (const ResolvedField& field : type.fields)
            {
                walker.Use(field.typeUse);
                walker.Attributes(field.customAttributeIndex);
            }
            for (const ResolvedMethod& method : type.methods)
            {
                walker.Use(method.returnUse);
                for (const ResolvedParameter& parameter : method.parameters)
                    walker.Use(parameter.typeUse);
                // Counts what the method's usage list names, which may include types that appear
                // in no signature.
                walker.UsageList(method.usageListId);
                walker.Attributes(method.customAttributeIndex);
                walker.Rgctx(method.rgctxStart, method.rgctxCount);
            }
            for (const ResolvedProperty& property : type.properties)
                walker.Attributes(property.customAttributeIndex);
            for (const ResolvedEvent& event : type.events)
                walker.Use(event.typeUse);
        }
        // The instances are kept in one list for the whole program. They count for the assembly
        // recorded in the instance, which need not be the one that declares the generic method.
        for (const GenericMethodInstance& instance : program.genericMethodInstances)
            if (instance.assembly == static_cast<int32_t>(a))
            {
                walker.MethodSpecification(instance.methodSpec);
                walker.Use(instance.receiverUse);
                walker.Use(instance.returnUse);
                for (int32_t use : instance.parameterUses)
                    walker.Use(use);
            }
        // Leaves out the reference to itself, which the walk picks up from the assembly's own
        // types.
        result[a].erase(static_cast<int32_t>(a));
    }
    return result;
}

// Follows references with a list of pending indexes. With 2 referring to 1 and 1 to 0, the closure
// of 2 is {0, 1}. The start index must be valid in `direct`.
std::set<int32_t> ReferencedAssemblyClosure(const std::vector<std::set<int32_t>>& direct, int32_t assembly)
{
    std::set<int32_t> closure;
    std::vector<int32_t> pending(direct[assembly].begin(), direct[assembly].end());
    while (!pending.empty())
    {
        const int32_t next = pending.back();
        pending.pop_back();
        // Skipping the start and the indexes already in the closure makes the loop end even when
        // assemblies refer to each other in a circle, and keeps the start out of its own closure.
        if (next == assembly || !closure.insert(next).second)
            continue;
        pending.insert(pending.end(), direct[next].begin(), direct[next].end());
    }
    return closure;
}

// Position in the list is the order that counts: if assembly 1 refers to assembly 3, one error is
// reported for that pair. When nothing is reported, references point to lower indexes, so there
// can be no circle among the assemblies.
void CheckAssemblyOrder(const Program& program, const std::vector<std::set<int32_t>>& direct, Diagnostics* diagnostics)
{
    for (size_t a = 0; a < direct.size(); ++a)
        for (int32_t referenced : direct[a])
            if (referenced > static_cast<int32_t>(a))
                diagnostics->Error(program.assemblies[a].sourcePath,
                                   "the assembly '" + program.assemblies[a].name + "' references '" +
                                       program.assemblies[referenced].name +
                                       "', which is listed after it: list '" + program.assemblies[referenced].name +
                                       "' before '" + program.assemblies[a].name + "'");
}
} // namespace metagen
