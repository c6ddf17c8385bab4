// Precomputes every class's vtable and interface offsets, so the runtime copies them and never searches:
// a class starts from its parent's table, an override takes the slot of the method it overrides, a new virtual
// method appends a slot, and each newly implemented interface appends a block of its method count. A parent or
// interface that is a generic instance is seen with its arguments substituted: its slots carry the instance.
#include "Tools/metagen/CppNames.h"
#include "Tools/metagen/ProgramBuilder.h"
#include "Tools/metagen/TypeUses.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <algorithm>

namespace metagen
{
namespace
{
constexpr uint16_t kMethodVirtual = 0x0040;
constexpr uint16_t kMethodFinal = 0x0020;
constexpr uint16_t kMethodStatic = 0x0010;
constexpr uint16_t kMethodVisibilityMask = 0x0007;
constexpr uint16_t kMethodPublic = 0x0006;

std::string SignatureTail(const std::string& key)
{
    const size_t open = key.find('(');
    return open == std::string::npos ? key : key.substr(open);
}

class VTablePass
{
public:
    VTablePass(Program& program, Diagnostics& diagnostics) : m_Program(program), m_Diagnostics(diagnostics) {}

    void Build(int32_t index)
    {
        ResolvedType& type = m_Program.types[index];
        if (type.vtableState != 0)
            return;
        type.vtableState = 1;
        if (type.IsInterface())
        {
            for (size_t i = 0; i < type.methods.size(); ++i)
                if ((type.methods[i].flags & kMethodStatic) == 0)
                    type.methods[i].slot = static_cast<uint16_t>(i);
            type.vtableState = 2;
            return;
        }
        if (type.parent >= 0)
        {
            Build(type.parent);
            InheritFromParent(type);
        }

        std::vector<VTableSlot>& vtable = type.vtable;
        for (ResolvedMethod& method : type.methods)
        {
            if ((method.flags & kMethodVirtual) == 0)
                continue;
            if (!method.isOverride)
            {
                // A new slot for a signature an inherited virtual already has is almost always a forgotten
                // "override": calls through the base would never reach this method.
                if (type.parent >= 0 && FindClassSlot(vtable, method.signatureKey) >= 0)
                    m_Diagnostics.Error(type.fullName + "::" + method.name,
                                        "is declared 'virtual' but an inherited virtual method has its signature; "
                                        "use override");
                method.slot = static_cast<uint16_t>(vtable.size());
                vtable.push_back(VTableSlot{method.definitionIndex, -1, 0});
                continue;
            }
            const int32_t slot = FindClassSlot(vtable, method.signatureKey);
            if (slot < 0 && OverridesUndeclaredObjectMethod(type, method))
            {
                // Declarations without the core library cannot see System.Object's virtuals: the override takes a
                // new slot, as the object's own slot would be in a program that declares it.
                method.slot = static_cast<uint16_t>(vtable.size());
                vtable.push_back(VTableSlot{method.definitionIndex, -1, 0});
                continue;
            }
            if (slot < 0)
            {
                m_Diagnostics.Error(type.fullName + "::" + method.name,
                                    "is an override but no inherited virtual method has its signature");
                continue;
            }
            if ((m_Program.Method(vtable[slot].method).flags & kMethodFinal) != 0)
                m_Diagnostics.Error(type.fullName + "::" + method.name, "overrides a sealed method");
            method.slot = static_cast<uint16_t>(slot);
            vtable[slot] = VTableSlot{method.definitionIndex, -1, 0};
        }

        // Inherited interface blocks follow this class's overrides of the methods they point at.
        for (const auto& [interfaceUse, offset] : type.interfaceOffsets)
        {
            const size_t count = InterfaceType(interfaceUse).methods.size();
            for (size_t k = 0; k < count; ++k)
            {
                VTableSlot& entry = vtable[offset + k];
                if (entry.method <= 0)
                    continue;
                const uint16_t classSlot = m_Program.Method(entry.method).slot;
                if (classSlot != offset + k && classSlot < vtable.size())
                    entry = vtable[classSlot];
            }
            ApplyExplicitImplementations(type, interfaceUse, offset);
        }

        for (int32_t interfaceUse : type.interfaces)
        {
            const bool inherited =
                std::any_of(type.interfaceOffsets.begin(), type.interfaceOffsets.end(),
                            [&](const auto& pair) { return pair.first == interfaceUse; });
            if (inherited)
                continue;
            const ResolvedType& interfaceType = InterfaceType(interfaceUse);
            const int32_t interfaceInst = InstOfUse(interfaceUse);
            const int32_t offset = static_cast<int32_t>(vtable.size());
            type.interfaceOffsets.emplace_back(interfaceUse, offset);
            std::vector<std::string> keys;
            for (const ResolvedMethod& interfaceMethod : interfaceType.methods)
            {
                keys.push_back(SignatureKeyIn(m_Program, interfaceMethod, interfaceInst));
                VTableSlot implementation;
                if ((interfaceMethod.flags & kMethodStatic) == 0)
                {
                    const int32_t slot = FindClassSlot(vtable, keys.back(), true);
                    if (slot >= 0)
                        implementation = vtable[slot];
                }
                vtable.push_back(implementation);
            }
            ApplyExplicitImplementations(type, interfaceUse, offset);
            for (size_t k = 0; k < interfaceType.methods.size(); ++k)
                if (vtable[offset + k].method < 0 && (interfaceType.methods[k].flags & kMethodStatic) == 0)
                    m_Diagnostics.Error(type.fullName, "does not implement " + DisplayNameOfUse(m_Program, interfaceUse) +
                                                           "::" + keys[k] + NonVirtualHint(type, keys[k]));
        }
        for (const ResolvedMethod& method : type.methods)
            for (const std::string& target : method.decl->implements)
            {
                const std::string interfaceName = target.substr(0, target.rfind("::"));
                const bool known = std::any_of(type.interfaceOffsets.begin(), type.interfaceOffsets.end(), [&](const auto& pair) {
                    return NamesInterface(pair.first, interfaceName);
                });
                if (!known)
                    m_Diagnostics.Error(type.fullName + "::" + method.name,
                                        "implements " + target + ", which names no interface of the type");
            }
        if (vtable.size() > 0xfffe)
            m_Diagnostics.Error(type.fullName, "has more virtual-table slots than a class record can hold");
        type.vtableState = 2;
    }

private:
    const ResolvedType& InterfaceType(int32_t interfaceUse) const
    {
        return m_Program.types[DefinitionOfUse(m_Program, interfaceUse)];
    }

