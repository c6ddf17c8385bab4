// PreloadData: the asset that lists what a scene or the global managers' assets file needs first
// (object 1 of every shared-assets file and of "globalgamemanagers.assets").
#pragma once
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class PreloadData : public NamedObject
{
    VELMO_NATIVE_CLASS(PreloadData)

    PreloadData(MemoryLabel label, ObjectCreationMode mode);
    bool ClassFlagQuery() const override { return true; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    dynamic_array<PPtr<Object>> m_Assets;
    dynamic_array<core::string> m_Dependencies;
};
