// Method bodies of VelmoEngine.TextGenerator and TextGenerationSettings: the generation cache (the same text with
// equal settings generates once), the settings a font that is not dynamic cannot honour reset with a warning, the
// measuring calls, and the lists copied out of the native record on first reading after a generation.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Managed/mscorlib/System.Collections.Generic/Comparers.h"
#include "Managed/mscorlib/System.Collections.Generic/List.h"
#include "Managed/mscorlib/System/Delegates.h"

CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_FOR_VelmoEngine
CORVAN_ENTRY_POINTS_System_Collections_Generic_List_1_Enumerator_FOR_VelmoEngine
CORVAN_ENTRY_POINTS_System_Predicate_1_FOR_VelmoEngine
CORVAN_ENTRY_POINTS_System_Action_1_FOR_VelmoEngine
CORVAN_ENTRY_POINTS_System_Comparison_1_FOR_VelmoEngine
CORVAN_ENTRY_POINTS_System_Collections_Generic_EqualityComparer_1_FOR_VelmoEngine
CORVAN_ENTRY_POINTS_System_Collections_Generic_DefaultEqualityComparer_1_FOR_VelmoEngine

namespace
{
using Generator = VelmoEngine_TextGenerator;
using Settings = VelmoEngine_TextGenerationSettings;

constexpr int32_t kDefaultCapacity = 50;
// Written to both horizontalMode and verticalMode by the measuring calls.
constexpr int32_t kOverflow = 1;

// Uses the engine's own conversion to bool instead of comparing the pointer with null, so a
// wrapper whose engine object was destroyed counts as no font.
bool Exists(VelmoEngine_Font* font)
{
    return VelmoEngine_Object_op_Implicit(reinterpret_cast<VelmoEngine_Object*>(font), nullptr);
}

// The tolerance is the one Mathf applies; a change smaller than that does not make settings differ
// and so does not cause a new generation.
bool NearlyEqual(float a, float b)
{
    return VelmoEngine_Mathf_NearlyEqual(a, b, nullptr);
}

// Each component is compared by itself, not the distance between the points.
bool NearlyEqual(VelmoEngine_Vector2 a, VelmoEngine_Vector2 b)
{
    return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y);
}

// A one-element argument array for the format logging.
ManagedArrayHeader* OneArgument(VmClassRecord* objectArray, CorvanObject* argument)
{
    ManagedArrayHeader* args = corvan::vm::CodegenNewVector(objectArray, 1);
    corvan::vm::StoreArrayReference(args, 0, argument);
    return args;
}
}  // namespace

// Colours, scale, spacing, extents and pivot within the near-equality tolerance; the rest exactly; the font the same
// engine object (two destroyed or absent fonts are the same).
bool VelmoEngine_TextGenerationSettings_Equals(Settings* receiver, Settings other, const VmMethodRecord*)
{
    const Settings& s = *corvan::vm::CodegenNullCheck(receiver);
    // The chain stops at the first difference. The font comparison, a call into the engine's
    // object equality, stands last and is reached only when everything before it matches.
    return NearlyEqual(s.color.r, other.color.r) && NearlyEqual(s.color.g, other.color.g) && NearlyEqual(s.color.b, other.color.b) &&
           NearlyEqual(s.color.a, other.color.a) && s.fontSize == other.fontSize && NearlyEqual(s.scaleFactor, other.scaleFactor) &&
           s.bestFitMinSize == other.bestFitMinSize && s.bestFitMaxSize == other.bestFitMaxSize &&
           NearlyEqual(s.lineSpacing, other.lineSpacing) && s.fontStyle == other.fontStyle && s.richText == other.richText &&
           s.anchor == other.anchor && s.alignToGeometry == other.alignToGeometry && s.bestFit == other.bestFit &&
           s.boundsFromText == other.boundsFromText && s.horizontalMode == other.horizontalMode && s.verticalMode == other.verticalMode &&
           NearlyEqual(s.extents, other.extents) && NearlyEqual(s.pivot, other.pivot) &&
           VelmoEngine_Object_op_Equality(reinterpret_cast<VelmoEngine_Object*>(s.font), reinterpret_cast<VelmoEngine_Object*>(other.font), nullptr);
}

// public TextGenerator() : this(50) {}
void VelmoEngine_TextGenerator_ctor(Generator* receiver, const VmMethodRecord*)
{
    VelmoEngine_TextGenerator_ctor_Capacity(receiver, kDefaultCapacity, nullptr);
}

