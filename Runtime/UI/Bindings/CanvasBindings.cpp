/*
 * Binds managed canvas, canvas group, canvas renderer and rect transform calls to native objects
 * and carries the canvas manager's will-render event the other way, into managed code.
 * InstallCanvasBindings is the way in: it hands the UI the event function and queues the
 * registrar, whose table pairs each managed name with a function here. Instance calls resolve
 * their receiver or raise, while object arguments go through ArgumentOrNull, which turns a missing
 * or mismatched object into null. Structures cross by pointer and are read or written through
 * ValueOrRaise. Returned objects pass through WrapperOrNull, so a native null reaches the script
 * as null.
 */
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/Bindings/SelectableNavigationBindings.h"
#include "Runtime/UI/Bindings/UIEngineQueryBindings.h"
#include "Runtime/UI/Bindings/LayoutComponentBindings.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/BuiltinWhiteTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/UI/Bindings/UIVertexStreamBindings.h"

namespace
{
using UI::Canvas;
using UI::CanvasGroup;
using UI::CanvasRenderer;

// Used wherever a call returns an object that may be absent, such as a canvas without a camera.
// The null test comes first, so ScriptingWrapperForObject is asked only about real objects.
ScriptingObjectPtr WrapperOrNull(Object* object)
{
    return object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
}

// An argument that may be null; one of another class counts as null rather than being read as this one.
template<class T>
T* ArgumentOrNull(ScriptingObjectPtr wrapper)
{
    // Resolved as a plain Object first, because the class has to be known before the cast: a
    // static_cast checks nothing at run time, and a Material read as a Texture would be read
    // through the wrong layout.
    Object* object = NativeOrNull<Object>(wrapper);
    // Derived classes pass too: a Texture2D wrapper is accepted where T is Texture. A Material
    // given for a Texture comes out as null, so the caller sees the same thing as when the script
    // passed null.
    return object != nullptr && object->IsDerivedFrom(T::GetTypeRecordStatic()) ? static_cast<T*>(object) : nullptr;
}

// ---- Canvas ---------------------------------------------------------------------------------

int32_t CanvasGetRenderMode(ScriptingObjectPtr self) { return NativeOrRaise<Canvas>(self).GetRenderMode(); }
bool CanvasGetIsRootCanvas(ScriptingObjectPtr self) { return NativeOrRaise<Canvas>(self).IsRootCanvas(); }
// A null from GetCamera is an ordinary answer here and reaches the script as null; only a bad
// receiver raises.
ScriptingObjectPtr CanvasGetWorldCamera(ScriptingObjectPtr self) { return WrapperOrNull(NativeOrRaise<Canvas>(self).GetCamera()); }
void CanvasSetWorldCamera(ScriptingObjectPtr self, ScriptingObjectPtr camera)
{
    // Null is passed on to SetWorldCamera rather than refused, so a script can assign null to the
    // property. A wrapper of another class has the same effect as that null.
    NativeOrRaise<Canvas>(self).SetWorldCamera(ArgumentOrNull<Camera>(camera));
}
float CanvasGetScaleFactor(ScriptingObjectPtr self) { return NativeOrRaise<Canvas>(self).GetScaleFactor(); }
void CanvasSetScaleFactor(ScriptingObjectPtr self, float value) { NativeOrRaise<Canvas>(self).SetScaleFactor(value); }
float CanvasGetReferencePixelsPerUnit(ScriptingObjectPtr self) { return NativeOrRaise<Canvas>(self).GetReferencePixelsPerUnit(); }
void CanvasSetReferencePixelsPerUnit(ScriptingObjectPtr self, float value) { NativeOrRaise<Canvas>(self).SetReferencePixelsPerUnit(value); }
// This table binds only the getter; a setter would need both a function here and an entry in
// kCalls.
bool CanvasGetPixelPerfect(ScriptingObjectPtr self) { return NativeOrRaise<Canvas>(self).GetPixelPerfect(); }
// The reverse of pixelPerfect: the table binds the setter alone.
void CanvasSetPlaneDistance(ScriptingObjectPtr self, float value) { NativeOrRaise<Canvas>(self).SetPlaneDistance(value); }
int32_t CanvasGetRenderOrder(ScriptingObjectPtr self)
{
    // The receiver is resolved before the manager is looked at, so a bad one raises even when no
    // manager exists and the answer would have been 0.
    Canvas& canvas = NativeOrRaise<Canvas>(self);
    UI::CanvasManager* manager = UI::GetCanvasManager();
    // The order belongs to the manager, which works it out per canvas; with no manager there is
    // nothing to ask, and 0 is returned instead of raising.
    return manager != nullptr ? manager->GetRenderOrder(&canvas) : 0;
}
bool CanvasGetOverrideSorting(ScriptingObjectPtr self) { return NativeOrRaise<Canvas>(self).GetOverrideSorting(); }
void CanvasSetOverrideSorting(ScriptingObjectPtr self, bool value) { NativeOrRaise<Canvas>(self).SetOverrideSorting(value); }
// Returned as 32 bits although the setter below narrows to 16, so a script reads back what it
// wrote only for values from -32768 to 32767.
int32_t CanvasGetSortingOrder(ScriptingObjectPtr self) { return NativeOrRaise<Canvas>(self).GetSortingOrder(); }
// The order is stored in 16 bits: 70000 becomes 4464 and 40000 becomes -25536, as the stored field keeps them.
void CanvasSetSortingOrder(ScriptingObjectPtr self, int32_t value) { NativeOrRaise<Canvas>(self).SetSortingOrder(int16_t(value)); }
int32_t CanvasGetTargetDisplay(ScriptingObjectPtr self) { return NativeOrRaise<Canvas>(self).GetTargetDisplay(); }
int32_t CanvasGetSortingLayerID(ScriptingObjectPtr self) { return NativeOrRaise<Canvas>(self).GetSortingLayerID(); }
void CanvasSetSortingLayerID(ScriptingObjectPtr self, int32_t value) { NativeOrRaise<Canvas>(self).SetSortingLayerID(value); }
ScriptingObjectPtr CanvasGetRootCanvas(ScriptingObjectPtr self) { return WrapperOrNull(NativeOrRaise<Canvas>(self).GetRootCanvas()); }
// A static call, so there is no receiver to check; the same holds for the ETC1 variant below.
// Either may return null to the script.
ScriptingObjectPtr CanvasGetDefaultCanvasMaterial() { return WrapperOrNull(Canvas::GetDefaultCanvasMaterial()); }
ScriptingObjectPtr CanvasGetETC1SupportedCanvasMaterial() { return WrapperOrNull(Canvas::GetETC1SupportedCanvasMaterial()); }

// ---- CanvasGroup ----------------------------------------------------------------------------

float GroupGetAlpha(ScriptingObjectPtr self) { return NativeOrRaise<CanvasGroup>(self).GetAlpha(); }
void GroupSetAlpha(ScriptingObjectPtr self, float value) { NativeOrRaise<CanvasGroup>(self).SetAlpha(value); }
// Read-only through this table, as is ignoreParentGroups; alpha and blocksRaycasts are bound both
// ways.
bool GroupGetInteractable(ScriptingObjectPtr self) { return NativeOrRaise<CanvasGroup>(self).GetInteractable(); }
bool GroupGetBlocksRaycasts(ScriptingObjectPtr self) { return NativeOrRaise<CanvasGroup>(self).GetBlocksRaycasts(); }
void GroupSetBlocksRaycasts(ScriptingObjectPtr self, bool value) { NativeOrRaise<CanvasGroup>(self).SetBlocksRaycasts(value); }
bool GroupGetIgnoreParentGroups(ScriptingObjectPtr self) { return NativeOrRaise<CanvasGroup>(self).GetIgnoreParentGroups(); }

// ---- CanvasRenderer -------------------------------------------------------------------------

struct ManagedRect
{
    // Scripts pass the address of their own rect, so the order and size of these four floats are a
    // contract with the managed structure. The brace initialisers below also fill them by
    // position: swapping two fields would still compile and would exchange the values.
    float x, y, width, height;
};

// The colour arrives by address, as do the structures of the other INTERNAL_CALL_ entries in the
// table. Hence the ValueOrRaise: a pointer has to be checked before it can be read.
void RendererSetColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    NativeOrRaise<CanvasRenderer>(self).SetColor(ValueOrRaise(color));
}
void RendererGetColor(ScriptingObjectPtr self, ColorRGBAf* out)
{
    // The right-hand side of an assignment is evaluated first, so the receiver is checked and the
    // colour fetched before the output pointer is touched. A call that raises on its receiver
    // leaves the output as it was.
    ValueOrRaise(out) = NativeOrRaise<CanvasRenderer>(self).GetColor();
}
void RendererEnableRectClipping(ScriptingObjectPtr self, const ManagedRect* rect)
{
    CanvasRenderer& renderer = NativeOrRaise<CanvasRenderer>(self);
    // Both arguments are resolved before the renderer is changed, so a call that raises here
    // leaves its clipping as it was.
    const ManagedRect& r = ValueOrRaise(rect);
    // The vector carries position and size, not two corners: a rect at (10, 20) that is 100 wide
    // and 50 high goes in as (10, 20, 100, 50), not as (10, 20, 110, 70).
    renderer.EnableRectClipping(Vector4f(r.x, r.y, r.width, r.height));
}
void RendererDisableRectClipping(ScriptingObjectPtr self) { NativeOrRaise<CanvasRenderer>(self).DisableRectClipping(); }
void RendererSetHasPopInstruction(ScriptingObjectPtr self, bool value) { NativeOrRaise<CanvasRenderer>(self).SetHasPopInstruction(value); }
int32_t RendererGetMaterialCount(ScriptingObjectPtr self) { return NativeOrRaise<CanvasRenderer>(self).GetMaterialCount(); }
void RendererSetMaterialCount(ScriptingObjectPtr self, int32_t value) { NativeOrRaise<CanvasRenderer>(self).SetMaterialCount(value); }
void RendererSetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    // A null material is passed on for its index rather than skipped, so the setter still runs
    // when the script clears an entry. The index goes through as given.
    NativeOrRaise<CanvasRenderer>(self).SetMaterial(ArgumentOrNull<Material>(material), index);
}
void RendererSetPopMaterialCount(ScriptingObjectPtr self, int32_t value) { NativeOrRaise<CanvasRenderer>(self).SetPopMaterialCount(value); }
// Pop materials have a count and index of their own, separate from those of SetMaterial: index 0
// here and index 0 there are different entries.
void RendererSetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    NativeOrRaise<CanvasRenderer>(self).SetPopMaterial(ArgumentOrNull<Material>(material), index);
}
void RendererSetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    // Tested against Texture, not Texture2D, so other texture classes derived from it are accepted
    // as well.
    NativeOrRaise<CanvasRenderer>(self).SetTexture(ArgumentOrNull<Texture>(texture));
}
void RendererSetAlphaTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    NativeOrRaise<CanvasRenderer>(self).SetAlphaTexture(ArgumentOrNull<Texture>(texture));
}
void RendererSetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    // Here too a null mesh, or an object that is not a Mesh, is passed on as null; emptying the
    // renderer altogether is the separate Clear call.
    NativeOrRaise<CanvasRenderer>(self).SetMesh(ArgumentOrNull<Mesh>(mesh));
}
void RendererClear(ScriptingObjectPtr self) { NativeOrRaise<CanvasRenderer>(self).Clear(); }

