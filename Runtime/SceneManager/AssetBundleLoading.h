// Opening a scene bundle's archive from a file: the archive is mounted under "archive:/" (its files under the mount
// path of its first file), its record node names the bundle and its scenes, and an AssetBundle object holds that
// record while the bundle is open, so the scene loader finds its scenes by name or path. Unloading takes the record
// and the archive out again.
#pragma once
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class AssetBundle;

// The record node beside the first scene's file: "<first file>.record", lines "name = <bundle name>" and
// "scene = <scene path>" (one per scene, in the bundle's order); '#' starts a comment.
inline constexpr const char kBundleRecordSuffix[] = ".record";

struct BundleRecordText
{
    core::string name;
    dynamic_array<core::string> scenePaths;
};
// False with the reason (naming the line) for a line without "=", an unknown key, no name or no scene.
bool ParseBundleRecord(const core::string& text, BundleRecordText& out, core::string& error);

// A relative path names a file of the data folder. Null, with an error logged naming the file, when it is missing,
// is no readable archive, lacks its record or a scene file, or is a bundle that is open already (by its file, its
// name or its files).
AssetBundle* LoadAssetBundleFromFile(const core::string& path);
// Closes the bundle (its scenes no longer load, its archive is unmounted) and destroys its object; with
// unloadAllLoadedObjects the assets loaded from its scenes' shared assets are destroyed too (scene objects stay).
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
// Takes the archive of the bundle's file out of the bundles' file system (nothing when it is not mounted).
void UnmountAssetBundleArchive(const core::string& archivePath);