// Room for the capacity's characters and one more (the end quad), and 20 lines.
void VelmoEngine_TextGenerator_ctor_Capacity(Generator* receiver, int32_t initialCapacity, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_TextGenerator_ctor_Capacity_Uses();
    System_Object_ctor(corvan::vm::AsBase<System_Object>(corvan::vm::CodegenNullCheck(receiver)), nullptr);
    // With the default of 50 this is 51 characters, and at four vertices a quad room for 204
    // vertices. The arithmetic wraps as managed int does: the largest int32 becomes a negative
    // count, which goes to the list constructors as it is.
    const int32_t characters = corvan::vm::WrappingAdd(initialCapacity, 1);
    auto* vertices = corvan::vm::NewObject<System_Collections_Generic_List_1_VelmoEngine_UIVertex>(uses.System_Collections_Generic_List_1_VelmoEngine_UIVertex);
    System_Collections_Generic_List_1_VelmoEngine_UIVertex_ctor_1(vertices, corvan::vm::WrappingMultiply(characters, 4), nullptr);
    receiver->vertexList = vertices;
    auto* chars = corvan::vm::NewObject<System_Collections_Generic_List_1_VelmoEngine_UICharInfo>(uses.System_Collections_Generic_List_1_VelmoEngine_UICharInfo);
    System_Collections_Generic_List_1_VelmoEngine_UICharInfo_ctor_1(chars, characters, nullptr);
    receiver->characterList = chars;
    auto* lines = corvan::vm::NewObject<System_Collections_Generic_List_1_VelmoEngine_UILineInfo>(uses.System_Collections_Generic_List_1_VelmoEngine_UILineInfo);
    System_Collections_Generic_List_1_VelmoEngine_UILineInfo_ctor_1(lines, 20, nullptr);
    receiver->lineList = lines;
    // Runs after the three lists are in place; an exception from a list constructor leaves before
    // Init is reached.
    VelmoEngine_TextGenerator_Init(receiver, nullptr);
}

void VelmoEngine_TextGenerator_Dispose(Generator* receiver, const VmMethodRecord*)
{
    VelmoEngine_TextGenerator_Dispose_cpp(receiver, nullptr);
}

// Makes the next request generate even if its text and settings equal the last ones. The cached
// flags stay set, so until then the list properties go on returning what was already copied.
void VelmoEngine_TextGenerator_Invalidate(Generator* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->hasGenerated = false;
}

// Fills the caller's list and leaves verticesCached alone, so each call copies again;
// get_vertexList is the one that remembers.
void VelmoEngine_TextGenerator_GetVertices(Generator* receiver, System_Collections_Generic_List_1_VelmoEngine_UIVertex* vertices, const VmMethodRecord*)
{
    VelmoEngine_TextGenerator_GetVerticesInternal(receiver, reinterpret_cast<CorvanObject*>(vertices), nullptr);
}

void VelmoEngine_TextGenerator_GetCharacters(Generator* receiver, System_Collections_Generic_List_1_VelmoEngine_UICharInfo* characters, const VmMethodRecord*)
{
    VelmoEngine_TextGenerator_GetCharactersInternal(receiver, reinterpret_cast<CorvanObject*>(characters), nullptr);
}

void VelmoEngine_TextGenerator_GetLines(Generator* receiver, System_Collections_Generic_List_1_VelmoEngine_UILineInfo* lines, const VmMethodRecord*)
{
    VelmoEngine_TextGenerator_GetLinesInternal(receiver, reinterpret_cast<CorvanObject*>(lines), nullptr);
}

// Copies on the first reading after a generation and then answers from the list. PopulateUncached
// clears the flag, so a request answered from the cache causes no new copy.
System_Collections_Generic_List_1_VelmoEngine_UIVertex* VelmoEngine_TextGenerator_get_vertexList(Generator* receiver, const VmMethodRecord*)
{
    if (!corvan::vm::CodegenNullCheck(receiver)->verticesCached)
    {
        VelmoEngine_TextGenerator_GetVertices(receiver, receiver->vertexList, nullptr);
        // Set after the copy, so an exception while copying leaves the flag clear and the next
        // reading tries again.
        receiver->verticesCached = true;
    }
    // The generator's own list is handed out, not a copy: a caller that holds on to it sees its
    // content replaced at the first reading after a later generation.
    return receiver->vertexList;
}

