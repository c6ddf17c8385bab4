/*
 * Registers the Flare asset class and serializes its texture, layout, elements and fog flag.
 */
#include "Runtime/Camera/Flare.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(Flare, 1201, &ProduceNativeObject<Flare>, nullptr, nullptr, nullptr)

Flare::Flare(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// One template serves all transfers, so they share this field order, which ends with the bool and
// the alignment after it.
template<class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_FlareTexture", m_FlareTexture);
    TransferField(transfer, "m_TextureLayout", m_TextureLayout);
    TransferField(transfer, "m_Elements", m_Elements);
    TransferField(transfer, "m_UseFog", m_UseFog);
    transfer.Align();
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Flare)
