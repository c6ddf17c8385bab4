// BuildSettings: what a build contains (game-manager slot 10): the scenes in build order and the
// level file of each ("level0", ...), preloaded plug-ins, VR devices, build tags, the build's
// GUID, feature flags, the engine version the data were built with and two hash tables. Data built
// by an engine older than 5.0.0a1 are refused and stop the program.
#pragma once
#include <cstdint>
#include <utility>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class BuildSettings : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(BuildSettings)

    typedef std::pair<const TypeRecord*, Hash128> ClassHash;
    typedef std::pair<Hash128, Hash128> ScriptHash;

    BuildSettings(MemoryLabel label, ObjectCreationMode mode);
    // Rebuilds the level names: "level" + index for each scene.
    void PostLoad(int mode) override;
    VELMO_DECLARE_OBJECT_TRANSFERS

    // A copy of the scene path; empty outside the list.
    core::string GetScenePathAt(int32_t index) const;
    // The build index of a scene by file name, full path or short name; -1 when none matches.
    int32_t GetSceneIndex(const core::string& name) const;
    static core::string ToFullScenePath(const core::string& name);
    static core::string ScenePathToShortName(const core::string& path);

    dynamic_array<core::string> scenes;
    dynamic_array<core::string> levelNames;
    dynamic_array<core::string> preloadedPlugins;
    dynamic_array<core::string> enabledVRDevices;
    dynamic_array<core::string> buildTags;
    uint32_t buildGUID[4];
    dynamic_array<ClassHash> runtimeClassHashes;  // sorted
    dynamic_array<ScriptHash> scriptHashes;       // sorted
    bool enableDynamicBatching;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    core::string m_AuthToken;  // stored only; never logged
    core::string m_Version;
    dynamic_array<int32_t> m_GraphicsAPIs;

private:
    template<class TransferFunction>
    void TransferHashTables(TransferFunction& transfer);
    bool m_UnusedFlags[7];
};

BuildSettings& BuildSettingsInstance();
BuildSettings* BuildSettingsInstanceIfLoaded();

// Does nothing; calling it links the class's file (and so its native-class binding) into a program.
void LinkBuildSettingsClass();

// What a refused build-settings version does: report the message and end the process with the
// status. Tests install a handler that records instead; null restores the default.
typedef void (*BuildSettingsFatalHandler)(const char* message, int status);
void SetBuildSettingsFatalHandler(BuildSettingsFatalHandler handler);