// Has its own flag beside those for vertices and lines, so reading the characters does not pay for
// copying the other two lists.
System_Collections_Generic_List_1_VelmoEngine_UICharInfo* VelmoEngine_TextGenerator_get_characterList(Generator* receiver, const VmMethodRecord*)
{
    if (!corvan::vm::CodegenNullCheck(receiver)->charactersCached)
    {
        VelmoEngine_TextGenerator_GetCharacters(receiver, receiver->characterList, nullptr);
        receiver->charactersCached = true;
    }
    return receiver->characterList;
}

// Works as the other two list properties do, with linesCached as its flag; all three flags must be
// cleared together when new text is generated.
System_Collections_Generic_List_1_VelmoEngine_UILineInfo* VelmoEngine_TextGenerator_get_lineList(Generator* receiver, const VmMethodRecord*)
{
    if (!corvan::vm::CodegenNullCheck(receiver)->linesCached)
    {
        VelmoEngine_TextGenerator_GetLines(receiver, receiver->lineList, nullptr);
        receiver->linesCached = true;
    }
    return receiver->lineList;
}

// Asked of the engine at each call, with no flag or managed copy. The result comes back through
// the pointer, and the rectangle belongs to the latest generation, a measuring one included.
VelmoEngine_Rect VelmoEngine_TextGenerator_get_rectExtents(Generator* receiver, const VmMethodRecord*)
{
    VelmoEngine_Rect rect{};
    VelmoEngine_TextGenerator_INTERNAL_get_rectExtents(receiver, &rect, nullptr);
    return rect;
}

// Leaves out the end quad: a character count of 6 answers 5, and a count of 0 answers -1.
int32_t VelmoEngine_TextGenerator_get_visibleCharacterCount(Generator* receiver, const VmMethodRecord*)
{
    return corvan::vm::WrappingSubtract(VelmoEngine_TextGenerator_get_characterCount(receiver, nullptr), 1);
}

// The cache keeps the fault as well, so repeating a request that failed answers false again
// without generating.
bool VelmoEngine_TextGenerator_Populate(Generator* receiver, ManagedStringHeader* str, Settings settings, const VmMethodRecord*)
{
    return VelmoEngine_TextGenerator_PopulateWithFaults(receiver, str, settings, nullptr) == VelmoEngine_TextGenerationFault_None;
}

// Faults 1 and 2 each logged as an error on the context; no font (4) alone answers false without a message.
bool VelmoEngine_TextGenerator_PopulateAndLog(Generator* receiver, ManagedStringHeader* str, Settings settings, VelmoEngine_Object* context,
                                              const VmMethodRecord*)
{
    const auto uses = VelmoEngine_TextGenerator_PopulateAndLog_Uses();
    // Faults are bits and may be combined: 3 logs both messages below, 1 or 2 just one. A repeated
    // failing request logs again, since the cached fault comes back from PopulateWithFaults.
    const int32_t faults = VelmoEngine_TextGenerator_PopulateWithFaults(receiver, str, settings, nullptr);
    if (faults == VelmoEngine_TextGenerationFault_None)
        return true;
    auto* font = reinterpret_cast<CorvanObject*>(settings.font);
    if ((faults & VelmoEngine_TextGenerationFault_SizeNotSupported) != 0)
        VelmoEngine_Debug_LogErrorFormat(context, uses.Str_x0_has_no_size_other_th, OneArgument(uses.System_Object_Array, font), nullptr);
    if ((faults & VelmoEngine_TextGenerationFault_StyleNotSupported) != 0)
        VelmoEngine_Debug_LogErrorFormat(context, uses.Str_x0_has_no_styles_the_t, OneArgument(uses.System_Object_Array, font), nullptr);
    return false;
}

// The single way into the cache: Populate, PopulateAndLog and both measuring calls pass through
// here, so they share one remembered request and each replaces the one before it.
VelmoEngine_TextGenerationFault VelmoEngine_TextGenerator_PopulateWithFaults(Generator* receiver, ManagedStringHeader* str, Settings settings,
                                                                             const VmMethodRecord*)
{
    // hasGenerated is tested first, so lastText and m_LastSettings are not consulted before a
    // generation or after Invalidate. Text is compared by content, so a different string object
    // with the same characters is a hit, and two null strings are equal.
    if (corvan::vm::CodegenNullCheck(receiver)->hasGenerated && System_String_Equals_String_String(str, receiver->lastText, nullptr) &&
        VelmoEngine_TextGenerationSettings_Equals(&settings, receiver->m_LastSettings, nullptr))
        return receiver->lastError;
    receiver->lastError = VelmoEngine_TextGenerator_PopulateUncached(receiver, str, settings, nullptr);
    return receiver->lastError;
}

