// NamedObject: the abstract base of assets that carry their own name ("m_Name").
#pragma once
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

class NamedObject : public EditorExtension
{
    VELMO_NATIVE_CLASS(NamedObject)

    NamedObject(MemoryLabel label, ObjectCreationMode mode);
    // "m_Name"; subclasses append their fields after it.
    VELMO_DECLARE_OBJECT_TRANSFERS

    const char* GetObjectName() const override { return m_Name.c_str(); }
    // An equal name changes nothing; another one is stored under the object's own label.
    void SetObjectName(const char* name) override;

    const core::string& GetName() const { return m_Name; }

private:
    core::string m_Name;
};
