// VelmoEngine.TextGenerator's internal calls: one native generator record per managed generator, its address in the
// managed object's first field; populate, the extents and counts of the last generation, and the records copied
// into managed lists. Also GUIText's text setter.
#include "Runtime/TextRendering/Bindings/TextGeneratorBindings.h"
#include "Runtime/TextRendering/Bindings/TextScriptingClasses.h"
#include <cmath>
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingListFill.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/NativeTextGenerator.h"

using TextRenderingPrivate::GUIText;

namespace
{
// Null before Init and again after Dispose. Init uses that to keep an existing record, and Dispose
// to do nothing the second time.
NativeTextGenerator* GeneratorOf(ScriptingObjectPtr self)
{
    return static_cast<NativeTextGenerator*>(ScriptingObjectToNative(self));
}

// For calls that cannot work without a record. Raising does not return, so the dereference is
// reached only with a non-null address.
NativeTextGenerator& GeneratorOrRaise(ScriptingObjectPtr self)
{
    NativeTextGenerator* generator = GeneratorOf(self);
    if (generator == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    return *generator;
}

void TextGeneratorInit(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionFormatted("GetRef");
    // A second Init would lose the first record: keep the one there is.
    if (GeneratorOf(self) != nullptr)
        return;
    // The managed object holds the address as a plain number the collector knows nothing about, so
    // the record lives until TextGeneratorDispose frees it.
    ScriptingSetNativePointer(self, VELMO_NEW(NativeTextGenerator, kMemNewDelete)());
}

// Clears the address before freeing, so an explicit dispose followed by finalisation frees once.
void TextGeneratorDispose(ScriptingObjectPtr self)
{
    NativeTextGenerator* generator = GeneratorOf(self);
    if (generator == nullptr)
        return;
    ScriptingSetNativePointer(self, nullptr);
    // The memory label has to be the one TextGeneratorInit allocated with; change the two
    // together.
    VELMO_DELETE(generator, kMemNewDelete);
}

// Each channel clamped to 0..1, times 255, plus a half, truncated.
ColorRGBA32 PackColor(const float* rgba)
{
    auto channel = [](float v) {
        // NaN is tested first because both comparisons are false for it: it would pass the clamp
        // unchanged and reach a cast with no defined result. Worked values: 0.5 gives 127.5 + 0.5
        // = 128, 1.0 gives 255.5 and so 255, and 1.5 is first clamped to 1.0.
        const float clamped = std::isnan(v) ? 0.0f : (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v));
        return uint8_t(clamped * 255.0f + 0.5f);
    };
    // rgba must point at four consecutive floats, in red, green, blue, alpha order.
    return ColorRGBA32{channel(rgba[0]), channel(rgba[1]), channel(rgba[2]), channel(rgba[3])};
}

// Packs the flattened managed settings into one request, generates, and answers whether the result
// is valid. The parameters are matched to the managed declaration by position, so adding, removing
// or reordering one has to be done on both sides. Colour comes by address, extents and pivot as
// separate floats.
bool TextGeneratorPopulate(ScriptingObjectPtr self, ScriptingStringPtr text, ScriptingObjectPtr font, const float* color,
                           int32_t fontSize, float scaleFactor, float lineSpacing, int32_t fontStyle, bool richText,
                           bool bestFit, int32_t minSize, int32_t maxSize, int32_t verticalMode, int32_t horizontalMode,
                           bool boundsFromText, int32_t anchor, float extentsX, float extentsY, float pivotX, float pivotY,
                           bool allowOutOfBounds, bool alignToGeometry, uint32_t* errors)
{
    NativeTextGenerator& generator = GeneratorOrRaise(self);
    const core::string utf8 = text != nullptr ? ManagedStringRefToUtf8(text) : core::string();
    // A font is required and its absence raises before any generation starts, so the previous
    // result is left as it was. A missing text is not an error and counts as empty.
    Font& native = NativeOrRaise<Font>(font);
    TextGenerationRequest request;
    request.color = PackColor(color);
    request.fontSize = fontSize;
    request.scaleFactor = scaleFactor;
    request.lineSpacing = lineSpacing;
    request.fontStyle = fontStyle;
    request.richText = richText;
    request.bestFit = bestFit;
    request.minSize = minSize;
    request.maxSize = maxSize;
    request.verticalOverflow = verticalMode;
    request.horizontalOverflow = horizontalMode;
    request.updateBounds = boundsFromText;
    request.anchor = anchor;
    request.width = extentsX;
    request.height = extentsY;
    request.pivotX = pivotX;
    request.pivotY = pivotY;
    request.generateOutOfBounds = allowOutOfBounds;
    request.alignByGeometry = alignToGeometry;
    // Starts at 0, so the caller reads 0 unless Populate reports something. The caller may pass
    // null for errors when it has no use for them.
    uint32_t faults = 0;
    generator.Populate(utf8, &native, request, faults);
    if (errors != nullptr)
        *errors = faults;
    // Looked up again instead of read through the reference taken above: should managed code run
    // during Populate and dispose this generator, that reference would dangle, while a new lookup
    // raises.
    return GeneratorOrRaise(self).valid;
}

void TextGeneratorGetRectExtents(ScriptingObjectPtr self, float* rect)
{
    const NativeTextGenerator& generator = GeneratorOrRaise(self);
    if (rect == nullptr)
        return;
    // Laid out as x, y, width, height. The origin is fixed at 0, 0, and only the size comes from
    // the last generation.
    rect[0] = 0.0f;
    rect[1] = 0.0f;
    rect[2] = generator.extentsWidth;
    rect[3] = generator.extentsHeight;
}

int32_t TextGeneratorCharacterCount(ScriptingObjectPtr self)
{
    const NativeTextGenerator& generator = GeneratorOrRaise(self);
    // Gated on valid, so after a failed generation the answer is 0 even if the record still holds
    // characters. The line count follows the same rule.
    return generator.valid ? int32_t(generator.characters.size()) : 0;
}

int32_t TextGeneratorLineCount(ScriptingObjectPtr self)
{
    const NativeTextGenerator& generator = GeneratorOrRaise(self);
    return generator.valid ? int32_t(generator.lines.size()) : 0;
}

// The list getters call this first, so a null list raises an argument exception even when the
// generator has no record either.
void RequireList(ScriptingObjectPtr list)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
}