// The cache keeps the caller's settings, not the validated copy, so the next equal request is a hit.
VelmoEngine_TextGenerationFault VelmoEngine_TextGenerator_PopulateUncached(Generator* receiver, ManagedStringHeader* str, Settings settings,
                                                                           const VmMethodRecord*)
{
    // Keeping the reference is enough for the later comparison, as managed strings do not change.
    // The receiver is used unchecked because PopulateWithFaults has already checked it.
    receiver->lastText = str;
    receiver->hasGenerated = true;
    // The lists themselves are not emptied here; the clear flags make the next reading of each
    // property fetch it again.
    receiver->verticesCached = receiver->charactersCached = receiver->linesCached = false;
    // For example, a font that is not dynamic with fontSize 14 is validated to 0. Were the 0
    // stored, the next request with 14 would differ from it, generate again and repeat the
    // warning.
    receiver->m_LastSettings = settings;
    const Settings v = VelmoEngine_TextGenerator_ValidateSettings(receiver, settings, nullptr);
    VelmoEngine_TextGenerationFault faults = VelmoEngine_TextGenerationFault_None;
    // The order differs from the one used elsewhere: vertical mode comes before horizontal, and
    // both are plain int32, so swapping them would still compile. The bool result is dropped
    // because the fault in faults says more.
    VelmoEngine_TextGenerator_Populate_Internal(receiver, str, v.font, v.color, v.fontSize, v.scaleFactor, v.lineSpacing, v.fontStyle, v.richText,
                                                v.bestFit, v.bestFitMinSize, v.bestFitMaxSize, v.verticalMode, v.horizontalMode, v.boundsFromText,
                                                v.anchor, v.extents.x, v.extents.y, v.pivot.x, v.pivot.y, v.allowOutOfBounds, v.alignToGeometry,
                                                &faults, nullptr);
    receiver->lastError = faults;
    return faults;
}

// One line per explicit break, bounds from the text: the width of its longest line.
float VelmoEngine_TextGenerator_MeasureWidth(Generator* receiver, ManagedStringHeader* str, Settings settings, const VmMethodRecord*)
{
    // settings is this call's own copy, so the caller's value keeps its modes. The measuring
    // request does replace the cached one: populating with wrapped lines, measuring the width and
    // populating again generates three times, and lists read after measuring show the measured
    // layout.
    settings.horizontalMode = kOverflow;
    settings.verticalMode = kOverflow;
    settings.boundsFromText = true;
    VelmoEngine_TextGenerator_PopulateWithFaults(receiver, str, settings, nullptr);
    // Must be read after the populate call, since the extents describe the last generation. The
    // width is returned as it stands, without dividing by scaleFactor.
    return VelmoEngine_TextGenerator_get_rectExtents(receiver, nullptr).m_Width;
}

// Lines still break at the caller's width when it wraps.
float VelmoEngine_TextGenerator_MeasureHeight(Generator* receiver, ManagedStringHeader* str, Settings settings, const VmMethodRecord*)
{
    // horizontalMode is left as the caller set it, because wrapping decides how many lines there
    // are; only the vertical mode changes, so that the height of extents does not limit the
    // result.
    settings.verticalMode = kOverflow;
    settings.boundsFromText = true;
    VelmoEngine_TextGenerator_PopulateWithFaults(receiver, str, settings, nullptr);
    return VelmoEngine_TextGenerator_get_rectExtents(receiver, nullptr).m_Height;
}

