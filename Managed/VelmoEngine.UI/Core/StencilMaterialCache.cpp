// Bodies of the shared stencil materials: one material per base material and stencil setting, counted by its holders
// and destroyed when the last one lets it go.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <cstdio>

using namespace velmo_ui;

namespace
{
using Entry = VelmoEngine_UI_StencilEntry;

// Acquire, Release, ClearAll and the entries getter all work on this one list, which the static
// constructor puts in the class's static block.
ObjectList* Entries(VmClassRecord* cacheClass)
{
    return corvan::vm::StaticFieldsOf<VelmoEngine_UI_StencilMaterialCache_StaticFields>(cacheClass)->s_Entries;
}

// Each call makes a managed string and asks the engine for its id; nothing is cached here.
int32_t PropertyId(const char* name)
{
    return VelmoEngine_Shader_PropertyToID(corvan::vm::NewStringFromUtf8(name), nullptr);
}

bool Has(VelmoEngine_Material* material, const char* name)
{
    return VelmoEngine_Material_HasPropertyId(material, PropertyId(name), nullptr);
}
} // namespace

// The 8 is only a starting value: Acquire overwrites it before the entry joins the list.
void VelmoEngine_UI_StencilEntry_ctor(Entry* receiver, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(receiver)->compareFunction = 8;
}

void VelmoEngine_UI_StencilMaterialCache_cctor(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_UI_StencilMaterialCache_cctor_Uses();
    static_cast<VelmoEngine_UI_StencilMaterialCache_StaticFields*>(uses.StencilMaterialCache->static_data)->s_Entries =
        NewObjectList(uses.System_Collections_Generic_List_1_Object);
}

// Fills both masks with 255, so its callers share entries with callers of the longer form who pass
// 255 themselves.
VelmoEngine_Material* VelmoEngine_UI_StencilMaterialCache_Acquire_Full(VelmoEngine_Material* baseMat, int32_t stencilID, int32_t operation,
                                                                        int32_t compareFunction, int32_t colorWriteMask, const VmMethodRecord*)
{
    return VelmoEngine_UI_StencilMaterialCache_Acquire(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255, nullptr);
}

// Gives null for every input and takes no reference, so there is nothing to release afterwards.
VelmoEngine_Material* VelmoEngine_UI_StencilMaterialCache_Acquire_Obsolete(VelmoEngine_Material*, int32_t, const VmMethodRecord*)
{
    return nullptr;
}

VelmoEngine_Material* VelmoEngine_UI_StencilMaterialCache_Acquire(VelmoEngine_Material* baseMat, int32_t stencilID, int32_t operation, int32_t compareFunction,
                                                                   int32_t colorWriteMask, int32_t readMask, int32_t writeMask, const VmMethodRecord*)
{
    // With nothing to change, the base itself is returned and no reference is counted: ID 0 with
    // colour mask 15 stops here, while ID 0 with colour mask 0 goes on. A null or destroyed base
    // also comes back as it is.
    if ((stencilID <= 0 && colorWriteMask == 15) || !IsAlive(baseMat))
        return baseMat;
    // All six properties must exist before an entry is made. The first one missing is the only one
    // named in the warning, and the caller gets the base material back, so drawing goes on without
    // the stencil setting.
    for (const char* property : {literals::kStencilRefProperty, literals::kStencilOpProperty, literals::kStencilCompProperty,
                                 literals::kStencilReadMaskProperty, literals::kStencilWriteMaskProperty, literals::kColorMaskProperty})
        if (!Has(baseMat, property))
        {
            const std::string text = std::string(literals::kNoStencilPrefix) + NameOf(reinterpret_cast<VelmoEngine_Object*>(baseMat)) +
                                     literals::kNoStencilSuffix + property + literals::kNoStencilEnd;
            VelmoEngine_Debug_LogWarningMessage_Context(reinterpret_cast<CorvanObject*>(corvan::vm::NewStringFromUtf8(text.c_str())),
                                                        reinterpret_cast<VelmoEngine_Object*>(baseMat), nullptr);
            return baseMat;
        }
    const auto uses = VelmoEngine_UI_StencilMaterialCache_Acquire_Uses();
    ObjectList* entries = Entries(uses.StencilMaterialCache);
    for (int32_t i = 0; i < CountOf(entries); ++i)
    {
        Entry* e = ItemOf<Entry>(entries, i);
        // The base and all six settings form the key. Leaving one out would hand a caller a
        // material set up for someone else: the same base with write masks 255 and 0 needs two
        // entries.
        if (SameObject(e->baseMaterial, baseMat) && e->stencilRef == stencilID && e->stencilOp == operation && e->compareFunction == compareFunction &&
            e->readMask == readMask && e->writeMask == writeMask && e->colorMask == colorWriteMask)
        {
            // A hit adds a holder, so each Acquire answered from the cache needs its own Release.
            ++e->refCount;
            return e->stencilMaterial;
        }
    }
    auto* e = corvan::vm::NewObject<Entry>(uses.StencilEntry);
    VelmoEngine_UI_StencilEntry_ctor(e, nullptr);
    // The caller is the first holder, so a single Release undoes this Acquire.
    e->refCount = 1;
    e->baseMaterial = baseMat;
    auto* material = corvan::vm::NewObject<VelmoEngine_Material>(uses.Material);
    // Built from the base as a separate object, so the settings below never touch the base
    // material.
    VelmoEngine_Material_ctor(material, baseMat, nullptr);
    VelmoEngine_Object_set_hideFlags(reinterpret_cast<VelmoEngine_Object*>(material), static_cast<VelmoEngine_HideFlags>(61), nullptr);
    e->stencilMaterial = material;
    e->stencilRef = stencilID;
    e->stencilOp = operation;
    e->compareFunction = compareFunction;
    e->readMask = readMask;
    e->writeMask = writeMask;
    e->colorMask = colorWriteMask;
    // Both conditions are needed: operation 2 with write mask 255 turns clipping on, while
    // operation 0, or any operation with write mask 0, leaves it off.
    e->useAlphaClip = operation != 0 && writeMask > 0;
    char name[512];
    // The write mask comes before the read mask here, the reverse of the parameter order, and the
    // format text must agree. A long base name is cut at the buffer's end; entries are never
    // looked up by name, so only the label suffers.
    std::snprintf(name, sizeof name, literals::kStencilMaterialName, stencilID, operation, compareFunction, writeMask, readMask, colorWriteMask,
                  e->useAlphaClip ? 1 : 0, NameOf(reinterpret_cast<VelmoEngine_Object*>(baseMat)).c_str());
    VelmoEngine_Object_set_name(reinterpret_cast<VelmoEngine_Object*>(material), corvan::vm::NewStringFromUtf8(name), nullptr);
    VelmoEngine_Material_SetInt_Id(material, PropertyId(literals::kStencilRefProperty), stencilID, nullptr);
    VelmoEngine_Material_SetInt_Id(material, PropertyId(literals::kStencilOpProperty), operation, nullptr);
    VelmoEngine_Material_SetInt_Id(material, PropertyId(literals::kStencilCompProperty), compareFunction, nullptr);
    VelmoEngine_Material_SetInt_Id(material, PropertyId(literals::kStencilReadMaskProperty), readMask, nullptr);
    VelmoEngine_Material_SetInt_Id(material, PropertyId(literals::kStencilWriteMaskProperty), writeMask, nullptr);
    VelmoEngine_Material_SetInt_Id(material, PropertyId(literals::kColorMaskProperty), colorWriteMask, nullptr);
    // This property is not among the six required ones, so a shader without it is accepted and
    // just this value is skipped.
    if (Has(material, literals::kAlphaClipProperty))
        VelmoEngine_Material_SetInt_Id(material, PropertyId(literals::kAlphaClipProperty), e->useAlphaClip ? 1 : 0, nullptr);
    // The keyword is set in both cases, so the result does not depend on the keyword state the new
    // material starts with.
    if (e->useAlphaClip)
        VelmoEngine_Material_EnableKeyword(material, corvan::vm::NewStringFromUtf8(literals::kAlphaClipKeyword), nullptr);
    else
        VelmoEngine_Material_DisableKeyword(material, corvan::vm::NewStringFromUtf8(literals::kAlphaClipKeyword), nullptr);
    // Appended last: if an earlier step raises, no half-filled entry is left for a later search to
    // find.
    Append(entries, e);
    return material;
}

