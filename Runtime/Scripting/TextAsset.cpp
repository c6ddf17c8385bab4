#include "Runtime/Scripting/TextAsset.h"

#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/TransferField.h"

VELMO_DEFINE_NATIVE_CLASS(TextAsset, 49, &ProduceNativeObject<TextAsset>, nullptr, nullptr, nullptr)

// TextAsset.text: the content up to its first zero byte, as managed code reads it. The declaration names this
// function ("native"), so the generated list registers it.
extern "C" ScriptingStringPtr TextAsset_get_text(ScriptingObjectPtr self)
{
    const TextAsset* asset = static_cast<const TextAsset*>(ScriptingObjectToNative(self));
    if (asset == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return ScriptingStringFromUtf8(asset->GetScript().c_str());
}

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
