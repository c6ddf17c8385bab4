#include "Tools/ContentBuilder/PlayerDataFolder.h"
#include "Tools/ContentBuilder/LaunchImagePainter.h"
#include "Tools/ContentBuilder/MetalProgramTable.h"
#include "Tools/ContentBuilder/SceneBundleContent.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include "Platform/AudioKit/AudioKitEncoder.h"
#include "Platform/MetalKit/MTKShaderTableFile.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/BaseClasses/FieldlessManagers.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Utilities/EngineVersion.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Networking/NetworkingModule.h"
#include "Runtime/Connect/CloudServiceSettings.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Foundation/Logging/LogMode.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ZiviDozavadod.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/CollisionMeshBaking.h"
#include "Tools/ContentBuilder/ResourcesContent.h"
#include "Tools/ContentBuilder/BundleSettings.h"
#include "Tools/ContentBuilder/SerializedFileWriter.h"
#include "Tools/ContentBuilder/LayeredTextureImport.h"
#include "Tools/ContentBuilder/TextureGalleryMaterials.h"
#include "Tools/ContentBuilder/VideoScreenMaterial.h"
#include "Tools/ContentBuilder/RenderTextureContent.h"
#include "Tools/ContentBuilder/TextureImport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GUILayer/GUILayer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/TextRendering/Font.h"
#include "Tools/ContentBuilder/BuiltinFont.h"
#include "Tools/ContentBuilder/BuiltinSkin.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"
#include "Tools/ContentBuilder/HexTileSprites.h"
#include "Tools/ContentBuilder/LevelParameterContent.h"
#include "Tools/ContentBuilder/LevelTextContent.h"
#include "Tools/ContentBuilder/LocalisationContent.h"
#include "Tools/ContentBuilder/MixerContent.h"
#include "Tools/ContentBuilder/EncodedGameSounds.h"
#include "Tools/ContentBuilder/KeptGlslEs100Forms.h"
#include "Tools/ContentBuilder/ContentSprites.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"
#include "Tools/ContentBuilder/ScriptObjects.h"
#include "Runtime/Sprites/SpriteMask.h"
#include "Runtime/Sprites/SpriteRenderer.h"
// kPlayerAssemblies: the managed assemblies the player's program holds beside the core library, in build order; the
// scripting manager opens these at start-up.
#include "PlayerAssemblies.gen.h"

// The built-in shaders come first (written into the built-in resources under kBuiltinShaderIdentifiers);
// the others go into the managers' file.
const char* const kBundleShaderFiles[] = {"Internal-ErrorShader.json", "Internal-Clear.json", "Font.json", "Sprites-Default.json",
                                          "Tests-KeywordColor.json", "Sprites-Mask.json", "UI-Default.json", "UI-DefaultETC1.json",
                                          "Lit-Simple.json", "Skybox-6Sided.json", "Skybox-Gradient.json",
                                          "Internal-GUITexture.json", "Internal-GUIRoundedRect.json",
                                          "Internal-GUITextureClip.json", "Internal-GUITextureClipText.json",
                                          "BlitCopy.json", "BlitCopyDepth.json", "CubeBlend.json", "CubeCopy.json", "CubeBlur.json",
                                          "Tests-TextureGallery2D.json", "Tests-TextureGalleryCube.json",
                                          "Tests-TextureGalleryArray.json", "Tests-TextureGallery3D.json", "Tests-TextureGalleryCubeArray.json",
                                          "Internal-DeferredShading.json", "Internal-StencilWrite.json",
                                          "Internal-Halo.json", "Internal-Flare.json", "Internal-DeferredReflections.json",
                                          "Internal-DepthNormals.json", "Internal-CombineDepthNormals.json", "Internal-LightPrePass.json",
                                          "Internal-MotionVectors.json", "Internal-ScreenSpaceShadows.json", "Unlit-Color.json",
                                          "GIDebug-TextureUV.json", "GIDebug-UV1sAsPositions.json",
                                          "Internal-VRDistortion.json"};
const int kBundleShaderFileCount = 39;

namespace
{
constexpr uint32_t kFormatVersion = 17;
// The error shader, the clear shader and the font shader ("Font.shader").
constexpr int64_t kBuiltinShaderIdentifiers[] = {17, 68, 10101};
constexpr size_t kBuiltinShaderCount = sizeof(kBuiltinShaderIdentifiers) / sizeof(kBuiltinShaderIdentifiers[0]);
constexpr size_t kFontShader = 2;
constexpr size_t kSpritesDefaultShader = 3;
constexpr size_t kSpritesMaskShader = 5;
// The six-sided sky's faces and their colours (the lit scene's process test samples them).
struct SkyboxFace
{
    const char* property;
    ColorRGBAf color;
};
const SkyboxFace kSkyboxFaces[6] = {{"_FrontColor", ColorRGBAf(0.2f, 0.4f, 0.8f, 1.0f)}, {"_BackColor", ColorRGBAf(0.8f, 0.4f, 0.2f, 1.0f)},
                                    {"_LeftColor", ColorRGBAf(0.2f, 0.7f, 0.3f, 1.0f)},  {"_RightColor", ColorRGBAf(0.7f, 0.2f, 0.6f, 1.0f)},
                                    {"_UpColor", ColorRGBAf(0.9f, 0.9f, 0.5f, 1.0f)},    {"_DownColor", ColorRGBAf(0.25f, 0.2f, 0.5f, 1.0f)}};
constexpr size_t kLitShader = 8;
constexpr size_t kSixSidedSkyboxShader = 9;
constexpr size_t kGradientSkyboxShader = 10;
// Where a shader file stands in the bundle's list (found by name: the list grows in the middle as shaders join).
size_t BundleShaderIndex(const char* file)
{
    for (int i = 0; i < kBundleShaderFileCount; ++i)
        if (strcmp(kBundleShaderFiles[i], file) == 0)
            return size_t(i);
    return size_t(kBundleShaderFileCount);
}
// The built-in "Arial.ttf" objects, by class (the resource manager's table).
constexpr int64_t kBuiltinFontMaterial = 10100;
constexpr int64_t kBuiltinFont = 10102;
constexpr int64_t kBuiltinFontTexture = 10103;
// The light-volume meshes "icosphere.fbx", "icosahedron.fbx" and "pyramid.fbx".
constexpr int64_t kBuiltinFineLightSphere = 10211;
constexpr int64_t kBuiltinCoarseLightSphere = 10212;
constexpr int64_t kBuiltinLightPyramid = 10213;
// "Cube.fbx", the deferred reflection probes' box.
constexpr int64_t kBuiltinCube = 10202;
constexpr int64_t kBuiltinQuad = 10210;

// The bundle's shaders, built from the content folder, and the objects that carry them while the set is
// written (each also read back, so materials can be built from it).
struct BundleShaders
{
    std::vector<ShaderAssetData*> assets;
    std::vector<Shader*> carriers;
    std::vector<TypeTree*> trees;
    Material* spriteMaterial = nullptr;
    // The first scene's quads: blue, green, and white at half opacity.
    Material* quadMaterials[3] = {nullptr, nullptr, nullptr};
    // The white texture the materials sample, so their colour is their tint.
    Texture2D* whiteTexture = nullptr;
    // The board's tiles: the sprite shader untinted, the hex texture drawn in code and its sprite.
    Material* spritesDefaultMaterial = nullptr;
    Texture2D* hexTexture = nullptr;
    Sprite* hexSprite = nullptr;
    // The board's mask: the mask shader's material, the round image and its sprite.
    Material* maskMaterial = nullptr;
    Texture2D* roundTexture = nullptr;
    Sprite* roundSprite = nullptr;
    Texture2D* tileTexture = nullptr;
    // Lit surfaces (grey and orange, and white lit by light probes) and the skies of lit scenes (six faces of their
    // own colours; a gradient).
    Material* litMaterials[4] = {nullptr, nullptr, nullptr, nullptr};
    Material* skyboxMaterials[2] = {nullptr, nullptr};
    // The built-in default font, its texture and material (into the built-in resources).
    BuiltinFontObjects font;
    bool ownRegistries = false;

