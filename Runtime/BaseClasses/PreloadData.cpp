/*
 * Registers the PreloadData class and defines its stored layout: the base's fields, the asset
 * references, then the dependency names.
 */
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(PreloadData, 150, &ProduceNativeObject<PreloadData>, nullptr, nullptr, nullptr)

PreloadData::PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Assets(label), m_Dependencies(label)
{
}

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Assets", m_Assets);
    // The alignment after each array belongs to the stored layout, as does the field order.
    transfer.Align();
    TransferField(transfer, "m_Dependencies", m_Dependencies);
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(PreloadData)
