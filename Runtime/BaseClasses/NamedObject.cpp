#include "Runtime/BaseClasses/NamedObject.h"
#include <cstring>
#include "Runtime/BaseClasses/ObjectNameTransfer.h"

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
    TransferObjectName(transfer, m_Name);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(NamedObject)
