/*
 * Connects managed Font and TextMesh calls to their native objects, and carries one call the other
 * way, from a font to managed code. InstallTextBindings stores the rebuilt hook and queues a
 * registrar, which later hands over the table of names and functions and then the text
 * generator's. Apart from the font constructor, the bindings resolve self through NativeOrRaise,
 * while a null text or font given as a value means empty or none. Texture rebuilds travel through
 * the hook to a static managed method that receives the font's wrapper.
 */
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/Bindings/TextGeneratorBindings.h"
#include "Runtime/TextRendering/Bindings/TextScriptingClasses.h"
#include <cmath>
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Utilities/Utf16StringBuffer.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontImpl.h"
#include "Runtime/TextRendering/TextMesh.h"

using TextRenderingPrivate::TextMesh;

namespace
{
// Halves go away from zero: 12.5 gives 13 and -12.5 gives -13. NaN and the infinities give 0,
// since lround has no defined result for them.
int32_t Rounded(float value)
{
    return std::isfinite(value) ? int32_t(std::lround(value)) : 0;
}

// `new Font(name)`: an empty static font of that name (a null name leaves it unnamed).
void FontInternalCreateFont(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // Checked before anything is produced, so a null self leaves no native font behind without a
    // wrapper.
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    Font* font = static_cast<Font*>(Object::Produce(Font::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    if (name != nullptr)
        font->SetObjectName(ManagedStringRefToUtf8(name).c_str());
    // Mode 4 is not 0 and has bit 0 clear, so Font::PostLoad sends the native rebuilt notification
    // but not the managed callback. That callback would ask for the font's wrapper, which is bound
    // only on the next line.
    font->PostLoad(4);
    ScriptingBindWrapper(self, font);
}

ScriptingObjectPtr FontGetMaterial(ScriptingObjectPtr self)
{
    // The material is held as an instance ID and resolved on each read; when nothing resolves,
    // managed code gets null instead of an exception.
    Object* material = ResolveTyped(NativeOrRaise<Font>(self).GetDefaultMaterialID(), false, Material::GetTypeRecordStatic());
    return material != nullptr ? ScriptingWrapperForObject(material) : nullptr;
}

// A value without a native material clears the reference by storing ID 0, whereas a self without a
// native font raises.
void FontSetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Font& font = NativeOrRaise<Font>(self);
    Material* material = NativeOrNull<Material>(value);
    font.SetDefaultMaterialID(material != nullptr ? material->GetInstanceID() : 0);
}

bool FontGetDynamic(ScriptingObjectPtr self)
{
    return NativeOrRaise<Font>(self).IsDynamic();
}

int32_t FontGetAscent(ScriptingObjectPtr self)
{
    return Rounded(NativeOrRaise<Font>(self).Impl().m_Ascent);
}

// The native spacing is a float, so managed code sees the nearest whole number: 17.6 reads as 18.
int32_t FontGetLineHeight(ScriptingObjectPtr self)
{
    return Rounded(NativeOrRaise<Font>(self).GetLineSpacing());
}

int32_t FontGetFontSize(ScriptingObjectPtr self)
{
    return NativeOrRaise<Font>(self).GetFontSize();
}

// One UTF-16 unit per call, so a character written as a surrogate pair cannot be asked for whole.
// The zeros stand for the font's own size and the normal style.
bool FontHasCharacter(ScriptingObjectPtr self, uint16_t c)
{
    return NativeOrRaise<Font>(self).Impl().HasCharacter(c, 0, 0);
}

// A null text asks for nothing; sizes below 1 are the font's own (0), styles outside 0..3 the normal one.
void FontRequestCharactersInTexture(ScriptingObjectPtr self, ScriptingStringPtr characters, int32_t size, int32_t style)
{
    // Resolved before the text is looked at, so a self without a native font raises even when
    // there is nothing to request.
    Font& font = NativeOrRaise<Font>(self);
    if (characters == nullptr)
        return;
    const Utf16StringBuffer units = Utf16StringBuffer::FromUtf8(ManagedStringRefToUtf8(characters).c_str());
    // The length counts UTF-16 units, so a surrogate pair adds two. Size -3 with style 5 goes in
    // as 0 and 0, while size 12 with style 3 passes unchanged.
    font.Impl().RequestCharacters(units.GetData(), int32_t(units.GetLength()), size < 1 ? 0 : size, style < 0 || style > 3 ? 0 : style, 1.0f);
}

ScriptingStringPtr TextMeshGetText(ScriptingObjectPtr self)
{
    return ScriptingStringFromUtf8(NativeOrRaise<TextMesh>(self).GetText().c_str());
}

// A null text is stored as an empty string, so the getter then answers an empty string and not
// null.
void TextMeshSetText(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    TextMesh& text = NativeOrRaise<TextMesh>(self);
    text.SetText(value != nullptr ? ManagedStringRefToUtf8(value) : core::string());
}

ScriptingObjectPtr TextMeshGetFont(ScriptingObjectPtr self)
{
    Font* font = NativeOrRaise<TextMesh>(self).GetFont();
    return font != nullptr ? ScriptingWrapperForObject(font) : nullptr;
}

void TextMeshSetFont(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    TextMesh& text = NativeOrRaise<TextMesh>(self);
    Font* font = NativeOrNull<Font>(value);
    // The mesh keeps the font's instance ID, 0 meaning none. Apply follows the store so that it
    // works from the new font.
    text.SetFont(font != nullptr ? font->GetInstanceID() : 0);
    text.Apply();
}

int32_t TextMeshGetFontSize(ScriptingObjectPtr self)
{
    return NativeOrRaise<TextMesh>(self).GetFontSize();
}

void TextMeshSetFontSize(ScriptingObjectPtr self, int32_t value)
{
    TextMesh& text = NativeOrRaise<TextMesh>(self);
    text.SetFontSize(value);
    text.Apply();
}

float TextMeshGetCharacterSize(ScriptingObjectPtr self)
{
    return NativeOrRaise<TextMesh>(self).GetCharacterSize();
}

void TextMeshSetCharacterSize(ScriptingObjectPtr self, float value)
{
    TextMesh& text = NativeOrRaise<TextMesh>(self);
    // Tested before the store: NaN or an infinity raises and the mesh keeps its previous size.
    RequireFinite(&value, 1, "characterSize must be a finite number.");
    text.SetCharacterSize(value);
    text.Apply();
}

// After a dynamic font's texture was rebuilt: Font.InvokeTextureRebuilt_Internal with the font's wrapper (made when
// the font has none yet). An exception there is logged by the invocation, and ends the process while managed
// exceptions are fatal; before the runtime starts nothing is called.
void CallInvokeTextureRebuilt(Font& font)
{
    if (!IsScriptingRuntimeStarted())
        return;
    // Fetched anew on each call, because the table is refilled when the scripting manager sets up
    // its classes again; a method kept from earlier could be stale. A method that was not found
    // makes this a quiet no-op.
    const CoreScriptingMethod& method = GetTextScriptingClasses().font_InvokeTextureRebuilt_Internal;
    if (!method.IsCallable())
        return;
    ScriptingMethodCall call(method.method);
    call.AddObject(ScriptingWrapperForObject(&font));
    call.endProcessOnException = false;
    // The exception ends up in this local and is not passed on, so a failing managed callback does
    // not unwind into the font code that reported the rebuild.
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
}

void RegisterTextInternalCalls()
{
    // Each entry pairs a managed full name with a native function. The name must match the managed
    // declaration exactly and the parameters must line up with it: HasCharacter's managed char,
    // for instance, arrives as a uint16_t.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Font::Internal_CreateFont", corvan::vm::InternalCallOf<&FontInternalCreateFont>()},
        {"VelmoEngine.Font::get_material", corvan::vm::InternalCallOf<&FontGetMaterial>()},
        {"VelmoEngine.Font::set_material", corvan::vm::InternalCallOf<&FontSetMaterial>()},
        {"VelmoEngine.Font::get_dynamic", corvan::vm::InternalCallOf<&FontGetDynamic>()},
        {"VelmoEngine.Font::get_ascent", corvan::vm::InternalCallOf<&FontGetAscent>()},
        {"VelmoEngine.Font::get_lineHeight", corvan::vm::InternalCallOf<&FontGetLineHeight>()},
        {"VelmoEngine.Font::get_fontSize", corvan::vm::InternalCallOf<&FontGetFontSize>()},
        {"VelmoEngine.Font::HasCharacter", corvan::vm::InternalCallOf<&FontHasCharacter>()},
        {"VelmoEngine.Font::RequestCharactersInTexture", corvan::vm::InternalCallOf<&FontRequestCharactersInTexture>()},
        {"VelmoEngine.TextMesh::get_text", corvan::vm::InternalCallOf<&TextMeshGetText>()},
        {"VelmoEngine.TextMesh::set_text", corvan::vm::InternalCallOf<&TextMeshSetText>()},
        {"VelmoEngine.TextMesh::get_font", corvan::vm::InternalCallOf<&TextMeshGetFont>()},
        {"VelmoEngine.TextMesh::set_font", corvan::vm::InternalCallOf<&TextMeshSetFont>()},
        {"VelmoEngine.TextMesh::get_fontSize", corvan::vm::InternalCallOf<&TextMeshGetFontSize>()},
        {"VelmoEngine.TextMesh::set_fontSize", corvan::vm::InternalCallOf<&TextMeshSetFontSize>()},
        {"VelmoEngine.TextMesh::get_characterSize", corvan::vm::InternalCallOf<&TextMeshGetCharacterSize>()},
        {"VelmoEngine.TextMesh::set_characterSize", corvan::vm::InternalCallOf<&TextMeshSetCharacterSize>()},
    };
    RegisterInternalCalls(kCalls);
    RegisterTextGeneratorInternalCalls();
}
}  // namespace

bool InstallTextBindings()
{
    // Set whatever the registrar's result, and harmless before the runtime starts because the hook
    // checks for that itself. Nothing is registered yet at this point: the next line only queues
    // the function.
    SetFontManagedRebuiltHook(&CallInvokeTextureRebuilt);
    return AddInternalCallRegistrar(&RegisterTextInternalCalls);
}