    int32_t InstOfUse(int32_t use) const
    {
        const TypeUse& typeUse = m_Program.uses[use];
        return typeUse.elementType == kElementGenericInst ? m_Program.genericClasses[typeUse.genericClass].classInst
                                                          : -1;
    }

    // An explicit implementation names the interface by its declared name, or a generic instance with its
    // arguments ("Ns.IList`1<int32>").
    bool NamesInterface(int32_t interfaceUse, const std::string& name) const
    {
        return DisplayNameOfUse(m_Program, interfaceUse) == name ||
               (InstOfUse(interfaceUse) < 0 && InterfaceType(interfaceUse).fullName == name);
    }

    // A generic parent instance lends its slots with its arguments substituted: the definition's own methods are
    // reached through the instance, and slots already reached through an instance get that instance inflated.
    void InheritFromParent(ResolvedType& type)
    {
        const ResolvedType& parent = m_Program.types[type.parent];
        const std::vector<int32_t>* arguments = ClassArgumentsOfUse(m_Program, type.parentUse);
        if (arguments == nullptr)
        {
            type.vtable = parent.vtable;
            type.interfaceOffsets = parent.interfaceOffsets;
            return;
        }
        const std::vector<int32_t> parentArguments = *arguments;
        const int32_t parentInst = InstOfUse(type.parentUse);
        std::vector<VTableSlot> vtable = parent.vtable;
        for (VTableSlot& slot : vtable)
        {
            if (slot.method <= 0)
                continue;
            if (slot.classInst >= 0)
                slot.classInst = InflateInst(m_Program, slot.classInst, &parentArguments, nullptr);
            else if (m_Program.types[m_Program.Method(slot.method).declaringType].IsGeneric())
                slot.classInst = parentInst;
        }
        std::vector<std::pair<int32_t, int32_t>> offsets = parent.interfaceOffsets;
        for (auto& pair : offsets)
            pair.first = InflateUse(m_Program, pair.first, &parentArguments, nullptr);
        type.vtable = std::move(vtable);
        type.interfaceOffsets = std::move(offsets);
    }

