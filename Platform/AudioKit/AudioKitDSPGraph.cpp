// The graph view of the kit's units: what feeds what, for a host that walks and reroutes the graph. The mixer runs
// chains and group sums as it always has; connections made here change nothing heard.
#include <algorithm>
#include <cstring>
#include "Platform/AudioKit/AudioKitSystem.h"

namespace AudioKit
{
namespace
{
// The empty braces leave each callback null and the name zeroed, so copying at most 31 characters
// always leaves a terminator.
DSPDescription NamedDescription(const char* name)
{
    DSPDescription description{};
    std::strncpy(description.name, name, kDSPNameBytes - 1);
    return description;
}
}  // namespace

// Built on first request, together with the reverb unit that feeds it. Both are made as heads, so
// remove and release refuse them and the system's own pointers stay their only owners.
DSP* System::GraphOutputUnit()
{
    if (m_OutputUnit == nullptr)
    {
        m_OutputUnit.reset(new DSP(*this, NamedDescription("Output"), true));
        m_OutputUnit->m_SystemOutput = true;
        m_ReverbUnit.reset(new DSP(*this, NamedDescription("SFX Reverb"), true));
        m_OutputUnit->addInput(m_ReverbUnit.get(), nullptr);
    }
    return m_OutputUnit.get();
}

// Made on first request, like the output unit. It has no m_Owner; m_SumOf is what ties it to its
// group, and the graph walk tests that field before the owner.
DSP* ChannelGroup::SumUnit()
{
    if (m_Sum == nullptr)
    {
        m_Sum.reset(new DSP(m_System, NamedDescription("ChannelGroup sum"), true));
        m_Sum->m_SumOf = this;
    }
    return m_Sum.get();
}

DSP::~DSP()
{
    // Links are raw pointers held on both sides, so both directions are cut here; otherwise a
    // neighbour would keep a pointer to a freed unit.
    disconnectAll(true, true);
}

// Finds what feeds this unit by its place in the group. With two chain units, the head takes
// position 0, position 0 takes position 1, and position 1 takes the sum; with an empty chain the
// head takes the sum directly.
DSP* DSP::ChainInput()
{
    if (m_SystemOutput)
    {
        ChannelGroup* master = nullptr;
        DSP* head = nullptr;
        if (m_System.getMasterChannelGroup(&master) != kOk || master == nullptr || master->getDSPHead(&head) != kOk)
            return nullptr;
        return head;
    }
    // A sum unit and a unit in no chain have no chain input; what addInput gave them is counted
    // separately.
    if (m_SumOf != nullptr || m_Owner == nullptr)
        return nullptr;
    const std::vector<DSP*>& units = m_Owner->m_Units;
    if (m_Head)
        return units.empty() ? m_Owner->SumUnit() : units.front();
    auto at = std::find(units.begin(), units.end(), this);
    if (at == units.end())
        return nullptr;
    return at + 1 != units.end() ? *(at + 1) : m_Owner->SumUnit();
}

// Walks the other way from ChainInput, towards the output. A link made by addInput is looked at
// first, then the sum, head and chain cases, and null means the unit feeds nothing.
DSP* DSP::GraphOutput()
{
    if (m_AddedTo != nullptr)
        return m_AddedTo;
    if (m_SumOf != nullptr)
    {
        DSP* head = nullptr;
        m_SumOf->getDSPHead(&head);
        return m_SumOf->m_Units.empty() ? head : m_SumOf->m_Units.back();
    }
    if (m_Owner == nullptr)
        return nullptr;
    // A group without a parent ends the walk at the system's output unit; any other head feeds its
    // parent's sum.
    if (m_Head)
        return m_Owner->m_Parent != nullptr ? m_Owner->m_Parent->SumUnit() : m_System.GraphOutputUnit();
    const std::vector<DSP*>& units = m_Owner->m_Units;
    auto at = std::find(units.begin(), units.end(), this);
    if (at == units.end())
        return nullptr;
    if (at == units.begin())
    {
        DSP* head = nullptr;
        m_Owner->getDSPHead(&head);
        return head;
    }
    return *(at - 1);
}

Result DSP::getNumInputs(int* count)
{
    return WriteAnswer(count, (ChainInput() != nullptr ? 1 : 0) + static_cast<int>(m_Added.size()));
}

Result DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    DSP* chain = ChainInput();
    const int first = chain != nullptr ? 1 : 0;
    if (index < 0 || index >= first + static_cast<int>(m_Added.size()))
        return kErrInvalidParam;
    // The chain input, if there is one, takes index 0 and shifts the added units up by one: with a
    // chain input, index 2 is m_Added[1]; without one, it is m_Added[2].
    DSP* found = index < first ? chain : m_Added[static_cast<size_t>(index - first)];
    if (input != nullptr)
        *input = found;
    // A chain input is scaled by this unit's own input connection, while an added unit is
    // represented by its output connection, the same one addInput handed back.
    if (connection != nullptr)
        *connection = index < first ? &m_Input : &found->m_Output;
    return kOk;
}

Result DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    DSP* found = GraphOutput();
    if (index != 0 || found == nullptr)
        return kErrInvalidParam;
    if (output != nullptr)
        *output = found;
    if (connection != nullptr)
        *connection = &m_Output;
    return kOk;
}

Result DSP::disconnectAll(bool inputs, bool outputs)
{
    if (inputs)
    {
        // The back pointers are cleared before the list, since the list is the only way to reach
        // those units from here.
        for (DSP* added : m_Added)
            added->m_AddedTo = nullptr;
        m_Added.clear();
    }
    if (outputs && m_AddedTo != nullptr)
    {
        std::vector<DSP*>& siblings = m_AddedTo->m_Added;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_AddedTo = nullptr;
    }
    return kOk;
}

Result DSP::addInput(DSP* input, DSPConnection** connection)
{
    // A group's head and a chain unit have their one place in the mix; a unit cannot feed itself.
    if (input == nullptr || input == this || &input->m_System != &m_System || input->m_Owner != nullptr || input->m_SumOf != nullptr ||
        input->m_SystemOutput)
        return kErrInvalidParam;
    // Cutting the old output first keeps a unit in at most one m_Added list, and there only once.
    // Adding it again to the same unit just moves it to the end.
    input->disconnectAll(false, true);
    m_Added.push_back(input);
    input->m_AddedTo = this;
    if (connection != nullptr)
        *connection = &input->m_Output;
    return kOk;
}
}  // namespace AudioKit