// The white texture a graphic without one of its own draws with: registered with the canvas calls, so every
// program that draws UI has it, whether or not it reaches other textures.
ScriptingObjectPtr Texture2DGetWhiteTexture() { return WrapperOrNull(BuiltinWhiteTexture()); }
bool RendererGetCull(ScriptingObjectPtr self) { return NativeOrRaise<CanvasRenderer>(self).GetCull(); }
void RendererSetCull(ScriptingObjectPtr self, bool value) { NativeOrRaise<CanvasRenderer>(self).SetCull(value); }
int32_t RendererGetAbsoluteDepth(ScriptingObjectPtr self) { return NativeOrRaise<CanvasRenderer>(self).GetAbsoluteDepth(); }
bool RendererGetHasMoved(ScriptingObjectPtr self) { return NativeOrRaise<CanvasRenderer>(self).GetHasMoved(); }

// ---- RectTransform --------------------------------------------------------------------------

// The receiver must be a rect transform (a wrapper of another class is refused as a missing object).
UI::RectTransform& RectOrRaise(ScriptingObjectPtr self)
{
    // ArgumentOrNull is used for its class test: the wrapper of a plain Transform comes out as
    // null and is refused below, instead of being read as a RectTransform.
    UI::RectTransform* rect = ArgumentOrNull<UI::RectTransform>(self);
    // The dereference after this test relies on the raise not returning. Code added between the
    // two must not assume that a null rect gets past this point.
    if (rect == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return *rect;
}

void RectTransformGetRect(ScriptingObjectPtr self, ManagedRect* out)
{
    // Taken by value before the output is checked, then copied field by field, so the layout of
    // the native Rect may differ from ManagedRect without disturbing scripts.
    UI::RectTransform::Rect r = RectOrRaise(self).ComputedRect();
    ValueOrRaise(out) = ManagedRect{r.x, r.y, r.width, r.height};
}
void RectTransformSetAnchorMin(ScriptingObjectPtr self, const Vector2f* value)
{
    // RectOrRaise runs before ValueOrRaise, so with both a bad receiver and a null value the
    // receiver is what the script hears about. The other rect transform setters have the same
    // shape.
    RectOrRaise(self).SetAnchorMin(ValueOrRaise(value));
}
void RectTransformSetAnchorMax(ScriptingObjectPtr self, const Vector2f* value)
{
    RectOrRaise(self).SetAnchorMax(ValueOrRaise(value));
}

// The getters return the vector through the out pointer, and it is written only after the receiver
// has passed RectOrRaise.
void RectTransformGetAnchorMin(ScriptingObjectPtr self, Vector2f* out) { ValueOrRaise(out) = RectOrRaise(self).GetAnchorMin(); }
void RectTransformGetAnchorMax(ScriptingObjectPtr self, Vector2f* out) { ValueOrRaise(out) = RectOrRaise(self).GetAnchorMax(); }
void RectTransformGetAnchoredPosition(ScriptingObjectPtr self, Vector2f* out) { ValueOrRaise(out) = RectOrRaise(self).GetAnchoredPosition(); }
void RectTransformSetAnchoredPosition(ScriptingObjectPtr self, const Vector2f* value)
{
    RectOrRaise(self).SetAnchoredPosition(ValueOrRaise(value));
}
void RectTransformGetSizeDelta(ScriptingObjectPtr self, Vector2f* out) { ValueOrRaise(out) = RectOrRaise(self).GetSizeDelta(); }
void RectTransformSetSizeDelta(ScriptingObjectPtr self, const Vector2f* value) { RectOrRaise(self).SetSizeDelta(ValueOrRaise(value)); }
void RectTransformGetPivot(ScriptingObjectPtr self, Vector2f* out) { ValueOrRaise(out) = RectOrRaise(self).GetPivot(); }
void RectTransformSetPivot(ScriptingObjectPtr self, const Vector2f* value) { RectOrRaise(self).SetPivot(ValueOrRaise(value)); }

// ---- RectTransformUtility ---------------------------------------------------------------------

// Arguments of these static calls may be null: a null rect contains nothing and is not adjusted, a null camera means
// the overlay test without one.
bool UtilityRectangleContainsScreenPoint(ScriptingObjectPtr rect, const Vector2f* point, ScriptingObjectPtr camera)
{
    // Read before the rect is looked at, so a null point raises even when the rect is null too and
    // the answer would simply have been false.
    const Vector2f screen = ValueOrRaise(point);
    UI::RectTransform* r = ArgumentOrNull<UI::RectTransform>(rect);
    // The null test must stay on the left: && stops there and the rect is not dereferenced. A
    // camera argument of another class also selects the overlay test.
    return r != nullptr && UI::RectTransformUtility::RectangleContainsScreenPoint(*r, screen, ArgumentOrNull<Camera>(camera));
}
void UtilityPixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element, ScriptingObjectPtr canvas, Vector2f* out)
{
    // A copy, not a reference, so the result is right even if the script passes the same variable
    // as input and output.
    const Vector2f p = ValueOrRaise(point);
    // Any Transform will do here, whereas the rect version below needs a RectTransform.
    Transform* transform = ArgumentOrNull<Transform>(element);
    // Without an element the point comes back unchanged: (10.3, 4.7) stays (10.3, 4.7). A null
    // canvas does not take that way out; it is passed on to PixelAdjustPoint.
    ValueOrRaise(out) = transform != nullptr ? UI::RectTransformUtility::PixelAdjustPoint(p, *transform, ArgumentOrNull<Canvas>(canvas)) : p;
}
void UtilityPixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas, ManagedRect* out)
{
    UI::RectTransform* r = ArgumentOrNull<UI::RectTransform>(rect);
    if (r == nullptr)
    {
        // The output is written on this path as well, so the script gets an empty rect at the
        // origin and not whatever its variable held before the call.
        ValueOrRaise(out) = ManagedRect{0, 0, 0, 0};
        return;
    }
    // Only the rect decides the early return; a null canvas still gets this far and is passed on
    // to PixelAdjustRect.
    const UI::RectTransform::Rect adjusted = UI::RectTransformUtility::PixelAdjustRect(*r, ArgumentOrNull<Canvas>(canvas));
    ValueOrRaise(out) = ManagedRect{adjusted.x, adjusted.y, adjusted.width, adjusted.height};
}

