// End to end without a GPU: the player's bundle as the content tools write it (shaders from Content/Shaders,
// the sprite material, the shader mapper, the error shader in the built-in resources) loads through the
// persistent manager, and its material prepares its pass.
#include <gtest/gtest.h>
#include <filesystem>
#include <random>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
class ShaderDataFolderTest : public ShaderRuntimeTest
{
protected:
    void SetUp() override
    {
        ShaderRuntimeTest::SetUp();
        char pattern[] = "/tmp/velmo-shaders-XXXXXX";
        bundle = mkdtemp(pattern);
        ASSERT_TRUE(WritePlayerDataFolder(bundle.c_str(), velmo_test_paths::TestPath("VELMO_CONTENT_PATH")));
        SetCurrentDirectory((bundle + "/Data").c_str());
        CreatePersistentManager();
        manager = PersistentManagerInstance();
        manager->SetPathRedirect(core::string("library/velmo default resources"), core::string((bundle + "/Data/velmo default resources").c_str()));
    }
    void TearDown() override
    {
        SetGameManagerInSlot(kScriptMapperSlot, nullptr);
        SetErrorShader(nullptr);
        dynamic_array<Object*> loaded(kMemTempAlloc);
        CollectObjectsOfType(Object::GetTypeRecordStatic(), loaded, false);
        for (Object* object : loaded)
            if (object->GetInstanceID() > 0)
                DeleteObjectNow(object);
        DestroyPersistentManager();
        ResetCurrentDirectory();
        std::filesystem::remove_all(bundle);
        ShaderRuntimeTest::TearDown();
    }
    template<class T>
    T* Load(const char* file, int64_t localIdentifier)
    {
        return dynamic_cast<T*>(PPtrBase::Resolve(manager->InstanceIdForFileObject(core::string(file), localIdentifier)));
    }
    // The mapper of the bundle in slot 4, its error shader named as such.
    void LoadMapperAndErrorShader()
    {
        // The built-in resources are named in any case; the redirect above is lower-case.
        Shader* errorShader = Load<Shader>("Library/velmo default resources", 17);
        ASSERT_NE(errorShader, nullptr);
        SetErrorShader(errorShader);
        ScriptMapper* loadedMapper = Load<ScriptMapper>("globalgamemanagers", kScriptMapperSlot + 1);
        ASSERT_NE(loadedMapper, nullptr);
        SetGameManagerInSlot(kScriptMapperSlot, loadedMapper);
    }

    std::string bundle;
    PersistentManager* manager = nullptr;
};

TEST_F(ShaderDataFolderTest, ShadersMaterialAndMapperLoadAndTheMaterialPreparesItsPass)
{
    LoadMapperAndErrorShader();
    Shader* errorShader = GetErrorShader();
    EXPECT_STREQ(errorShader->GetObjectName(), "Hidden/InternalErrorShader");
    ASSERT_NE(GetDefaultShaderForm(), nullptr);

    Shader* sprite = FindShaderByName("Sprites/Default");
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->IsSupported());
    const RuntimeShader& form = *sprite->GetRuntimeShader();
    EXPECT_EQ(form.queue, 3000);
    EXPECT_TRUE(form.ignoreProjector);
    ShaderPass& pass = *form.subShaders[0]->passes[0];
    EXPECT_EQ(pass.state.programs[kShaderStageVertex]->SubProgramCount(), 2);
    EXPECT_EQ(pass.state.rtBlend[0][kSrcBlend].value, 5.0f);
    EXPECT_EQ(pass.state.zWrite.value, 0.0f);
    EXPECT_EQ(pass.state.culling.value, 0.0f);
    ASSERT_NE(FindShaderByName("Tests/KeywordColor"), nullptr);

    // The sprite material follows the shaders and PreloadData in the assets file (as many shaders as the bundle has).
    Material* material = nullptr;
    for (int64_t id = 2; id < 256 && material == nullptr; ++id)
        material = Load<Material>("globalgamemanagers.assets", id);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), sprite);
    const ColorRGBAf color = material->GetColor(ShaderPropertyIdForName("_Color"));
    EXPECT_EQ(color.g, 0.6f);
    EXPECT_EQ(color.b, 0.2f);
    EXPECT_EQ(material->PreparePass(0, *gPassShaderState), 13);
    EXPECT_NE(device->BoundCode(kShaderStageVertex).find("in_TEXCOORD0"), std::string::npos);
    ASSERT_GT(device->boundBlend, 0u);
    EXPECT_EQ(device->blends[device->boundBlend - 1].srcBlend[0], 5);
    EXPECT_EQ(device->blends[device->boundBlend - 1].dstBlend[0], 10);
    material->EnableKeyword("ETC1_EXTERNAL_ALPHA");
    material->PreparePass(0, *gPassShaderState);
    EXPECT_NE(device->BoundCode(kShaderStageFragment).find("#define ETC1_EXTERNAL_ALPHA"), std::string::npos);
    // Without a shader the material draws with the error shader.
    material->SetShader(nullptr);
    EXPECT_EQ(material->PreparePass(0, *gPassShaderState), 1);
    EXPECT_NE(device->BoundCode(kShaderStageFragment).find("vec4(1.0, 0.0, 1.0, 1.0)"), std::string::npos);
}

