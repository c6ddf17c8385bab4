// Precomputes every class's vtable and interface offsets, so the runtime copies them and never searches:
// a class starts from its parent's table, an override takes the slot of the method it overrides, a new virtual
// method appends a slot, and each newly implemented interface appends a block of its method count.
#include "Tools/metagen/ProgramBuilder.h"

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
            type.vtable = m_Program.types[type.parent].vtable;
            type.interfaceOffsets = m_Program.types[type.parent].interfaceOffsets;
        }

        std::vector<int32_t>& vtable = type.vtable;
        for (ResolvedMethod& method : type.methods)
        {
            if ((method.flags & kMethodVirtual) == 0)
                continue;
            if (!method.isOverride)
            {
                method.slot = static_cast<uint16_t>(vtable.size());
                vtable.push_back(method.definitionIndex);
                continue;
            }
            const int32_t slot = FindClassSlot(vtable, method.signatureKey);
            if (slot < 0)
            {
                m_Diagnostics.Error(type.fullName + "::" + method.name,
                                    "is an override but no inherited virtual method has its signature");
                continue;
            }
            if ((m_Program.Method(vtable[slot]).flags & kMethodFinal) != 0)
                m_Diagnostics.Error(type.fullName + "::" + method.name, "overrides a sealed method");
            method.slot = static_cast<uint16_t>(slot);
            vtable[slot] = method.definitionIndex;
        }

        // Inherited interface blocks follow this class's overrides of the methods they point at.
        for (const auto& [interfaceIndex, offset] : type.interfaceOffsets)
        {
            const size_t count = m_Program.types[interfaceIndex].methods.size();
            for (size_t k = 0; k < count; ++k)
            {
                int32_t& entry = vtable[offset + k];
                if (entry <= 0)
                    continue;
                const uint16_t classSlot = m_Program.Method(entry).slot;
                if (classSlot != offset + k && classSlot < vtable.size())
                    entry = vtable[classSlot];
            }
            ApplyExplicitImplementations(type, interfaceIndex, offset);
        }

        for (int32_t interfaceIndex : type.interfaces)
        {
            const bool inherited =
                std::any_of(type.interfaceOffsets.begin(), type.interfaceOffsets.end(),
                            [&](const auto& pair) { return pair.first == interfaceIndex; });
            if (inherited)
                continue;
            const ResolvedType& interfaceType = m_Program.types[interfaceIndex];
            const int32_t offset = static_cast<int32_t>(vtable.size());
            type.interfaceOffsets.emplace_back(interfaceIndex, offset);
            for (const ResolvedMethod& interfaceMethod : interfaceType.methods)
            {
                int32_t implementation = -1;
                if ((interfaceMethod.flags & kMethodStatic) == 0)
                {
                    const int32_t slot = FindClassSlot(vtable, interfaceMethod.signatureKey, true);
                    if (slot >= 0)
                        implementation = vtable[slot];
                }
                vtable.push_back(implementation);
            }
            ApplyExplicitImplementations(type, interfaceIndex, offset);
            for (size_t k = 0; k < interfaceType.methods.size(); ++k)
                if (vtable[offset + k] < 0 && (interfaceType.methods[k].flags & kMethodStatic) == 0)
                    m_Diagnostics.Error(type.fullName, "does not implement " + interfaceType.fullName +
                                                           "::" + interfaceType.methods[k].signatureKey +
                                                           NonVirtualHint(type, interfaceType.methods[k]));
        }
        for (const ResolvedMethod& method : type.methods)
            for (const std::string& target : method.decl->implements)
            {
                const std::string interfaceName = target.substr(0, target.find("::"));
                const bool known = std::any_of(type.interfaceOffsets.begin(), type.interfaceOffsets.end(), [&](const auto& pair) {
                    return m_Program.types[pair.first].fullName == interfaceName;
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
    // The most derived slot whose method has the signature and is that method's own slot (not an interface copy).
    int32_t FindClassSlot(const std::vector<int32_t>& vtable, const std::string& signatureKey,
                          bool publicOnly = false) const
    {
        for (int32_t slot = static_cast<int32_t>(vtable.size()) - 1; slot >= 0; --slot)
        {
            if (vtable[slot] <= 0)
                continue;
            const ResolvedMethod& candidate = m_Program.Method(vtable[slot]);
            if (candidate.slot != slot || candidate.signatureKey != signatureKey)
                continue;
            if (publicOnly && (candidate.flags & kMethodVisibilityMask) != kMethodPublic)
                continue;
            return slot;
        }
        return -1;
    }

    static std::string NonVirtualHint(const ResolvedType& type, const ResolvedMethod& interfaceMethod)
    {
        for (const ResolvedMethod& method : type.methods)
            if (method.signatureKey == interfaceMethod.signatureKey && (method.flags & kMethodVirtual) == 0)
                return " (its method of that signature must be virtual)";
        return "";
    }

    void ApplyExplicitImplementations(ResolvedType& type, int32_t interfaceIndex, int32_t offset)
    {
        const ResolvedType& interfaceType = m_Program.types[interfaceIndex];
        for (const ResolvedMethod& method : type.methods)
        {
            for (const std::string& target : method.decl->implements)
            {
                const size_t separator = target.find("::");
                if (separator == std::string::npos || target.substr(0, separator) != interfaceType.fullName)
                    continue;
                const std::string name = target.substr(separator + 2);
                bool found = false;
                for (size_t k = 0; k < interfaceType.methods.size(); ++k)
                {
                    const ResolvedMethod& interfaceMethod = interfaceType.methods[k];
                    if (interfaceMethod.name != name ||
                        SignatureTail(interfaceMethod.signatureKey) != SignatureTail(method.signatureKey))
                        continue;
                    if ((method.flags & kMethodVirtual) == 0)
                        m_Diagnostics.Error(type.fullName + "::" + method.name,
                                            "implements an interface method and must be virtual");
                    type.vtable[offset + k] = method.definitionIndex;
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
