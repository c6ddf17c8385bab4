/*
 * Stores vector properties and lists those the sheet did not already hold, along with their
 * descriptors.
 */
#include "Runtime/Camera/RenderLoops/DynamicPropertySheet.h"

void DynamicPropertySheet::SetVector(int32_t nameID, const Vector4f& value, int flags)
{
    // Looked up before the store, since afterwards the name would be found; the append flag skips
    // the search.
    const bool present = (flags & kShaderPropStoreAppend) == 0 && FindProperty(nameID, kShaderPropVector) >= 0;
    StoreVector(nameID, value, flags);
    if (!present)
        m_Dynamic.push_back(DynamicProperty{kShaderPropVector, nameID, GetDescriptor(FindProperty(nameID, kShaderPropVector))});
}

void DynamicPropertySheet::ClearAll()
{
    Clear(true);
    m_Dynamic.resize_uninitialized(0);
}
