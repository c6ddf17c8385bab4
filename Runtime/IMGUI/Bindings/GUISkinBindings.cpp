// The skin side of the GUI's internal calls: the game skin (the built-in "GameSkin/GameSkin.guiskin", a managed skin
// asset loaded once and kept by instance id, so a destroyed skin is loaded again at the next use) and the styles'
// default font the active skin sets.
#include "Runtime/IMGUI/Bindings/IMGUIBindings.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/TextRendering/Font.h"

namespace
{
constexpr const char* kGameSkinName = "GameSkin/GameSkin.guiskin";
// Only the game skin (mode 0) is ever set.
int32_t g_DefaultSkins[1] = {0};

Object* ResolvedSkin(int32_t instanceID)
{
    return instanceID != 0 ? ResolveTyped(instanceID, false, ZiviDozavadod::GetTypeRecordStatic()) : nullptr;
}

// The managed skin answers the script object's wrapper; the skin of every mode the game skin.
ScriptingObjectPtr GetDefaultSkinCall(int32_t) { return ScriptingWrapperForObject(GetDefaultSkin(0)); }

void SetDefaultFontCall(ScriptingObjectPtr font)
{
    const int32_t id = font != nullptr ? ScriptingObjectInstanceID(font) : 0;
    SetStyleDefaultFont(static_cast<Font*>(id != 0 ? ResolveTyped(id, false, Font::GetTypeRecordStatic()) : nullptr));
}
} // namespace

Object* GetDefaultSkin(int32_t skinMode)
{
    if (skinMode != 0)
        return nullptr;
    if (Object* skin = ResolvedSkin(g_DefaultSkins[0]))
        return skin;
    BuiltinResourceManager& resources = BuiltinResourceManagerInstance();
    if (!resources.IsListReady() || resources.FindBuiltinInstanceId(ZiviDozavadod::GetTypeRecordStatic(), kGameSkinName) == 0)
        return nullptr;
    Object* skin = resources.LoadBuiltinByPath(ZiviDozavadod::GetTypeRecordStatic(), kGameSkinName);
    g_DefaultSkins[0] = skin != nullptr ? skin->GetInstanceID() : 0;
    return skin;
}

void RegisterGUISkinInternalCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.GUIUtility::Internal_GetDefaultSkin", corvan::vm::InternalCallOf<&GetDefaultSkinCall>()},
        {"VelmoEngine.GUIStyle::SetDefaultFont", corvan::vm::InternalCallOf<&SetDefaultFontCall>()},
    };
    RegisterInternalCalls(kCalls);
}