// A material not in the cache, or released once too often, is left alone.
void VelmoEngine_UI_StencilMaterialCache_Release(VelmoEngine_Material* customMat, const VmMethodRecord*)
{
    if (!IsAlive(customMat))
        return;
    ObjectList* entries = Entries(VelmoEngine_UI_StencilMaterialCache_Release_Uses().StencilMaterialCache);
    for (int32_t i = 0; i < CountOf(entries); ++i)
    {
        Entry* e = ItemOf<Entry>(entries, i);
        // The search goes by the generated material, not the base, so callers must pass back what
        // Acquire returned.
        if (!SameObject(e->stencilMaterial, customMat))
            continue;
        // After two Acquires the count is 2: the first Release leaves 1 and keeps the material,
        // the second reaches 0 and destroys it.
        if (--e->refCount == 0)
        {
            VelmoEngine_UI_SafeDestroy_DestroyObjectNow(reinterpret_cast<VelmoEngine_Object*>(e->stencilMaterial), nullptr);
            e->baseMaterial = nullptr;
            // Removal shifts the later entries down by one, which is harmless here because the
            // loop ends right after it.
            System_Collections_Generic_List_1_Object_RemoveAt(entries, i, nullptr);
        }
        return;
    }
}

// Destroys every material whatever its count, so holders must not use theirs afterwards. A Release
// that still arrives finds no entry and changes nothing.
void VelmoEngine_UI_StencilMaterialCache_ClearAll(const VmMethodRecord*)
{
    ObjectList* entries = Entries(VelmoEngine_UI_StencilMaterialCache_ClearAll_Uses().StencilMaterialCache);
    for (int32_t i = 0; i < CountOf(entries); ++i)
    {
        Entry* e = ItemOf<Entry>(entries, i);
        VelmoEngine_UI_SafeDestroy_DestroyObjectNow(reinterpret_cast<VelmoEngine_Object*>(e->stencilMaterial), nullptr);
        // Drops the base reference, so an entry still held elsewhere does not keep the base
        // material reachable.
        e->baseMaterial = nullptr;
    }
    // Emptied only after the loop, so the indices stay valid while the materials are destroyed.
    ClearList(entries);
}

// Returns the live list, not a copy: a change made by the caller changes the cache.
ObjectList* VelmoEngine_UI_StencilMaterialCache_get_entries(const VmMethodRecord*)
{
    return Entries(VelmoEngine_UI_StencilMaterialCache_get_entries_Uses().StencilMaterialCache);
}