    ~BundleShaders()
    {
        font.Delete();
        for (Object* object : {static_cast<Object*>(roundSprite), static_cast<Object*>(roundTexture), static_cast<Object*>(maskMaterial)})
            if (object != nullptr)
                DeleteObjectNow(object);
        if (hexSprite != nullptr)
            DeleteObjectNow(hexSprite);
        if (hexTexture != nullptr)
            DeleteObjectNow(hexTexture);
        if (spritesDefaultMaterial != nullptr)
            DeleteObjectNow(spritesDefaultMaterial);
        if (whiteTexture != nullptr)
            DeleteObjectNow(whiteTexture);
        if (tileTexture != nullptr)
            DeleteObjectNow(tileTexture);
        if (spriteMaterial != nullptr)
            DeleteObjectNow(spriteMaterial);
        for (Material* material : quadMaterials)
            if (material != nullptr)
                DeleteObjectNow(material);
        for (Material* material : {litMaterials[0], litMaterials[1], litMaterials[2], litMaterials[3], skyboxMaterials[0], skyboxMaterials[1]})
            if (material != nullptr)
                DeleteObjectNow(material);
        for (Shader* carrier : carriers)
            DeleteObjectNow(carrier);
        for (ShaderAssetData* asset : assets)
            delete asset;
        for (TypeTree* tree : trees)
            delete tree;
        if (ownRegistries)
        {
            ShaderPropertyNames::Cleanup();
            ShaderTagNames::Cleanup();
            ShaderKeywordNames::Cleanup();
        }
    }

    bool Build(const char* contentFolder)
    {
        ownRegistries = !ShaderPropertyNames::IsInitialized();
        if (ownRegistries)
        {
            ShaderKeywordNames::Initialize();
            ShaderTagNames::Initialize();
            ShaderPropertyNames::Initialize();
        }
        for (int i = 0; i < kBundleShaderFileCount; ++i)
        {
            const std::string path = std::string(contentFolder) + "/Shaders/" + kBundleShaderFiles[i];
            ShaderAssetData* asset = new ShaderAssetData();
            assets.push_back(asset);
            std::string error;
            if (!BuildShaderAssetFromFile(path, *asset, error))
            {
                fprintf(stderr, "shader %s: %s\n", path.c_str(), error.c_str());
                return false;
            }
            // An OpenGL ES 2 device draws these variants with the nearest variant that has a form.
            for (const std::string& note : asset->es2Notes)
                printf("shader %s: %s\n", kBundleShaderFiles[i], note.c_str());
        }
        StoreKeptGlslEs100Forms();
        std::string metalError;
        if (!AddMetalPrograms(assets, metalError))
        {
            fprintf(stderr, "%s\n", metalError.c_str());
            return false;
        }
        for (ShaderAssetData* asset : assets)
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            if (!asset->Write(bytes))
                return false;
            Shader* carrier = static_cast<Shader*>(Object::Produce(Shader::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
            MemoryCacheReader cache(bytes);
            ReadObjectFromCache(*carrier, cache, 0, bytes.size(), 0, kMemBaseObject);
            carrier->PostLoadThreaded();
            carrier->PostLoad(0);
            carriers.push_back(carrier);
            trees.push_back(new TypeTree());
        }
        std::string fontError;
        if (!MakeBuiltinFont(kBuiltinFontFile, *carriers[kFontShader], font, fontError))
        {
            fprintf(stderr, "built-in font: %s\n", fontError.c_str());
            return false;
        }
        whiteTexture = MakeWhiteTexture("White", 4);
        tileTexture = MakeWhiteTexture("Tile", 2);
        if (whiteTexture == nullptr || tileTexture == nullptr)
            return false;
        // The tiles' sprite material: the sprite shader tinted orange, over a texture of its own.
        spriteMaterial = Material::NewForShader(carriers[kSpritesDefaultShader]);
        spriteMaterial->SetObjectName("Sprites-Tile");
        spriteMaterial->AssignColor(ShaderPropertyIdForName("_Color"), ColorRGBAf(1.0f, 0.6f, 0.2f, 1.0f));
        spriteMaterial->AssignTexture(ShaderPropertyIdForName("_MainTex"), tileTexture);
        const char* const names[3] = {"Sprites-Blue", "Sprites-Green", "Sprites-HalfWhite"};
        const ColorRGBAf colors[3] = {ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f), ColorRGBAf(0.2f, 0.8f, 0.3f, 1.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 0.5f)};
        for (int i = 0; i < 3; ++i)
        {
            quadMaterials[i] = Material::NewForShader(carriers[kSpritesDefaultShader]);
            quadMaterials[i]->SetObjectName(names[i]);
            quadMaterials[i]->AssignColor(ShaderPropertyIdForName("_Color"), colors[i]);
            quadMaterials[i]->AssignTexture(ShaderPropertyIdForName("_MainTex"), whiteTexture);
        }
        MakeLitMaterials();
        spritesDefaultMaterial = Material::NewForShader(carriers[kSpritesDefaultShader]);
        spritesDefaultMaterial->SetObjectName("Sprites-Default");
        spritesDefaultMaterial->AssignTexture(ShaderPropertyIdForName("_MainTex"), whiteTexture);
        hexTexture = PaintHexTileTexture("HexTile");
        hexSprite = MakeHexTileSprite(*hexTexture, "HexTile");
        maskMaterial = Material::NewForShader(carriers[kSpritesMaskShader]);
        maskMaterial->SetObjectName("Sprites-Mask");
        roundTexture = PaintRoundMaskTexture("Round");
        // The mask only writes the stencil where its disc is opaque: a mesh that follows the disc spares
        // the corners the cutoff would discard.
        roundSprite = MakeHexTileSprite(*roundTexture, "Round", 0.0f, kSpriteMeshTypeTight);
        return hexSprite->GetRenderData().texture.GetInstanceID() == hexTexture->GetInstanceID() &&
               roundSprite->GetRenderData().texture.GetInstanceID() == roundTexture->GetInstanceID();
    }