// A font that is not dynamic has one size and style and no best fit: those requests are reset, with a warning
// naming the font when there is one.
Settings VelmoEngine_TextGenerator_ValidateSettings(Generator*, Settings settings, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_TextGenerator_ValidateSettings_Uses();
    // Kept for three uses: it guards the question whether the font is dynamic, and it decides in
    // both blocks below whether a warning is logged.
    const bool exists = Exists(settings.font);
    if (exists && VelmoEngine_Font_get_dynamic(settings.font, nullptr))
        return settings;
    // A lambda, so that the name is fetched just when a warning is logged; both calls stand behind
    // exists, as there is no name to ask for without a font.
    auto fontName = [&] {
        return reinterpret_cast<CorvanObject*>(VelmoEngine_Object_get_name(reinterpret_cast<VelmoEngine_Object*>(settings.font), nullptr));
    };
    auto* context = reinterpret_cast<VelmoEngine_Object*>(settings.font);
    // Size 0 with the normal style asks for nothing special and passes without a warning. Size 14
    // with the normal style is enough to enter, and then both fields are reset. Without a font the
    // reset is silent, and Populate_Internal reports the missing font afterwards.
    if (settings.fontSize != 0 || settings.fontStyle != VelmoEngine_FontStyle_Normal)
    {
        if (exists)
            VelmoEngine_Debug_LogWarningFormat(context, uses.Str_Font_size_and_style_over, OneArgument(uses.System_Object_Array, fontName()), nullptr);
        settings.fontSize = 0;
        settings.fontStyle = VelmoEngine_FontStyle_Normal;
    }
    // Independent of the block above: a request with both a size and best fit logs two warnings.
    // The best-fit minimum and maximum sizes keep their values.
    if (settings.bestFit)
    {
        if (exists)
            VelmoEngine_Debug_LogWarningFormat(context, uses.Str_Best_fit_is_only_support, OneArgument(uses.System_Object_Array, fontName()), nullptr);
        settings.bestFit = false;
    }
    return settings;
}

// No font (or a destroyed one): fault 4 and no internal call.
bool VelmoEngine_TextGenerator_Populate_Internal(Generator* receiver, ManagedStringHeader* str, VelmoEngine_Font* font, VelmoEngine_Color color,
                                                 int32_t fontSize, float scaleFactor, float lineSpacing, VelmoEngine_FontStyle style,
                                                 bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                                                 int32_t verticalOverFlow, int32_t horizontalOverflow, bool generateOutOfBounds,
                                                 VelmoEngine_TextAnchor anchor, float extentsX, float extentsY, float pivotX, float pivotY,
                                                 bool allowOutOfBounds, bool alignToGeometry, VelmoEngine_TextGenerationFault* error,
                                                 const VmMethodRecord*)
{
    // Tested on the validated settings' font before anything is passed on, and the fault is
    // written here because the call that would otherwise report it is skipped.
    if (!Exists(font))
    {
        *error = VelmoEngine_TextGenerationFault_NoFont;
        return false;
    }
    // The inner call reports through a plain uint32_t, not the enum, so a local receives the bits
    // and they are converted once it returns. It starts at 0, so no fault bit is set unless the
    // call sets one.
    uint32_t bits = 0;
    const bool result = VelmoEngine_TextGenerator_Populate_Internal_cpp(
        receiver, str, font, color, fontSize, scaleFactor, lineSpacing, style, richText, resizeTextForBestFit, resizeTextMinSize,
        resizeTextMaxSize, verticalOverFlow, horizontalOverflow, generateOutOfBounds, anchor, extentsX, extentsY, pivotX, pivotY,
        allowOutOfBounds, alignToGeometry, &bits, nullptr);
    *error = static_cast<VelmoEngine_TextGenerationFault>(bits);
    return result;
}

// Exists to turn the colour passed by value into the address the internal call takes. That address
// is of this function's own parameter and is valid only until it returns.
bool VelmoEngine_TextGenerator_Populate_Internal_cpp(Generator* receiver, ManagedStringHeader* str, VelmoEngine_Font* font, VelmoEngine_Color color,
                                                     int32_t fontSize, float scaleFactor, float lineSpacing, VelmoEngine_FontStyle style,
                                                     bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                                                     int32_t verticalOverFlow, int32_t horizontalOverflow, bool generateOutOfBounds,
                                                     VelmoEngine_TextAnchor anchor, float extentsX, float extentsY, float pivotX, float pivotY,
                                                     bool allowOutOfBounds, bool alignToGeometry, uint32_t* error, const VmMethodRecord*)
{
    return VelmoEngine_TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
        receiver, str, font, &color, fontSize, scaleFactor, lineSpacing, style, richText, resizeTextForBestFit, resizeTextMinSize,
        resizeTextMaxSize, verticalOverFlow, horizontalOverflow, generateOutOfBounds, anchor, extentsX, extentsY, pivotX, pivotY,
        allowOutOfBounds, alignToGeometry, error, nullptr);
}