// Copies of a bundle file with bytes changed past its header; every object of each copy is loaded and
// used (shaders parsed, materials applied, the mapper asked for names).
int FuzzFile(PersistentManager& manager, const std::string& folder, const char* fileName, int64_t firstObject, int64_t lastObject, int rounds)
{
    int loaded = 0;
    const std::string source = folder + "/" + fileName;
    std::vector<uint8_t> original;
    {
        FILE* file = fopen(source.c_str(), "rb");
        EXPECT_NE(file, nullptr);
        if (file == nullptr)
            return 0;
        uint8_t byte[4096];
        size_t read;
        while ((read = fread(byte, 1, sizeof(byte), file)) > 0)
            original.insert(original.end(), byte, byte + read);
        fclose(file);
    }
    std::mt19937 random(77);
    for (int round = 0; round < rounds; ++round)
    {
        std::vector<uint8_t> bytes = original;
        // In the last part of the file, where the objects' data lie (the type trees come first).
        const size_t from = bytes.size() * 3 / 5;
        for (int i = 0; i < 1 + round % 8; ++i)
            bytes[from + random() % (bytes.size() - from)] = uint8_t(random());
        const std::string name = std::string("fuzzed-") + fileName + std::to_string(round);
        FILE* file = fopen((folder + "/" + name).c_str(), "wb");
        if (file == nullptr)
            return loaded;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        for (int64_t id = firstObject; id <= lastObject; ++id)
        {
            Object* object = PPtrBase::Resolve(manager.InstanceIdForFileObject(core::string(name.c_str()), id));
            loaded += object != nullptr ? 1 : 0;
            if (Shader* shader = dynamic_cast<Shader*>(object))
            {
                shader->ParseIfNeeded();
                Material* material = Material::NewForShader(shader);
                material->PreparePass(0, *gPassShaderState);
                DeleteObjectNow(material);
            }
            else if (Material* material = dynamic_cast<Material*>(object))
                material->PreparePass(0, *gPassShaderState);
            else if (ScriptMapper* mapper = dynamic_cast<ScriptMapper*>(object))
                ScriptMapper::FindShaderNamed(mapper, core::string("Sprites/Default"));
        }
        remove((folder + "/" + name).c_str());
    }
    return loaded;
}

TEST_F(ShaderDataFolderTest, CorruptedShaderMaterialAndMapperDataLoadWithMessagesNeverACrash)
{
    LoadMapperAndErrorShader();
    const std::string data = bundle + "/Data";
    // Many copies still hold readable objects, so the damaged values reach the shader code (the share
    // depends on where the objects lie in the file: the preload list before them grows with the content).
    EXPECT_GT(FuzzFile(*manager, data, "globalgamemanagers.assets", 2, 5, 32), 16);
    EXPECT_GT(FuzzFile(*manager, data, "velmo default resources", 17, 17, 32), 8);
    EXPECT_GT(FuzzFile(*manager, data, "globalgamemanagers", kScriptMapperSlot + 1, kScriptMapperSlot + 1, 32), 0);
}
}  // namespace