// ---- UISystemProfilerApi ----------------------------------------------------------------------

// No profiler runs behind the UI's samples and markers: the calls take their arguments and do nothing.
void ProfilerBeginSample(int32_t) {}
// The empty bodies stay in the table so that the managed declarations have a native function to
// resolve to.
void ProfilerEndSample(int32_t) {}
void ProfilerAddMarker(ScriptingStringPtr, ScriptingObjectPtr) {}

// The function is a template argument, so its adapter is chosen at compile time from its own
// signature. The name is only a string: a misspelt one compiles and then matches no managed
// method.
#define VELMO_CALL(name, function) {name, corvan::vm::InternalCallOf<&function>()}

// Runs as a registrar, not directly from InstallCanvasBindings. It registers this table and then
// three neighbouring groups, so one registrar brings in all the UI's calls listed here.
void RegisterCanvasInternalCalls()
{
    // Static, so the table is set up once and stays in place for the life of the program. A new
    // call needs its function above and a line here; without the line the function is never
    // reachable from scripts through this table.
    static const InternalCallEntry kCalls[] = {
        VELMO_CALL("VelmoEngine.Canvas::get_renderMode", CanvasGetRenderMode),
        VELMO_CALL("VelmoEngine.Canvas::get_isRootCanvas", CanvasGetIsRootCanvas),
        VELMO_CALL("VelmoEngine.Canvas::get_worldCamera", CanvasGetWorldCamera),
        VELMO_CALL("VelmoEngine.Canvas::set_worldCamera", CanvasSetWorldCamera),
        VELMO_CALL("VelmoEngine.Canvas::get_scaleFactor", CanvasGetScaleFactor),
        VELMO_CALL("VelmoEngine.Canvas::set_scaleFactor", CanvasSetScaleFactor),
        VELMO_CALL("VelmoEngine.Canvas::get_referencePixelsPerUnit", CanvasGetReferencePixelsPerUnit),
        VELMO_CALL("VelmoEngine.Canvas::set_referencePixelsPerUnit", CanvasSetReferencePixelsPerUnit),
        VELMO_CALL("VelmoEngine.Canvas::get_pixelPerfect", CanvasGetPixelPerfect),
        VELMO_CALL("VelmoEngine.Canvas::set_planeDistance", CanvasSetPlaneDistance),
        VELMO_CALL("VelmoEngine.Canvas::get_renderOrder", CanvasGetRenderOrder),
        VELMO_CALL("VelmoEngine.Canvas::get_overrideSorting", CanvasGetOverrideSorting),
        VELMO_CALL("VelmoEngine.Canvas::set_overrideSorting", CanvasSetOverrideSorting),
        VELMO_CALL("VelmoEngine.Canvas::get_sortingOrder", CanvasGetSortingOrder),
        VELMO_CALL("VelmoEngine.Canvas::set_sortingOrder", CanvasSetSortingOrder),
        VELMO_CALL("VelmoEngine.Canvas::get_targetDisplay", CanvasGetTargetDisplay),
        VELMO_CALL("VelmoEngine.Canvas::get_sortingLayerID", CanvasGetSortingLayerID),
        VELMO_CALL("VelmoEngine.Canvas::set_sortingLayerID", CanvasSetSortingLayerID),
        VELMO_CALL("VelmoEngine.Canvas::get_rootCanvas", CanvasGetRootCanvas),
        VELMO_CALL("VelmoEngine.Canvas::GetDefaultCanvasMaterial", CanvasGetDefaultCanvasMaterial),
        VELMO_CALL("VelmoEngine.Canvas::GetETC1SupportedCanvasMaterial", CanvasGetETC1SupportedCanvasMaterial),
        VELMO_CALL("VelmoEngine.CanvasGroup::get_alpha", GroupGetAlpha),
        VELMO_CALL("VelmoEngine.CanvasGroup::set_alpha", GroupSetAlpha),
        VELMO_CALL("VelmoEngine.CanvasGroup::get_interactable", GroupGetInteractable),
        VELMO_CALL("VelmoEngine.CanvasGroup::get_blocksRaycasts", GroupGetBlocksRaycasts),
        VELMO_CALL("VelmoEngine.CanvasGroup::set_blocksRaycasts", GroupSetBlocksRaycasts),
        VELMO_CALL("VelmoEngine.CanvasGroup::get_ignoreParentGroups", GroupGetIgnoreParentGroups),
        VELMO_CALL("VelmoEngine.CanvasRenderer::INTERNAL_CALL_SetColor", RendererSetColor),
        VELMO_CALL("VelmoEngine.CanvasRenderer::INTERNAL_CALL_GetColor", RendererGetColor),
        VELMO_CALL("VelmoEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping", RendererEnableRectClipping),
        VELMO_CALL("VelmoEngine.CanvasRenderer::DisableRectClipping", RendererDisableRectClipping),
        VELMO_CALL("VelmoEngine.CanvasRenderer::set_hasPopInstruction", RendererSetHasPopInstruction),
        VELMO_CALL("VelmoEngine.CanvasRenderer::get_materialCount", RendererGetMaterialCount),
        VELMO_CALL("VelmoEngine.CanvasRenderer::set_materialCount", RendererSetMaterialCount),
        VELMO_CALL("VelmoEngine.CanvasRenderer::SetMaterial", RendererSetMaterial),
        VELMO_CALL("VelmoEngine.CanvasRenderer::set_popMaterialCount", RendererSetPopMaterialCount),
        VELMO_CALL("VelmoEngine.CanvasRenderer::SetPopMaterial", RendererSetPopMaterial),
        VELMO_CALL("VelmoEngine.CanvasRenderer::SetTexture", RendererSetTexture),
        VELMO_CALL("VelmoEngine.CanvasRenderer::SetAlphaTexture", RendererSetAlphaTexture),
        VELMO_CALL("VelmoEngine.CanvasRenderer::SetMesh", RendererSetMesh),
        VELMO_CALL("VelmoEngine.CanvasRenderer::Clear", RendererClear),
        VELMO_CALL("VelmoEngine.Texture2D::get_whiteTexture", Texture2DGetWhiteTexture),
        VELMO_CALL("VelmoEngine.CanvasRenderer::get_cull", RendererGetCull),
        VELMO_CALL("VelmoEngine.CanvasRenderer::set_cull", RendererSetCull),
        VELMO_CALL("VelmoEngine.CanvasRenderer::get_absoluteDepth", RendererGetAbsoluteDepth),
        VELMO_CALL("VelmoEngine.CanvasRenderer::get_hasMoved", RendererGetHasMoved),
        VELMO_CALL("VelmoEngine.CanvasRenderer::SplitUIVertexStreamsInternal", CanvasRendererSplitUIVertexStreams),
        VELMO_CALL("VelmoEngine.CanvasRenderer::SplitIndicesStreamsInternal", CanvasRendererSplitIndicesStreams),
        VELMO_CALL("VelmoEngine.CanvasRenderer::CreateUIVertexStreamInternal", CanvasRendererCreateUIVertexStream),
        VELMO_CALL("VelmoEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint", UtilityRectangleContainsScreenPoint),
        VELMO_CALL("VelmoEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", UtilityPixelAdjustPoint),
        VELMO_CALL("VelmoEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustRect", UtilityPixelAdjustRect),
        VELMO_CALL("VelmoEngine.UISystemProfilerApi::BeginSample", ProfilerBeginSample),
        VELMO_CALL("VelmoEngine.UISystemProfilerApi::EndSample", ProfilerEndSample),
        VELMO_CALL("VelmoEngine.UISystemProfilerApi::AddMarker", ProfilerAddMarker),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_get_rect", RectTransformGetRect),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_set_anchorMin", RectTransformSetAnchorMin),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_set_anchorMax", RectTransformSetAnchorMax),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_get_anchorMin", RectTransformGetAnchorMin),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_get_anchorMax", RectTransformGetAnchorMax),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_get_anchoredPosition", RectTransformGetAnchoredPosition),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_set_anchoredPosition", RectTransformSetAnchoredPosition),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_get_sizeDelta", RectTransformGetSizeDelta),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_set_sizeDelta", RectTransformSetSizeDelta),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_get_pivot", RectTransformGetPivot),
        VELMO_CALL("VelmoEngine.RectTransform::INTERNAL_set_pivot", RectTransformSetPivot),
    };
    RegisterInternalCalls(kCalls);
    // These three groups have no registrar installed from here, so dropping one of these lines
    // would leave its calls out of this registration.
    RegisterUIEngineQueryCalls();
    RegisterSelectableNavigationCalls();
    RegisterLayoutComponentCalls();
}

