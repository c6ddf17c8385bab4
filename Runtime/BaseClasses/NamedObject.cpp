#include "Runtime/BaseClasses/NamedObject.h"
#include <cstring>
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(NamedObject, 130, &ProduceNothing, nullptr, nullptr, nullptr)

NamedObject::NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode), m_Name(label)
{
}

void NamedObject::SetObjectName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.assign(name);  // the string carries the object's label from construction
}

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    EditorExtension::Transfer(transfer);
    if constexpr (TransferFunction::kIsReading)
    {
        // Names read from files are held under the string label, not the object's.
        core::string name(kMemString);
        TransferField(transfer, "m_Name", name, 1);
        bool found = true;
        if constexpr (TransferFunction::kReadsByName)
            found = transfer.DidReadLastField();
        if (found)
            m_Name = std::move(name);
    }
    else
        TransferField(transfer, "m_Name", m_Name, 1);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(NamedObject)
