/*
 * Stores GUI input events in arrival order and decides which type an event shows to the GUI state
 * or to one control. Each record has a serial in a parallel array, so pushes, pops and erasures
 * must change both arrays together.
 */
#include "Runtime/Player/GUIEventManager.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

// The default member initialisers have already made commandName null, so the assignment has no old
// string to free.
GuiEventData::GuiEventData(const GuiEventData& other)
{
    *this = other;
}

GuiEventData& GuiEventData::operator=(const GuiEventData& other)
{
    if (this == &other)
        return *this;
    char* name = commandName;
    memcpy(static_cast<void*>(this), &other, sizeof(GuiEventData));
    // The memcpy also copied the other record's pointer. It is cleared before SetCommandName,
    // which would otherwise free a string that the other record still owns.
    commandName = nullptr;
    free(name);
    SetCommandName(other.commandName);
    return *this;
}

GuiEventData::~GuiEventData()
{
    free(commandName);
}

void GuiEventData::SetCommandName(const char* name)
{
    // The old string is freed before the new one is copied, so name must not point into the
    // current commandName.
    free(commandName);
    commandName = name != nullptr ? strdup(name) : nullptr;
}

void GUIEventManager::Push(const GuiEventData& event)
{
    m_Events.push_back(event);
    m_Serials.push_back(m_NextSerial++);
}

bool GUIEventManager::PopFront(GuiEventData& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events[0];
    m_Events.erase(m_Events.begin());
    m_Serials.erase(m_Serials.begin());
    return true;
}

void GUIEventManager::EraseAt(size_t index)
{
    if (index < m_Events.size())
    {
        m_Events.erase(m_Events.begin() + index);
        m_Serials.erase(m_Serials.begin() + index);
    }
}

// The pointer leads into the queue's own storage, so use it before the next push or removal.
GuiEventData* GUIEventManager::FindLastForDisplay(int32_t displayIndex)
{
    for (size_t i = m_Events.size(); i-- > 0;)
        if (m_Events[i].displayIndex == displayIndex)
            return &m_Events[i];
    return nullptr;
}

void GUIEventManager::Clear()
{
    m_Events.clear_elements();
    m_Serials.clear_elements();
}

size_t GUIEventManager::IndexOfSerial(uint64_t serial) const
{
    // Serials rise in queue order, which permits a binary search. With serials 4, 5 and 7, looking
    // up 6 gives 3 (the count) here, while FirstAfterSerial(6) gives index 2.
    const uint64_t* found = std::lower_bound(m_Serials.begin(), m_Serials.end(), serial);
    return found != m_Serials.end() && *found == serial ? size_t(found - m_Serials.begin()) : m_Serials.size();
}

size_t GUIEventManager::FirstAfterSerial(uint64_t serial) const
{
    return size_t(std::upper_bound(m_Serials.begin(), m_Serials.end(), serial) - m_Serials.begin());
}

GUIEventManager& GetGUIEventManager()
{
    static GUIEventManager* manager = new GUIEventManager();
    return *manager;
}

int32_t GetEventTypeForState(const GuiEventFilterState& state, const GuiEventData& event)
{
    const int32_t t = static_cast<int32_t>(event.type);
    if (!state.enabled)
        return t == kGuiRepaint || t == kGuiLayout || t == kGuiUsed ? t : static_cast<int32_t>(kGuiIgnore);
    if (state.unfilteredEvents)
        return t;
    // Mouse down (0) and mouse up (1) are among the types hidden here, while moves, drags and keys
    // pass.
    return t == 0 || t == 1 || t == 9 || t == 10 || t == 16 ? static_cast<int32_t>(kGuiIgnore) : t;
}

int32_t GetEventTypeForControl(const GuiEventFilterState& state, const GuiEventData& event, int32_t controlID)
{
    if (state.hotControl == 0)
        return GetEventTypeForState(state, event);
    const int32_t t = static_cast<int32_t>(event.type);
    if (t > 21)
        return t;
    // The scroll wheel (6) counts as a key event here. With hot control 5 and keyboard control 7,
    // control 7 still sees a key down as 4 but a mouse down as ignore (11).
    const bool pointer = t <= 3 || t == 20 || t == 21;
    const bool key = t >= 4 && t <= 6;
    if (!pointer && !key)
        return t;
    if (!state.enabled)
        return kGuiIgnore;
    if (state.unfilteredEvents)
        return t;
    if (state.hotControl == controlID || (key && state.keyboardControl == controlID))
        return t;
    return kGuiIgnore;
}

void SetControlName(GuiEventFilterState& state, const char* name, int32_t controlID, int32_t extra)
{
    if (state.namedControls == nullptr)
        state.namedControls = std::make_unique<std::map<core::string, GuiNamedControl>>();
    std::map<core::string, GuiNamedControl>& controls = *state.namedControls;
    // Naming control 3 "A" and then "B" leaves just "B". One removal is enough because each call
    // keeps an ID to a single name, and the loop must stop there since the erased iterator is no
    // longer valid.
    for (auto it = controls.begin(); it != controls.end(); ++it)
        if (it->second.controlID == controlID)
        {
            controls.erase(it);
            break;
        }
    controls[core::string(name != nullptr ? name : "")] = GuiNamedControl{controlID, extra};
}

const GuiNamedControl* FindNamedControl(const GuiEventFilterState& state, const char* name)
{
    if (state.namedControls == nullptr || name == nullptr)
        return nullptr;
    const auto it = state.namedControls->find(core::string(name));
    return it != state.namedControls->end() ? &it->second : nullptr;
}
