/*
 * Turns a bundle's text source into a packed archive in three steps that share one
 * SceneBundleSource. ReadSceneBundleSource fills it from the source's lines, AddSceneBundle adds
 * each scene's objects and shared assets to the writer's set, and PackSceneBundle packs the
 * resulting files. The set must be written to the data folder between the last two steps, because
 * packing reads the files back from disk. Both steps take their file names from
 * SceneBundleLevelFile and SharedAssetsFile, so a change to either naming rule reaches writing and
 * packing alike.
 */
#include "Tools/ContentBuilder/SceneBundleContent.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/SceneManager/AssetBundleLoading.h"
#include "Tools/ContentBuilder/ArchiveWriter.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"
#include "Tools/ContentBuilder/SettingsLines.h"

namespace fs = std::filesystem;

namespace
{
constexpr uint32_t kBundleBlockSize = 128 * 1024;

std::string SceneName(const std::string& scene)
{
    // "Levels/Intro" gives "Intro". Without a "/" rfind returns npos, and npos + 1 wraps to 0, so
    // the whole text is the name.
    return scene.substr(scene.rfind('/') + 1);
}

std::string SharedAssetsFile(const std::string& scene)
{
    return SceneBundleLevelFile(scene) + ".sharedAssets";
}

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // be refused as a control character.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}
}  // namespace

std::string SceneBundleLevelFile(const std::string& scene)
{
    return "BuildPlayer-" + SceneName(scene);
}

std::string SceneBundleScenePath(const std::string& scene)
{
    // The build settings' rule for the player's own scenes.
    return "Assets/Scenes/" + SceneName(scene) + ".velmo";
}

bool ReadSceneBundleSource(const std::string& contentFolder, const std::string& path, SceneBundleSource& out, std::string& error)
{
    out = SceneBundleSource();
    out.source = path;
    const std::string file = contentFolder + "/" + path;
    if (!fs::is_regular_file(file))
    {
        error = file + ": cannot read the bundle source";
        return false;
    }
    const bool read = ReadSettingsLines(
        file,
        [&](const std::string& key, const std::string& value, std::string& message) {
            // A repeated name replaces the earlier one, while scene lines add up in order. An
            // empty name is no plain file name, so it ends in the name message below; an empty
            // scene gets the general one.
            if (key == "name" && IsPlainFileName(value))
                out.name = value;
            else if (key == "scene" && !value.empty())
                out.scenes.push_back(value);
            else
            {
                message = key == "name" ? "the bundle's name must be a plain file name" : "expected name = or scene =";
                return false;
            }
            return true;
        },
        error);
    // Checked only after a clean read, so a bad line's own message stays in error.
    if (read && (out.name.empty() || out.scenes.empty()))
    {
        error = file + ": a bundle needs a name and at least one scene";
        return false;
    }
    return read;
}

bool AddSceneBundle(BuildSetWriter& writer, dynamic_array<Object*>& made, ContentObjects& objects, const std::string& contentFolder,
                    const SceneBundleSource& bundle)
{
    for (const std::string& scene : bundle.scenes)
    {
        const std::string shared = SharedAssetsFile(scene);
        PreloadData* preload = static_cast<PreloadData*>(Object::Produce(PreloadData::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        made.push_back(preload);
        // Added ahead of the quad and the scene's objects, which keeps it the first object of the
        // shared assets file.
        writer.AddPreloadData(shared, *preload);
        // The player's sprite quad is an object of its first level, which a bundle scene cannot reach: each bundle
        // scene draws its own.
        Mesh* quad = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        BuildSpriteQuad(*quad);
        made.push_back(quad);
        writer.Add(shared, *quad);
        preload->m_Assets.push_back(PPtr<Object>(quad));
        // The name is lent to this scene's quad while its tree is built and then given back to the
        // player's. That happens before the result is looked at, so a failed scene restores it
        // too.
        Object* playerQuad = objects.Find("Meshes/SpriteQuad");
        objects.Add("Meshes/SpriteQuad", *quad);
        ObjectTreeTarget target{writer, SceneBundleLevelFile(scene), nullptr, made, objects};
        const bool built = BuildObjectTreeFile(contentFolder, scene + ".scene", target);
        if (playerQuad != nullptr)
            objects.Add("Meshes/SpriteQuad", *playerQuad);
        if (!built)
            return false;
    }
    return true;
}

bool PackSceneBundle(const std::string& dataFolder, const SceneBundleSource& bundle, std::string& error)
{
    std::vector<std::string> files;
    for (const std::string& scene : bundle.scenes)
    {
        files.push_back(SceneBundleLevelFile(scene));
        files.push_back(SharedAssetsFile(scene));
    }
    ArchiveWriter archive;
    archive.BeginBlocks(kCompressionLz4, kBundleBlockSize);
    for (const std::string& file : files)
    {
        std::ifstream in(dataFolder + "/" + file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.is_open() || (!in.good() && !in.eof()))
        {
            error = "cannot read " + dataFolder + "/" + file;
            return false;
        }
        archive.AddFile(file, bytes.data(), bytes.size(), kArchiveNodeIsSerializedFile);
    }
    std::string record = "# The bundle " + bundle.name + ", written from " + bundle.source + "\nname = " + bundle.name + "\n";
    for (const std::string& scene : bundle.scenes)
        record += "scene = " + SceneBundleScenePath(scene) + "\n";
    // The record is named after the first scene, so the list must not be empty;
    // ReadSceneBundleSource refuses a source without scenes.
    archive.AddFile(SceneBundleLevelFile(bundle.scenes.front()) + kBundleRecordSuffix, record.data(), record.size());
    std::error_code failure;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed WriteFile.
    fs::create_directories(dataFolder + "/Bundles", failure);
    if (!archive.WriteFile(dataFolder + "/Bundles/" + bundle.name + ".bundle", ArchiveWriteOptions{}, error))
        return false;
    // Removed only once the archive is written, so a failed pack leaves the files where they were.
    // A file that cannot be removed does not fail the bundle.
    for (const std::string& file : files)
        fs::remove(dataFolder + "/" + file, failure);
    return true;
}