    void MakeLitMaterials()
    {
        // The red one is the GI scene's wall, whose bounce tints the floor beside it.
        const char* const litNames[4] = {"Lit-Grey", "Lit-Orange", "Lit-ProbeWhite", "Lit-Red"};
        const ColorRGBAf litColors[4] = {ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f), ColorRGBAf(0.9f, 0.5f, 0.2f, 1.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f),
                                         ColorRGBAf(0.9f, 0.1f, 0.1f, 1.0f)};
        for (int i = 0; i < 4; ++i)
        {
            litMaterials[i] = Material::NewForShader(carriers[kLitShader]);
            litMaterials[i]->SetObjectName(litNames[i]);
            litMaterials[i]->AssignColor(ShaderPropertyIdForName("_Color"), litColors[i]);
        }
        // Lit by the light probes alone (the lit scene's probe-lit sphere).
        litMaterials[2]->EnableKeyword("PROBE_LIT");
        skyboxMaterials[0] = Material::NewForShader(carriers[kSixSidedSkyboxShader]);
        skyboxMaterials[0]->SetObjectName("Skybox-Faces");
        for (const SkyboxFace& face : kSkyboxFaces)
            skyboxMaterials[0]->AssignColor(ShaderPropertyIdForName(face.property), face.color);
        skyboxMaterials[1] = Material::NewForShader(carriers[kGradientSkyboxShader]);
        skyboxMaterials[1]->SetObjectName("Skybox-Gradient");
    }

    // A readable, point-sampled, clamped white texture of size x size texels.
    static Texture2D* MakeWhiteTexture(const char* name, int size)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        if (!texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, -1, 0))
        {
            DeleteObjectNow(texture);
            return nullptr;
        }
        dynamic_array<ColorRGBA32> white(size_t(size * size), ColorRGBA32(255, 255, 255, 255), kMemTempAlloc);
        texture->SetPixels32(0, white.data(), size * size);
        texture->SetObjectName(name);
        GLTextureSettings& settings = texture->GetSettingsForWrite();
        settings.m_FilterMode = 0;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        return texture;
    }
};


// The application's information property list as the shell reads it: key = value lines, lists in
// brackets.
bool WriteInfoPlist(const core::string& path)
{
    FILE* plist = fopen(path.c_str(), "w");
    if (plist == nullptr)
    {
        fprintf(stderr, "could not write %s\n", path.c_str());
        return false;
    }
    fputs("# The application's information property list (key = value; lists in brackets).\n"
          "CFBundleShortVersionString = 1.0\n"
          "CFBundleVersion = 1\n"
          "UIStatusBarHidden = true\n"
          "UISupportedInterfaceOrientations = [UIInterfaceOrientationPortrait, UIInterfaceOrientationPortraitUpsideDown]\n",
          plist);
    const bool written = fclose(plist) == 0;
    if (!written)
        fprintf(stderr, "could not write %s\n", path.c_str());
    return written;
}

// A game object with a Transform under the parent (none: a root), kept in made and in the level.
Transform* AddSceneObject(BuildSetWriter& writer, dynamic_array<Object*>& made, const char* name, Transform* parent)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(GameObject::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    Transform* transform = static_cast<Transform*>(Object::Produce(Transform::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    gameObject->AttachComponentQuiet(transform);
    gameObject->SetObjectName(name);
    if (parent != nullptr)
        transform->SetParent(parent);
    gameObject->SetActive(true);
    made.push_back(gameObject);
    made.push_back(transform);
    writer.Add(BuildSetWriter::LevelFileName(0), *gameObject);
    writer.Add(BuildSetWriter::LevelFileName(0), *transform);
    return transform;
}

// Game objects first: a Transform is never deleted before its game object.
void DeleteMadeObjects(dynamic_array<Object*>& made)
{
    // The first pass forgets what it deleted: the second must not ask a freed object its class.
    for (size_t i = made.size(); i-- > 0;)
        if (made[i]->Is<GameObject>())
        {
            DeleteObjectNow(made[i]);
            made[i] = nullptr;
        }
    for (size_t i = made.size(); i-- > 0;)
        if (made[i] != nullptr)
            DeleteObjectNow(made[i]);
    made.clear();
}

template<class T>
T* AddComponentTo(BuildSetWriter& writer, dynamic_array<Object*>& made, Transform& transform)
{
    T* component = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    transform.GetGameObject()->AttachComponentQuiet(component);
    made.push_back(component);
    writer.Add(BuildSetWriter::LevelFileName(0), *component);
    return component;
}

// The game's synthesised sounds in the bundle's resource file "sharedassets0.resource" (PCM16 WAV decoded on load,
// the music as Ogg Vorbis streamed as it plays), each behind an AudioClip of the shared assets that content files
// name "Sounds/<name>".
bool AddContentSounds(BuildSetWriter& writer, dynamic_array<Object*>& made, ContentObjects& objects, const core::string& data)
{
    const char* const resourceName = "sharedassets0.resource";
    const std::string resourcePath = std::string(data.c_str()) + "/" + resourceName;
    FILE* resource = fopen(resourcePath.c_str(), "wb");
    if (resource == nullptr)
    {
        fprintf(stderr, "could not write %s\n", resourcePath.c_str());
        return false;
    }
    uint64_t offset = 0;
    bool written = true;
    for (const EncodedSound& sound : EncodeGameSounds())
    {
        const std::vector<unsigned char>& bytes = sound.bytes;
        written = written && !bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), resource) == bytes.size();
        AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        made.push_back(clip);
        clip->SetObjectName(sound.name.c_str());
        const size_t frames = static_cast<size_t>(sound.frames);
        clip->SetFacts(sound.sampleRate, sound.channels, 16, static_cast<float>(frames) / static_cast<float>(sound.sampleRate));
        clip->SetLoadType(sound.streamed ? kStreaming : kDecompressOnLoad);
        // Vorbis is the clip's compression format 1; PCM is 0.
        clip->SetCompressionFormat(sound.streamed ? 1 : 0);
        // The streamed music opens in the background: its channel waits for the open instead of the frame.
        clip->SetLoadInBackground(sound.streamed);
        StreamedResource range;
        range.m_Source = resourceName;
        range.m_Offset = offset;
        range.m_Size = bytes.size();
        clip->SetResource(range);
        offset += bytes.size();
        writer.Add(BuildSetWriter::SharedAssetsFileName(0), *clip);
        objects.Add(std::string("Sounds/") + sound.name, *clip);
    }
    written = fclose(resource) == 0 && written;
    if (!written)
    {
        fprintf(stderr, "could not write %s\n", resourcePath.c_str());
        return false;
    }
    return true;
}

