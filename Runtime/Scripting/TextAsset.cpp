#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(TextAsset, 49, &ProduceNativeObject<TextAsset>, nullptr, nullptr, nullptr)

namespace
{
// A "string" node with the asset's own meta flags: the text is shown as one block and stays aligned after it.
enum : uint32_t { kTextAssetScriptMetaFlags = 0x4000001 };
} // namespace

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Script(kMemString)
{
}

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferField(transfer, "m_Script", m_Script, kTextAssetScriptMetaFlags);
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(TextAsset)