    // The most derived slot whose method has the signature and is that method's own slot (not an interface copy).
    // An override of one of System.Object's virtual methods in a class whose ancestry ends without System.Object
    // (the program does not declare the core library).
    bool OverridesUndeclaredObjectMethod(const ResolvedType& type, const ResolvedMethod& method) const
    {
        if (type.parent < 0)
            return false;
        int32_t root = type.parent;
        while (m_Program.types[root].parent >= 0)
            root = m_Program.types[root].parent;
        if (m_Program.types[root].fullName == "System.Object")
            return false;
        const std::string key = method.signatureKey.substr(0, method.signatureKey.find(')') + 1);
        for (const char* objectMethod : {"Finalize()", "ToString()", "GetHashCode()", "Equals(object)"})
            if (key == objectMethod)
                return true;
        return false;
    }

    int32_t FindClassSlot(const std::vector<VTableSlot>& vtable, const std::string& signatureKey,
                          bool publicOnly = false) const
    {
        for (int32_t slot = static_cast<int32_t>(vtable.size()) - 1; slot >= 0; --slot)
        {
            if (vtable[slot].method <= 0)
                continue;
            const ResolvedMethod& candidate = m_Program.Method(vtable[slot].method);
            if (candidate.slot != slot || SignatureKeyIn(m_Program, candidate, vtable[slot].classInst) != signatureKey)
                continue;
            if (publicOnly && (candidate.flags & kMethodVisibilityMask) != kMethodPublic)
                continue;
            return slot;
        }
        return -1;
    }

    static std::string NonVirtualHint(const ResolvedType& type, const std::string& interfaceKey)
    {
        for (const ResolvedMethod& method : type.methods)
            if (method.signatureKey == interfaceKey && (method.flags & kMethodVirtual) == 0)
                return " (its method of that signature must be virtual)";
        return "";
    }

    void ApplyExplicitImplementations(ResolvedType& type, int32_t interfaceUse, int32_t offset)
    {
        const ResolvedType& interfaceType = InterfaceType(interfaceUse);
        const int32_t interfaceInst = InstOfUse(interfaceUse);
        for (const ResolvedMethod& method : type.methods)
        {
            for (const std::string& target : method.decl->implements)
            {
                const size_t separator = target.rfind("::");
                if (separator == std::string::npos || !NamesInterface(interfaceUse, target.substr(0, separator)))
                    continue;
                const std::string name = target.substr(separator + 2);
                bool found = false;
                for (size_t k = 0; k < interfaceType.methods.size(); ++k)
                {
                    const ResolvedMethod& interfaceMethod = interfaceType.methods[k];
                    if (interfaceMethod.name != name ||
                        SignatureTail(SignatureKeyIn(m_Program, interfaceMethod, interfaceInst)) !=
                            SignatureTail(method.signatureKey))
                        continue;
                    if ((method.flags & kMethodVirtual) == 0)
                        m_Diagnostics.Error(type.fullName + "::" + method.name,
                                            "implements an interface method and must be virtual");
                    type.vtable[offset + k] = VTableSlot{method.definitionIndex, -1, 0};
                    found = true;
                }
                if (!found)
                    m_Diagnostics.Error(type.fullName + "::" + method.name,
                                        "implements " + target + ", which has no method of its signature");
            }
        }
    }

    Program& m_Program;
    Diagnostics& m_Diagnostics;
};
} // namespace

void BuildVTables(Program& program, Diagnostics& diagnostics)
{
    VTablePass pass(program, diagnostics);
    for (size_t i = 0; i < program.types.size(); ++i)
        pass.Build(static_cast<int32_t>(i));
}
} // namespace metagen
