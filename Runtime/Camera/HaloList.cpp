/*
 * Keeps halos in one array searched linearly by id; an entry starts with defaults and no
 * transform, and Update fills it in.
 */
#include "Runtime/Camera/HaloList.h"

int32_t HaloList::Add()
{
    Halo halo;
    // Ids rise along the list, so the last is the largest. After 1, 2, 3, removing 3 makes the
    // next Add return 3 again.
    halo.id = m_Halos.empty() ? 1 : m_Halos.back().id + 1;
    m_Halos.push_back(halo);
    return halo.id;
}

bool HaloList::Update(int32_t id, const Transform* transform, const ColorRGBA32& color, uint32_t layerMask, float size)
{
    for (Halo& halo : m_Halos)
        if (halo.id == id)
        {
            halo.transform = transform;
            halo.color = color;
            halo.layerMask = layerMask;
            halo.size = size;
            return true;
        }
    return false;
}

void HaloList::Remove(int32_t id)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
        if (m_Halos[i].id == id)
        {
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
}

const Halo* HaloList::Find(int32_t id) const
{
    // The pointer leads into the array, so use it before the next Add or Remove.
    for (const Halo& halo : m_Halos)
        if (halo.id == id)
            return &halo;
    return nullptr;
}

HaloList& GetHaloList()
{
    static HaloList s_List;
    return s_List;
}