#undef VELMO_CALL

// Once per frame from the canvas manager; an exception is logged by the invocation (fatal only while managed
// exceptions are), and the manager updates the batches either way.
void CallSendWillRenderCanvases()
{
    // The method may not be callable, for instance when the core classes hold none for this event;
    // the frame then goes on without it.
    const CoreScriptingMethod& method = GetCoreScriptingClasses().canvas_SendWillRenderCanvases;
    if (!method.IsCallable())
        return;
    ScriptingMethodCall call(method.method);
    // Set before Invoke, which is where it takes effect: a script that throws in its will-render
    // handler should not end the process.
    call.endProcessOnException = false;
    // Gives Invoke a place to put the exception. It is not read afterwards, because the invocation
    // has done the logging and nothing here depends on whether the handlers succeeded.
    ScriptingObjectPtr exception = nullptr;
    call.Invoke(&exception);
}
}  // namespace

// The result is that of adding the registrar alone. The event function is set first and stays set
// even when this returns false.
bool InstallCanvasBindings()
{
    // A plain function pointer, so the canvas manager can raise the managed event without knowing
    // about scripting methods or exceptions.
    UI::SetWillRenderCanvasesCall(&CallSendWillRenderCanvases);
    return AddInternalCallRegistrar(&RegisterCanvasInternalCalls);
}
