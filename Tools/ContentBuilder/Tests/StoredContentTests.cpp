// The content's script assets as the player reads them: the bundle written by the bundle builder with the managed
// runtime over the player's assemblies (fields by the runtime's writer, one type entry and tree per script class),
// then its shared assets and managers' assets loaded through the persistent manager with the scripting manager up,
// and the stored objects' fields compared with their sources.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/FieldlessManagers.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Sprites/Sprite.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"

namespace
{
// Copies sizeof(T) raw bytes from the managed object at the field's offset, so T must have the
// field's exact size and layout. A missing field fails the test but returns a zeroed T, and the
// caller carries on. The object must not be null, since its class is read first.
template<class T>
T Field(ScriptingObjectPtr object, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassFieldByName(ScriptingObjectGetClass(object), name);
    EXPECT_NE(field, nullptr) << name;
    T value{};
    if (field != nullptr)
        memcpy(&value, reinterpret_cast<const uint8_t*>(object) + ScriptingFieldOffset(field), sizeof(T));
    return value;
}

// A List<T>'s count and item array.
int32_t ListCount(ScriptingObjectPtr list)
{
    // A null list counts as -1, so a comparison with an expected count fails cleanly and differs
    // from an empty list's 0.
    return list != nullptr ? Field<int32_t>(list, "_size") : -1;
}
// The item array can be longer than the list's count, so an index past the count may reach an
// unused element. Callers compare ListCount first.
ScriptingObjectPtr ListItem(ScriptingObjectPtr list, int32_t index)
{
    ScriptingArrayPtr items = Field<ScriptingArrayPtr>(list, "_items");
    return *ScriptingArrayObjectAddress(items, size_t(index));
}

// Field copies the managed colour straight into this struct, so the order and type of the four
// floats must match it.
struct Color
{
    float r, g, b, a;
};

// Finds a loaded script object by name among those attached to no game object, which sets assets
// apart from components. The first match wins, and null means none was found.
ZiviDozavadod* LoadedScriptObject(const char* name)
{
    dynamic_array<Object*> scripts(kMemTempAlloc);
    CollectObjectsOfType(ZiviDozavadod::GetTypeRecordStatic(), scripts, true);
    for (Object* object : scripts)
        if (static_cast<ZiviDozavadod*>(object)->GetGameObject() == nullptr && std::strcmp(object->GetObjectName(), name) == 0)
            return static_cast<ZiviDozavadod*>(object);
    return nullptr;
}
} // namespace

TEST(StoredContent, TheContentsScriptAssetsReadBackFieldForField)
{
    const char* arguments[] = {"StoredContentTests"};
    // The managed runtime starts once a process: a later run uses the running one.
    ASSERT_TRUE(IsScriptingRuntimeStarted() || StartScriptingRuntime(CORVAN_PROGRAM_DATA_DIR, CORVAN_PROGRAM_DATA_DIR, 1, arguments));
    // The whole object model, kept up past the writer (which otherwise brings up and tears down its own).
    BindFieldlessManagersToUnboundSlots();
    // The object model has to be up before the bundle is written and before any object is produced
    // or loaded below.
    InitializeObjectModel();
    TextureObjectMap::Create();
    // With each format marked as supported, loading the content's textures does not depend on what
    // the graphics caps hold when the test starts.
    for (bool& supported : GraphicsCapsInstance().supportsTextureFormat)
        supported = true;
    GraphicsCapsInstance().npotSupport = 2;
    char pattern[] = "/tmp/velmo-stored-content-XXXXXX";
    const std::string bundle = mkdtemp(pattern);
    ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str(), ::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")));

    // The manager gets its assembly names and its slot before PostLoad runs, and all of this comes
    // before the shared assets are loaded, because their script objects need their classes by
    // then.
    MonoManager* scripting = static_cast<MonoManager*>(Object::Produce(MonoManager::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    dynamic_array<core::string> assemblies(kMemTempAlloc);
    assemblies.push_back(core::string("VelmoEngine.dll"));
    assemblies.push_back(core::string("Game.dll"));
    scripting->SetAssemblyNames(assemblies);
    SetGameManagerInSlot(kMonoManagerSlot, scripting);
    scripting->PostLoad(0);
    // The shared assets file is named below without a folder, so the current directory is moved
    // into the bundle's Data folder first.
    SetCurrentDirectory((bundle + "/Data").c_str());
    CreatePersistentManager();
    PersistentManagerInstance()->LoadFileCompletely("sharedassets0.assets");

    ZiviDozavadod* palettes = LoadedScriptObject("Palettes");
    ASSERT_NE(palettes, nullptr);
    ASSERT_NE(palettes->Instance(), nullptr);
    EXPECT_STREQ(ScriptingClassName(palettes->ScriptClass()), "ColorConfigContainer");
    ScriptingObjectPtr list = Field<ScriptingObjectPtr>(palettes->Instance(), "palettes");
    ASSERT_EQ(ListCount(list), 4);
    // Indices count from 0, so this is the second of the four palettes.
    const Color sea = Field<Color>(ListItem(list, 1), "mainColor");
    EXPECT_FLOAT_EQ(sea.r, 0.62f);
    EXPECT_FLOAT_EQ(sea.g, 0.93f);
    EXPECT_FLOAT_EQ(sea.b, 0.9f);
    EXPECT_FLOAT_EQ(sea.a, 1.0f);
    EXPECT_FLOAT_EQ(Field<Color>(ListItem(list, 3), "fourthColor").g, 0.93f);
    ScriptingObjectPtr fixed = Field<ScriptingObjectPtr>(palettes->Instance(), "fixedPalette");
    ASSERT_NE(fixed, nullptr);
    EXPECT_FLOAT_EQ(Field<Color>(fixed, "secondColor").b, 0.18f);

    ZiviDozavadod* connections = LoadedScriptObject("Connections");
    ASSERT_NE(connections, nullptr);
    ASSERT_NE(connections->Instance(), nullptr);
    ScriptingObjectPtr patterns = Field<ScriptingObjectPtr>(connections->Instance(), "patterns");
    ASSERT_EQ(ListCount(patterns), 13);
    for (int32_t i = 0; i < 13; ++i)
    {
        ScriptingObjectPtr entry = ListItem(patterns, i);
        // The text is read before the checks so that a failure names the entry it belongs to.
        const std::string text = ManagedStringRefToUtf8(Field<ScriptingStringPtr>(entry, "pattern")).c_str();
        ScriptingObjectPtr sprite = Field<ScriptingObjectPtr>(entry, "sprite");
        ASSERT_NE(sprite, nullptr) << text;
        // The managed sprite leads to its native object through the instance ID. The pattern text
        // also gives the expected name: an entry with pattern "01" would need a sprite called
        // "tile_01".
        Object* native = PPtrBase::Resolve(ScriptingObjectInstanceID(sprite));
        ASSERT_NE(native, nullptr) << text;
        EXPECT_TRUE(native->Is<Sprite>()) << text;
        EXPECT_EQ(std::string(native->GetObjectName()), "tile_" + text);
    }

    // The slot is emptied and the persistent manager destroyed while the bundle still exists. The
    // folder is deleted last, after the current directory has moved out of it.
    SetGameManagerInSlot(kMonoManagerSlot, nullptr);
    DestroyPersistentManager();
    ResetCurrentDirectory();
    std::filesystem::remove_all(bundle);
}