void TextGeneratorGetVertices(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    RequireList(list);
    ScriptingClassPtr element = GetTextScriptingClasses().uiVertex;
    const NativeTextGenerator& generator = GeneratorOrRaise(self);
    // Records are copied by native size, so UIVertex must keep the same layout as the managed
    // struct of that name. The same holds for UICharInfo and UILineInfo in the next two getters.
    CopyRecordsIntoList(list, element, generator.vertices.data(), generator.vertices.size(), sizeof(UIVertex));
}

void TextGeneratorGetCharacters(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    RequireList(list);
    ScriptingClassPtr element = GetTextScriptingClasses().uiCharInfo;
    const NativeTextGenerator& generator = GeneratorOrRaise(self);
    // Takes the whole character array of the last generation, with the managed element class
    // telling the list what it is being filled with.
    CopyRecordsIntoList(list, element, generator.characters.data(), generator.characters.size(), sizeof(UICharInfo));
}

void TextGeneratorGetLines(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    RequireList(list);
    ScriptingClassPtr element = GetTextScriptingClasses().uiLineInfo;
    const NativeTextGenerator& generator = GeneratorOrRaise(self);
    CopyRecordsIntoList(list, element, generator.lines.data(), generator.lines.size(), sizeof(UILineInfo));
}

void GUITextSetText(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    // Null becomes an empty string, as with the text mesh's setter.
    NativeOrRaise<GUIText>(self).SetText(value != nullptr ? ManagedStringRefToUtf8(value) : core::string());
}
}  // namespace

// Has no registrar of its own: RegisterTextInternalCalls calls it after registering the font and
// text mesh entries, so installing the text bindings is enough.
void RegisterTextGeneratorInternalCalls()
{
    // Populate takes its colour and get_rectExtents its rectangle by address, as four floats each;
    // the native functions have to keep those pointer parameters.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.GUIText::set_text", corvan::vm::InternalCallOf<&GUITextSetText>()},
        {"VelmoEngine.TextGenerator::Init", corvan::vm::InternalCallOf<&TextGeneratorInit>()},
        {"VelmoEngine.TextGenerator::Dispose_cpp", corvan::vm::InternalCallOf<&TextGeneratorDispose>()},
        {"VelmoEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp", corvan::vm::InternalCallOf<&TextGeneratorPopulate>()},
        {"VelmoEngine.TextGenerator::INTERNAL_get_rectExtents", corvan::vm::InternalCallOf<&TextGeneratorGetRectExtents>()},
        {"VelmoEngine.TextGenerator::get_characterCount", corvan::vm::InternalCallOf<&TextGeneratorCharacterCount>()},
        {"VelmoEngine.TextGenerator::get_lineCount", corvan::vm::InternalCallOf<&TextGeneratorLineCount>()},
        {"VelmoEngine.TextGenerator::GetVerticesInternal", corvan::vm::InternalCallOf<&TextGeneratorGetVertices>()},
        {"VelmoEngine.TextGenerator::GetCharactersInternal", corvan::vm::InternalCallOf<&TextGeneratorGetCharacters>()},
        {"VelmoEngine.TextGenerator::GetLinesInternal", corvan::vm::InternalCallOf<&TextGeneratorGetLines>()},
    };
    RegisterInternalCalls(kCalls);
}