// The first scene's main camera carries a source that plays the click once on awake (a scene without a camera gets
// an object of its own), so the scene keeps its objects.
bool AddClickSource(BuildSetWriter& writer, dynamic_array<Object*>& made, const ContentObjects& objects, const std::string& scenePath)
{
    AudioClip* click = static_cast<AudioClip*>(objects.Find("Sounds/Click"));
    if (click == nullptr)
        return false;
    GameObject* camera = static_cast<GameObject*>(objects.Find(scenePath + "#mainCamera"));
    Transform* speaker = camera != nullptr ? static_cast<Transform*>(camera->GetTransformComponent()) : AddSceneObject(writer, made, "Click Sound", nullptr);
    AudioSource* source = AddComponentTo<AudioSource>(writer, made, *speaker);
    source->SetClip(click);
    source->SetPlayOnAwake(true);
    // The game's effects play on the mixer's effects group when the content has one.
    Object* effects = objects.Find("Audio/Game#Effects");
    if (effects != nullptr && effects->Is<AudioMixerGroup>())
        source->SetOutputMixerGroup(static_cast<AudioMixerGroup*>(effects));
    return true;
}

// The test scene's board: kBoardRows rows of kBoardColumns sprite renderers over the upper half of the main
// camera's view, drawn after its quads (sorting order 5), odd rows shifted by half a tile, each tinted in turn
// orange, blue, green and white, odd columns flipped in x, and a round sprite mask over one tile; the tiles of
// BoardTileMaskInteraction show only inside or only outside it. With content they hang under the first scene's object
// "testBoard" when its text source has one (the process tests' scene, Content/Tests/Board.scene; the game's scene has
// none); without content, a bare board and light are made here.
bool AddFirstScene(BuildSetWriter& writer, dynamic_array<Object*>& made, BundleShaders* shaders, const ContentObjects& objects,
                   const std::string& scenePath)
{
    Transform* board = nullptr;
    if (shaders != nullptr)
    {
        Object* testBoard = objects.Find(scenePath + "#testBoard");
        if (testBoard == nullptr || !testBoard->Is<GameObject>())
            return true;
        board = static_cast<Transform*>(static_cast<GameObject*>(testBoard)->GetTransformComponent());
    }
    else
    {
        board = AddSceneObject(writer, made, "Board", nullptr);
        board->SetLocalTRS(Vector3f(kBoardOrigin[0], kBoardOrigin[1], 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    }
    for (int row = 0; row < kBoardRows; ++row)
        for (int column = 0; column < kBoardColumns; ++column)
        {
            const int index = row * kBoardColumns + column;
            const std::string name = "Tile " + std::to_string(index);
            Transform* tile = AddSceneObject(writer, made, name.c_str(), board);
            float x, y;
            BoardTilePosition(row, column, x, y);
            tile->SetLocalTRS(Vector3f(x - kBoardOrigin[0], y - kBoardOrigin[1], 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                              Vector3f(1.0f, 1.0f, 1.0f));
            if (shaders == nullptr)
                continue;
            SpriteRenderer* renderer = AddComponentTo<SpriteRenderer>(writer, made, *tile);
            renderer->SetMaterialCount(1);
            renderer->SetMaterialInstanceID(0, shaders->spritesDefaultMaterial->GetInstanceID());
            renderer->SetSortingOrder(5);
            renderer->SetSprite(shaders->hexSprite->GetInstanceID());
            renderer->SetColor(BoardTileColor(index));
            renderer->SetFlipX(column % 2 == 1);
            renderer->SetMaskInteraction(BoardTileMaskInteraction(index));
        }
    if (shaders == nullptr)
    {
        AddSceneObject(writer, made, "Light", nullptr);
        return true;
    }
    float x, y;
    BoardTilePosition(kBoardMaskTile / kBoardColumns, kBoardMaskTile % kBoardColumns, x, y);
    Transform* maskObject = AddSceneObject(writer, made, "Board Mask", board);
    maskObject->SetLocalTRS(Vector3f(x - kBoardOrigin[0], y - kBoardOrigin[1], 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                            Vector3f(kBoardMaskScale, kBoardMaskScale, 1.0f));
    SpriteMask* mask = AddComponentTo<SpriteMask>(writer, made, *maskObject);
    mask->SetMaterialCount(1);
    mask->SetMaterialInstanceID(0, shaders->maskMaterial->GetInstanceID());
    mask->SetSprite(shaders->roundSprite->GetInstanceID());
    return true;
}

// The content's text sources, after the textures they may name: the sprites, the languages (text tables and their
// parameters), the script assets (palettes, connection patterns), the prefabs (all into the shared assets, listed by its preload data), then the first scene's objects.
bool AddContentSources(BuildSetWriter& writer, dynamic_array<Object*>& made, BundleShaders& shaders, ContentObjects& objects,
                       PreloadData& shared, const std::string& content, const std::vector<std::string>& scenePaths)
{
    const std::string& scenePath = scenePaths.front();
    objects.Add("Sprites/HexTile", *shaders.hexSprite);
    objects.Add("Sprites/Round", *shaders.roundSprite);
    objects.Add("Materials/Sprites-Default", *shaders.spritesDefaultMaterial);
    objects.Add("Materials/Sprites-Mask", *shaders.maskMaterial);
    objects.Add("Materials/Sprites-Tile", *shaders.spriteMaterial);
    const char* const quadMaterials[3] = {"Materials/Sprites-Blue", "Materials/Sprites-Green", "Materials/Sprites-HalfWhite"};
    for (int i = 0; i < 3; ++i)
        objects.Add(quadMaterials[i], *shaders.quadMaterials[i]);
    objects.Add("Materials/Lit-Grey", *shaders.litMaterials[0]);
    objects.Add("Materials/Lit-Orange", *shaders.litMaterials[1]);
    objects.Add("Materials/Lit-ProbeWhite", *shaders.litMaterials[2]);
    objects.Add("Materials/Lit-Red", *shaders.litMaterials[3]);
    objects.Add("Materials/Skybox-Faces", *shaders.skyboxMaterials[0]);
    objects.Add("Materials/Skybox-Gradient", *shaders.skyboxMaterials[1]);
    // Lit scenes' cube and plane, with normals, in the shared assets.
    const char* const litMeshNames[3] = {"Meshes/Cube", "Meshes/Plane", "Meshes/Sphere"};
    void (*const litMeshBuilders[3])(Mesh&) = {&BuildCube, &BuildLitPlane, &BuildSphere};
    for (int i = 0; i < 3; ++i)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        litMeshBuilders[i](*mesh);
        made.push_back(mesh);
        writer.Add(BuildSetWriter::SharedAssetsFileName(0), *mesh);
        shared.m_Assets.push_back(PPtr<Object>(mesh));
        objects.Add(litMeshNames[i], *mesh);
    }
    // The same cube and plane with realtime-lightmap UVs, for scenes with realtime GI.
    const char* const lightmappedNames[2] = {"Meshes/LightmappedCube", "Meshes/LightmappedPlane"};
    for (int i = 0; i < 2; ++i)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        litMeshBuilders[i](*mesh);
        AddQuadLightmapUVs(*mesh);
        made.push_back(mesh);
        writer.Add(BuildSetWriter::SharedAssetsFileName(0), *mesh);
        shared.m_Assets.push_back(PPtr<Object>(mesh));
        objects.Add(lightmappedNames[i], *mesh);
    }
    // The scene's quads draw this mesh, stored with the scene.
    Mesh* quad = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    BuildSpriteQuad(*quad);
    made.push_back(quad);
    writer.Add(BuildSetWriter::LevelFileName(0), *quad);
    objects.Add("Meshes/SpriteQuad", *quad);
    // The built-in "Arial" is written into the built-in resources; the content's references reach it there.
    objects.Add("Fonts/Arial", *shaders.font.font);
    writer.AddExternal("library/velmo default resources", *shaders.font.font, kBuiltinFont);
    ObjectTreeTarget assets{writer, BuildSetWriter::SharedAssetsFileName(0), &shared, made, objects};
    if (!AddContentSprites(content, assets) || !AddLocalisationContent(content, assets) || !BuildObjectTreeFolder(content, "Palettes", "asset", assets) ||
        !BuildObjectTreeFolder(content, "Board", "asset", assets) || !BuildObjectTreeFolder(content, "Prefabs", "prefab", assets))
        return false;
    // The reminders' schedule settings.
    if (!BuildObjectTreeFolder(content, "Notifications", "asset", assets))
        return false;
    // The game's general numbers (Game.GeneralParameters).
    if (!BuildObjectTreeFolder(content, "Settings", "asset", assets))
        return false;
    // Each scene into its own level file, in build-settings order.
    for (size_t index = 0; index < scenePaths.size(); ++index)
    {
        ObjectTreeTarget scene{writer, BuildSetWriter::LevelFileName(static_cast<int>(index)), nullptr, made, objects};
        if (!BuildObjectTreeFile(content, scenePaths[index] + ".scene", scene))
            return false;
    }
    if (objects.Find(scenePath) == nullptr)
    {
        fprintf(stderr, "%s/%s.scene:1: the first scene has no objects\n", content.c_str(), scenePath.c_str());
        return false;
    }
    return true;
}

bool WriteBuiltinResources(const core::string& data, BundleShaders* shaders);

// Every global manager whose class this build has, in its slot (object slot + 1), the PreloadData
// of "globalgamemanagers.assets" and the first scene's files, written as one set.
bool WriteBuildSet(const core::string& data, const char* contentFolder, const char* texturesFolder, BundleShaders* shaders,
                   const std::vector<std::string>& scenePaths, const std::vector<SceneBundleSource>& sceneBundles)
{
    const std::string& scenePath = scenePaths.front();
    BuildSetWriter writer(kFormatVersion, false, true);
    dynamic_array<Object*> made(kMemTempAlloc);
    MonoManager* scripting = nullptr;
    ResourceManager* resources = nullptr;
    GraphicsSettings* graphics = nullptr;
    QualitySettings* quality = nullptr;
    BuildSettings* buildSettings = nullptr;
    PlayerSettings* playerSettings = nullptr;
    const GameManagerTable& table = GameManagerTableAddress();
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        if (table.types[slot] == nullptr)
            continue;
        Object* manager = Object::Produce(table.types[slot], 0, kMemDefault, ObjectCreationMode::Register);
        if (manager == nullptr)
            continue;
        made.push_back(manager);
        if (slot == kBuildSettingsSlot)
        {
            BuildSettings* settings = static_cast<BuildSettings*>(manager);
            buildSettings = settings;
            // A scene's name is its source's file name: the loads by name find it.
            for (const std::string& path : scenePaths)
                settings->scenes.push_back(core::string(("Assets/Scenes/" + path.substr(path.rfind('/') + 1) + ".velmo").c_str()));
            settings->m_Version = EngineVersionText();
            // OpenGL ES 3, which the content shaders are written for, then OpenGL ES 2.
            settings->m_GraphicsAPIs.push_back(11);
            settings->m_GraphicsAPIs.push_back(8);
        }
        if (slot == kScriptMapperSlot && shaders != nullptr && manager->GetTypeRecord() == ScriptMapper::GetTypeRecordStatic())
        {
            ScriptMapper* mapper = static_cast<ScriptMapper*>(manager);
            for (size_t i = kBuiltinShaderCount; i < shaders->carriers.size(); ++i)
                mapper->GetShaders().Add(shaders->carriers[i], shaders->assets[i]->name.c_str());
        }
        if (slot == kMonoManagerSlot && manager->Is<MonoManager>())
        {
            dynamic_array<core::string> assemblies(kMemTempAlloc);
            for (const char* name : kPlayerAssemblies)
                assemblies.push_back(core::string(name));
            static_cast<MonoManager*>(manager)->SetAssemblyNames(assemblies);
            scripting = static_cast<MonoManager*>(manager);
        }
        if (manager->Is<PlayerSettings>())
        {
            playerSettings = static_cast<PlayerSettings*>(manager);
            // The game's info lines are its running commentary: a managed stack trace under each buried them (the
            // player's --log-stacks asks for them again). Warnings, errors and exceptions keep theirs.
            if (playerSettings->m_StackTraceTypes.size() > static_cast<size_t>(LogType_Log))
                playerSettings->m_StackTraceTypes[LogType_Log] = kStackTraceNone;
        }
        if (slot == kResourceManagerSlot && manager->Is<ResourceManager>())
            resources = static_cast<ResourceManager*>(manager);
        if (slot == kGraphicsSettingsSlot && manager->Is<GraphicsSettings>())
            graphics = static_cast<GraphicsSettings*>(manager);
        if (slot == kQualitySettingsSlot && manager->Is<QualitySettings>())
            quality = static_cast<QualitySettings*>(manager);
        writer.AddManager(slot, *manager);
    }
    // The first scene's settings file, read before anything is written: the managers are stored at the end.
    BundleSettings bundleSettings;
    if (contentFolder != nullptr)
    {
        std::string error;
        if (!ReadBundleSettings(std::string(contentFolder) + "/" + scenePath + ".settings", bundleSettings, error))
        {
            fprintf(stderr, "%s\n", error.c_str());
            DeleteMadeObjects(made);
            return false;
        }
        ApplyBundleSettings(bundleSettings, graphics, quality, buildSettings, playerSettings);
    }
    // Deferred cameras shade and reflect with the content's deferred shaders, light pre-pass cameras light with its
    // pre-pass shader, cameras asking for motion vectors draw them with its motion vector shader; lights draw their halos and flares with
    // theirs; depth-normals textures draw with the content's depth-normals shader; forward cameras collect the main
    // light's cascaded shadows into the screen with its screen-space shadow shader.
    if (graphics != nullptr && shaders != nullptr)
    {
        const std::pair<BuiltinShaderType, const char*> builtins[] = {{kBuiltinShaderDeferredShading, "Internal-DeferredShading.json"},
                                                                       {kBuiltinShaderLightHalo, "Internal-Halo.json"},
                                                                       {kBuiltinShaderLensFlare, "Internal-Flare.json"},
                                                                       {kBuiltinShaderDeferredReflections, "Internal-DeferredReflections.json"},
                                                                       {kBuiltinShaderDepthNormals, "Internal-DepthNormals.json"},
                                                                       {kBuiltinShaderLegacyDeferred, "Internal-LightPrePass.json"},
                                                                       {kBuiltinShaderMotionVectors, "Internal-MotionVectors.json"},
                                                                       {kBuiltinShaderScreenSpaceShadows, "Internal-ScreenSpaceShadows.json"}};
        for (const auto& [type, file] : builtins)
        {
            const size_t index = BundleShaderIndex(file);
            if (index < shaders->carriers.size())
                graphics->GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>(shaders->carriers[index]);
        }
    }
    PreloadData* preload = static_cast<PreloadData*>(Object::Produce(PreloadData::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
    made.push_back(preload);
    writer.AddPreloadData("globalgamemanagers.assets", *preload);
    // With the managed runtime running (velmo-build-data), script objects get instances and their fields are stored;
    // the scope ends before the objects are deleted.
    std::optional<ScriptContentScope> scripts;
    if (shaders != nullptr)
        scripts.emplace(scripting);
    const auto fail = [&] {
        scripts.reset();
        DeleteMadeObjects(made);
        return false;
    };
    ContentObjects objects;
    // The shared assets' own preload data is their object 1, placed before anything else takes that identifier.
    PreloadData* shared = nullptr;
    if (contentFolder != nullptr && shaders != nullptr)
    {
        shared = static_cast<PreloadData*>(Object::Produce(PreloadData::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        made.push_back(shared);
        writer.AddPreloadData(BuildSetWriter::SharedAssetsFileName(0), *shared);
    }
    // The game's textures, then those of each scene folder's own "Textures" folder (the tests' gallery).
    std::vector<std::string> textureFolders;
    if (texturesFolder != nullptr)
        textureFolders.push_back(texturesFolder);
    if (contentFolder != nullptr)
        for (const std::string& scene : scenePaths)
        {
            const size_t slash = scene.find_last_of('/');
            const std::string folder = std::string(contentFolder) + "/" + (slash == std::string::npos ? std::string() : scene.substr(0, slash + 1)) + "Textures";
            if (slash != std::string::npos && std::find(textureFolders.begin(), textureFolders.end(), folder) == textureFolders.end())
                textureFolders.push_back(folder);
        }
    for (const std::string& folder : textureFolders)
        for (const std::string& source : ListTextureSources(folder))
        {
            std::string error;
            Texture* texture = ImportTextureSource(source, error);
            if (texture == nullptr)
            {
                fprintf(stderr, "%s\n", error.c_str());
                return fail();
            }
            made.push_back(texture);
            writer.Add(BuildSetWriter::SharedAssetsFileName(0), *texture);
            preload->m_Assets.push_back(PPtr<Object>(texture));
            objects.Add(std::string("Textures/") + texture->GetObjectName(), *texture);
        }
    // The VR splash picture names one of those textures.
    if (!bundleSettings.vrSplashScreen.empty())
    {
        Object* picture = objects.Find(bundleSettings.vrSplashScreen);
        if (picture == nullptr || !picture->Is<Texture2D>() || playerSettings == nullptr)
        {
            fprintf(stderr, "%s.settings: vrSplashScreen: no 2D texture \"%s\" in the bundle\n", scenePath.c_str(), bundleSettings.vrSplashScreen.c_str());
            return fail();
        }
        playerSettings->GetSplashScreen().m_VirtualRealitySplashScreen.SetInstanceID(picture->GetInstanceID());
    }
    if (shaders != nullptr && shared != nullptr)
    {
        Shader* gallery[kTextureGalleryShaderCount];
        for (int i = 0; i < kTextureGalleryShaderCount; ++i)
            gallery[i] = shaders->carriers[BundleShaderIndex("Tests-TextureGallery2D.json") + size_t(i)];
        if (!AddTextureGalleryMaterials(writer, BuildSetWriter::SharedAssetsFileName(0), made, *preload, gallery, objects))
            return fail();
        // Only a bundle with the video scene holds its screen.
        if (std::find(scenePaths.begin(), scenePaths.end(), std::string("Tests/Video")) != scenePaths.end())
            AddVideoScreenMaterial(writer, BuildSetWriter::SharedAssetsFileName(0), made, *preload, *gallery[0], objects);
        // Likewise the render-texture and compute scenes' targets and the materials showing them.
        for (const auto& [scene, shown] : {std::pair<const char*, const ShownRenderTexture*>{"Tests/RenderTexture", &kRenderTextureSceneTarget},
                                           {"Tests/Compute", &kComputeSceneTarget}})
            if (std::find(scenePaths.begin(), scenePaths.end(), std::string(scene)) != scenePaths.end())
                AddRenderTextureContent(writer, BuildSetWriter::SharedAssetsFileName(0), made, *preload, *gallery[0], objects, *shown);
    }
    // The sounds and mixers come before the text sources, which may name them.
    if (shared != nullptr && !AddContentSounds(writer, made, objects, data))
        return fail();
    if (shared != nullptr && !BuildContentMixers(contentFolder, writer, BuildSetWriter::SharedAssetsFileName(0), made, objects))
        return fail();
    // The parameter sets before the text sources, whose scenes name them.
    if (contentFolder != nullptr && !AddLevelParameterAssets(writer, made, *preload, contentFolder, shared != nullptr ? &objects : nullptr))
        return fail();
    // The hand-made levels, before the text sources too: a scene's catalogue may name them.
    if (contentFolder != nullptr && !AddLevelTextAssets(writer, made, *preload, contentFolder, shared != nullptr ? &objects : nullptr))
        return fail();
    if (shared != nullptr && !AddContentSources(writer, made, *shaders, objects, *shared, contentFolder, scenePaths))
        return fail();
    // The scene bundles' scenes name the content's assets, so they come after the sources.
    for (const SceneBundleSource& bundle : sceneBundles)
        if (shared == nullptr || !AddSceneBundle(writer, made, objects, contentFolder, bundle))
            return fail();
    // The objects the game loads by path, once the sources that make them are built.
    if (shared != nullptr && resources != nullptr && !AddContentResources(contentFolder, objects, *resources))
        return fail();
    if (!AddFirstScene(writer, made, shaders, objects, scenePath))
        return fail();
    if (shared != nullptr && !AddClickSource(writer, made, objects, scenePath))
        return fail();
    if (shaders != nullptr)
    {
        for (size_t i = kBuiltinShaderCount; i < shaders->carriers.size(); ++i)
            AddShaderAsset(writer, "globalgamemanagers.assets", *shaders->carriers[i], *shaders->trees[i], *shaders->assets[i]);
        writer.Add("globalgamemanagers.assets", *shaders->spriteMaterial);
        // The board's texture, sprite and material, loaded with the managers like the others.
        for (Object* asset : {static_cast<Object*>(shaders->hexTexture), static_cast<Object*>(shaders->hexSprite),
                              static_cast<Object*>(shaders->spritesDefaultMaterial), static_cast<Object*>(shaders->roundTexture),
                              static_cast<Object*>(shaders->roundSprite), static_cast<Object*>(shaders->maskMaterial)})
        {
            writer.Add("globalgamemanagers.assets", *asset);
            preload->m_Assets.push_back(PPtr<Object>(asset));
        }
        // Listed in the preload data, so the materials scenes name are loaded with the managers.
        writer.Add("globalgamemanagers.assets", *shaders->whiteTexture);
        writer.Add("globalgamemanagers.assets", *shaders->tileTexture);
        preload->m_Assets.push_back(PPtr<Object>(shaders->whiteTexture));
        preload->m_Assets.push_back(PPtr<Object>(shaders->tileTexture));
        preload->m_Assets.push_back(PPtr<Object>(shaders->spriteMaterial));
        for (Material* material : shaders->quadMaterials)
        {
            writer.Add("globalgamemanagers.assets", *material);
            preload->m_Assets.push_back(PPtr<Object>(material));
        }
        for (Material* material : {shaders->litMaterials[0], shaders->litMaterials[1], shaders->litMaterials[2], shaders->litMaterials[3], shaders->skyboxMaterials[0],
                                   shaders->skyboxMaterials[1]})
        {
            writer.Add("globalgamemanagers.assets", *material);
            preload->m_Assets.push_back(PPtr<Object>(material));
        }
    }
    for (size_t index = 0; index < scenePaths.size(); ++index)
        writer.AddFile(BuildSetWriter::SharedAssetsFileName(static_cast<int>(index)));
    // Every scene is built by now, so every mesh collider names its mesh.
    if (!BakeMeshColliderMeshes(made))
        return fail();
    bool written = writer.Write(std::string(data.c_str()));
    for (const SceneBundleSource& bundle : sceneBundles)
    {
        std::string error;
        if (written && !PackSceneBundle(data.c_str(), bundle, error))
        {
            fprintf(stderr, "%s: %s\n", bundle.source.c_str(), error.c_str());
            written = false;
        }
    }
    // Each scene's realtime GI data beside its stored path, where the runtime looks for it.
    for (const auto& [path, content] : objects.SceneGI())
        written = written && WriteSceneGIData(SceneGIDataFolder(data.c_str(), path.substr(path.rfind('/') + 1)), content);
    // The built-in resources are written while the scripts' scope is up, so the built-in skin is stored with its
    // fields.
    const bool builtins = written && WriteBuiltinResources(data, shaders);
    scripts.reset();
    DeleteMadeObjects(made);
    if (!written)
        fprintf(stderr, "could not write the data folder %s\n", data.c_str());
    return written && builtins;
}

// The built-in resources (a set of one file, so references between its objects stay inside it): the error shader
// as object 17, the clear shader as 68, the font shader as 10101, and "Arial.ttf": its material 10100, the font 10102
// and its texture 10103.
bool WriteBuiltinResources(const core::string& data, BundleShaders* shaders)
{
    BuildSetWriter resources(kFormatVersion, false, true);
    const std::string file = "velmo default resources";
    resources.AddFile(file);
    if (shaders != nullptr)
    {
        for (size_t i = 0; i < kBuiltinShaderCount; ++i)
            if (AddShaderAsset(resources, file, *shaders->carriers[i], *shaders->trees[i], *shaders->assets[i], kBuiltinShaderIdentifiers[i]) == 0)
                return false;
        resources.Add(file, *shaders->font.material, kBuiltinFontMaterial);
        resources.Add(file, *shaders->font.font, kBuiltinFont);
        resources.Add(file, *shaders->font.texture, kBuiltinFontTexture);
    }
    // The built-in GUI skin, with its pictures and script asset (only where script objects get their fields).
    dynamic_array<Object*> skin(kMemTempAlloc);
    std::string skinError;
    if (shaders != nullptr && !AddBuiltinSkin(resources, file, skin, skinError))
    {
        fprintf(stderr, "the built-in GUI skin: %s\n", skinError.c_str());
        DeleteMadeObjects(skin);
        return false;
    }
    // The deferred lights' volumes, under the identifiers of the built-in resource table.
    dynamic_array<Object*> volumes(kMemTempAlloc);
    const auto volume = [&](int64_t identifier, auto build) {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        build(*mesh);
        volumes.push_back(mesh);
        resources.Add(file, *mesh, identifier);
    };
    volume(kBuiltinFineLightSphere, [](Mesh& mesh) { BuildLightVolumeSphere(mesh, "icosphere", 16, 32); });
    volume(kBuiltinCoarseLightSphere, [](Mesh& mesh) { BuildLightVolumeSphere(mesh, "icosahedron", 6, 12); });
    volume(kBuiltinLightPyramid, [](Mesh& mesh) { BuildLightVolumePyramid(mesh); });
    volume(kBuiltinCube, [](Mesh& mesh) { BuildCube(mesh); });
    // "Quad.fbx": the VR splash's picture quad (a unit square facing the camera, coloured per vertex).
    volume(kBuiltinQuad, [](Mesh& mesh) {
        BuildSpriteQuad(mesh);
        mesh.SetObjectName("Quad");
    });
    const bool written = resources.Write(std::string(data.c_str()));
    DeleteMadeObjects(volumes);
    DeleteMadeObjects(skin);
    return written;
}

// The game's scenes in build-settings order, from contentFolder/<kGameSceneList>: one content path (without ".scene")
// a line, "#" comments and blank lines skipped. A listed scene without a source is left out of the build with a note
// (its load by name then fails as any scene's outside the build settings does); an empty list or a missing first
// scene is an error.
bool ReadSceneList(const std::string& contentFolder, std::vector<std::string>& scenes)
{
    const std::string listPath = contentFolder + "/" + kGameSceneList;
    std::ifstream in(listPath);
    if (!in)
    {
        fprintf(stderr, "%s: the scene list cannot be read\n", listPath.c_str());
        return false;
    }
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++lineNumber;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const std::string path = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
        if (path.find("..") != std::string::npos || path.front() == '/')
        {
            fprintf(stderr, "%s:%d: '%s' is not a content path\n", listPath.c_str(), lineNumber, path.c_str());
            return false;
        }
        if (!std::ifstream(contentFolder + "/" + path + ".scene"))
        {
            if (scenes.empty())
            {
                fprintf(stderr, "%s:%d: the first scene %s.scene has no source\n", listPath.c_str(), lineNumber, path.c_str());
                return false;
            }
            fprintf(stderr, "%s:%d: note: %s.scene has no source yet; the scene is left out of the build\n", listPath.c_str(), lineNumber,
                    path.c_str());
            continue;
        }
        scenes.push_back(path);
    }
    if (scenes.empty())
    {
        fprintf(stderr, "%s:%d: the scene list names no scene\n", listPath.c_str(), lineNumber > 0 ? lineNumber : 1);
        return false;
    }
    return true;
}

bool WriteManagersAndFiles(const char* bundlePath, const char* contentFolder, const std::vector<std::string>& givenScenes, bool launchImages)
{
    const core::string bundle(bundlePath);
    const core::string data = JoinPaths(bundle, core::string("Data"));
    mkdir(bundlePath, 0755);
    mkdir(data.c_str(), 0755);

    BundleShaders shaders;
    BundleShaders* built = nullptr;
    if (contentFolder != nullptr)
    {
        if (!shaders.Build(contentFolder))
            return false;
        built = &shaders;
        std::string tableError;
        if (!WriteMetalProgramTable(shaders.assets, std::string(data.c_str()) + "/" + kMTKShaderTableFileName, tableError))
        {
            fprintf(stderr, "%s\n", tableError.c_str());
            return false;
        }
    }
    const std::string textures = contentFolder != nullptr ? std::string(contentFolder) + "/Textures" : std::string();
    // Each given entry may name several scenes separated by commas ("A,B"), in that order; one ending in ".bundle" is
    // a scene bundle's source instead.
    std::vector<std::string> scenes;
    std::vector<SceneBundleSource> sceneBundles;
    for (const std::string& entry : givenScenes)
        for (size_t start = 0; start <= entry.size();)
        {
            const size_t comma = std::min(entry.find(',', start), entry.size());
            const std::string item = entry.substr(start, comma - start);
            start = comma + 1;
            if (item.empty())
                continue;
            if (item.size() > 7 && item.compare(item.size() - 7, 7, ".bundle") == 0)
            {
                std::string error;
                sceneBundles.emplace_back();
                if (contentFolder == nullptr || !ReadSceneBundleSource(contentFolder, item, sceneBundles.back(), error))
                {
                    fprintf(stderr, "%s\n", contentFolder == nullptr ? "a scene bundle needs a content folder" : error.c_str());
                    return false;
                }
            }
            else
                scenes.push_back(item);
        }
    if (!givenScenes.empty() && scenes.empty())
    {
        fprintf(stderr, "the scene list names no scene\n");
        return false;
    }
    if (scenes.empty() && contentFolder == nullptr)
        scenes.push_back("Scenes/Board");
    else if (scenes.empty() && !ReadSceneList(contentFolder, scenes))
        return false;
    if (!WriteBuildSet(data, contentFolder, contentFolder != nullptr ? textures.c_str() : nullptr, built, scenes, sceneBundles))
        return false;
    // The launch images are the game's: written with the game's content, never for a bare data folder.
    if (contentFolder != nullptr && launchImages && !WriteLaunchImages(bundle.c_str()))
        return false;
    return WriteInfoPlist(JoinPaths(bundle, core::string("Info.plist")));
}
}

bool WritePlayerDataFolder(const char* bundlePath, const char* contentFolder, const char* firstScene)
{
    std::vector<std::string> scenes;
    if (firstScene != nullptr)
        scenes.push_back(firstScene);
    return WritePlayerDataFolder(bundlePath, contentFolder, scenes);
}

bool WritePlayerDataFolder(const char* bundlePath, const char* contentFolder, const std::vector<std::string>& scenes, bool launchImages)
{
    // Naming the player's manager classes links their files, so their own bindings (not field-less
    // stand-ins) are in place before the object model comes up.
    const TypeRecord* const playerManagers[] = {PlayerSettings::GetTypeRecordStatic(),      TimeManager::GetTypeRecordStatic(),
                                                GraphicsSettings::GetTypeRecordStatic(),    QualitySettings::GetTypeRecordStatic(),
                                                ResourceManager::GetTypeRecordStatic(),     RuntimeInitializeOnLoadManager::GetTypeRecordStatic(),
                                                MonoManager::GetTypeRecordStatic(),         Texture2D::GetTypeRecordStatic(),
                                                Camera::GetTypeRecordStatic(),              MeshRenderer::GetTypeRecordStatic(),
                                                MeshFilter::GetTypeRecordStatic(),          Mesh::GetTypeRecordStatic(),
                                                Sprite::GetTypeRecordStatic(),              SpriteRenderer::GetTypeRecordStatic(),
                                                SpriteMask::GetTypeRecordStatic(),          MonoScript::GetTypeRecordStatic(),
                                                ZiviDozavadod::GetTypeRecordStatic(),       InputManager::GetTypeRecordStatic()};
    (void)playerManagers;
    // The 2D physics settings and colliders, as the player links them.
    int physics2DClasses = 0;
    Physics2DModuleClasses(physics2DClasses);
    // The 3D physics manager (slot 9) is written by its own transfer, and the colliders, bodies and materials of
    // scene texts are made as themselves.
    int physicsClasses = 0;
    PhysicsModuleClasses(physicsClasses);
    // The network manager's settings (slot 13) are written by its own transfer, as the player reads them.
    int networkingClasses = 0;
    NetworkingModuleClasses(networkingClasses);
    // The cloud service settings (slot 21) are written by their own transfer.
    VelmoEngine::Connect::ConnectSettingsClass();
    LinkShaderClass();
    LinkMaterialClass();
    LinkScriptMapperClass();
    // The managers are made through their class records, so the object model must be up.
    const bool ownObjectModel = !IsObjectModelInitialized();
    if (ownObjectModel)
    {
        BindFieldlessManagersToUnboundSlots();
        LinkBuildSettingsClass();
        InitializeObjectModel();
    }
    const bool written = WriteManagersAndFiles(bundlePath, contentFolder, scenes, launchImages);
    if (ownObjectModel)
        CleanupObjectModel();
    return written;
}
