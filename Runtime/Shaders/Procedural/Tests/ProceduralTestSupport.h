// Test helpers of procedural materials: a device that records texture uploads, deletions and fences, a temporary
// content cache, the kit's test graph as a package, and materials made from it with one ProceduralTexture per
// output.
#pragma once
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>
#include "Platform/SubstanceKit/SubstanceKitFaults.h"
#include "Platform/SubstanceKit/SubstanceTestGraphs.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/VirtualFileSystem/ContentCache.h"

// Runs the procedural material code against a recording device and a small known graph, so tests
// can check uploads, deletes and computed outputs without a GPU. SetUp installs the device, the
// play state, a cache in a temporary folder and the package; StartSystem is left to the test,
// since some cases need no system. MakeMaterial builds a material and its textures from the same
// graph the package was written from, and Finish drains the queue. Objects the helpers create are
// listed in m_Objects, which TearDown deletes after the system is gone.
class ProceduralTestDevice : public ShaderTestDevice
{
public:
    struct Upload
    {
        int32_t textureID, width, height, mipCount;
        uint32_t format;
        size_t dataSize;
        // The first four bytes of the data, or empty if the upload had no data or fewer bytes.
        // They are copied, so the record outlives the caller's buffer.
        std::vector<uint8_t> firstTexel;
    };
    void UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload) override
    {
        Upload u{textureID, upload.width, upload.height, upload.mipCount, upload.format, upload.dataSize, {}};
        if (upload.data != nullptr && upload.dataSize >= 4)
            u.firstTexel.assign(static_cast<const uint8_t*>(upload.data), static_cast<const uint8_t*>(upload.data) + 4);
        uploads.push_back(u);
    }
    void DeleteTexture(int32_t textureID) override { deletes.push_back(textureID); }
    // Fences count from 1, so a lastFenceWaited of 0 means that no fence has been waited on.
    int InsertCPUFence() override { return ++fencesInserted; }
    void WaitOnCPUFence(int fence) override { lastFenceWaited.store(fence); }

    std::vector<Upload> uploads;
    std::vector<int32_t> deletes;
    int fencesInserted = 0;
    // Atomic, so a wait may be recorded on one thread and read on another.
    std::atomic<int> lastFenceWaited{0};
};

struct ProceduralPlayState
{
    // Returns a reference to a function-local static: tests assign through it, and all files
    // including this header share one value with no separate definition. The value outlives a
    // test, which is why SetUp resets it.
    static bool& Playing()
    {
        static bool playing = false;
        return playing;
    }
    static float& Time()
    {
        static float time = 0;
        return time;
    }
    // A plain function, because SubstanceEnvironment stores function pointers and the reference
    // accessor has a different signature.
    static bool IsPlaying() { return Playing(); }
    static float GameTime() { return Time(); }
};

class ProceduralTest : public ShaderRuntimeTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it provides the device that TearDown puts back.
        ShaderRuntimeTest::SetUp();
        GraphicsCapsInstance().maxTextureSize = 4096;
        m_Device = VELMO_NEW(ProceduralTestDevice, kMemGfxDevice)();
        SetGfxDevice(m_Device);
        ProceduralPlayState::Playing() = false;
        ProceduralPlayState::Time() = 0;
        SetSubstanceEnvironment(&m_Environment);
        SubstanceKitClearErrors();
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/velmo-procedural-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Folder = folder;
        m_Cache = VELMO_NEW(ContentCache, kMemDefault)(core::string("Procedural"), core::string(m_Folder.c_str()), int64_t(1) << 30);
        // These bytes are local to SetUp while the package lives until TearDown, so the package
        // cannot go on pointing into them.
        const std::vector<uint8_t> assembly = WriteSubstanceAssembly(SubstanceTestAssembly());
        m_Package = SubstancePackageData::Create(assembly.data(), assembly.size());
    }
    void TearDown() override
    {
        // The system goes first, while the materials, the cache and the package it works with
        // still exist.
        SubstanceSystem::Destroy();
        // Walks from the last object to the first, so textures go before the material they were
        // made for. Testing before decrementing keeps the unsigned index from wrapping: three
        // objects are visited as 2, 1, 0 and an empty list not at all.
        for (size_t i = m_Objects.size(); i-- > 0;)
            DeleteObjectNow(m_Objects[i]);
        m_Objects.clear();
        m_Package->Release();
        m_Cache->Release();
        DeletePathRecursively(m_Folder.c_str());
        SubstanceKitClearErrors();
        SetSubstanceEnvironment(nullptr);
        // The base's device is made current before this one is deleted, so the global never points
        // at freed memory.
        SetGfxDevice(device);
        VELMO_DELETE(m_Device, kMemGfxDevice);
        ShaderRuntimeTest::TearDown();
    }

    SubstanceSystem* StartSystem(bool kitReady = true)
    {
        return SubstanceSystem::Create(m_Cache, kitReady);
    }

    // A material over the test graph with one texture per output uid (textures in the given Format, 1 = RAW).
    ProceduralMaterial* MakeMaterial(std::vector<uint32_t> outputUids, int32_t loadMode = kLoadRender, uint32_t flags = 0,
                                     int32_t format = 1, int32_t mipmaps = 1, const char* linkKey = "graph")
    {
        ProceduralMaterial* material = ProceduralMaterial::Create();
        // Numbered by the objects registered so far, textures included: the first material is
        // material0, and after one output the next is material2. Tests compare log lines with
        // material0, so registering something earlier changes the expected text.
        material->SetObjectName(("material" + std::to_string(m_Objects.size())).c_str());
        m_Objects.push_back(material);
        material->data.loadMode = loadMode;
        material->data.flags = flags;
        material->data.linkKey = linkKey;
        // Gives sixteen distinct bytes, from 0 up to 15 * 17 = 255, which just fits. All materials
        // made here share this hash.
        for (int i = 0; i < 16; ++i)
            material->data.hash[i] = uint8_t(i * 17);
        for (const SubstanceAssemblyInput& a : SubstanceTestAssembly().inputs)
        {
            SubstanceInput input;
            input.name = a.name.c_str();
            input.uid = int32_t(a.uid);
            input.kitType = a.type;
            std::copy(std::begin(a.defaultValue), std::end(a.defaultValue), input.value);
            input.minimum = a.minimum;
            input.maximum = a.maximum;
            // The graph lists altering inputs per output, while the material needs altered outputs
            // per input, so the relation is turned around here.
            for (const SubstanceAssemblyOutput& o : SubstanceTestAssembly().outputs)
                if (std::find(o.alteringInputs.begin(), o.alteringInputs.end(), a.uid) != o.alteringInputs.end())
                    input.alteredOutputs.insert(o.uid);
            material->data.inputs.push_back(input);
        }
        for (uint32_t uid : outputUids)
        {
            ProceduralTexture* texture = ProceduralTexture::Create();
            m_Objects.push_back(texture);
            // The uid goes into both halves: 100 becomes 0x0000006400000064.
            texture->info.substanceTextureUid = (uint64_t(uid) << 32) | uid;
            texture->info.format = format;
            texture->info.mipmaps = mipmaps;
            texture->info.alphaSourceIsGrayscale = false;
            // Has to follow the assignment of format, from which it derives the texture format to
            // generate.
            texture->UpdateOutputFormat();
            texture->ownerMaterial = material->GetInstanceID();
            material->outputTextures.push_back(texture->GetInstanceID());
        }
        // The package is set before the call that binds the outputs to it.
        material->SetPackage(m_Package);
        material->BindOutputsAndPackage();
        // As a loaded material starts: every input pushed and every output requested at its first render.
        material->data.SetInputFlagOnAll(kInputForcePush);
        material->data.flags |= kRegenerateAll;
        return material;
    }
    // Resolves the ID on each call, so it follows a texture replaced by a clone. The result is
    // null if the ID names no ProceduralTexture.
    ProceduralTexture* Output(ProceduralMaterial* material, size_t i)
    {
        return dynamic_cast<ProceduralTexture*>(ResolveInstanceID(material->outputTextures[i], false));
    }
    // Runs the queue to its end, as a load would.
    void Finish() { SubstanceProcessorInstance()->WaitForQueue(); }

    ProceduralTestDevice* m_Device = nullptr;
    // The system is given this member's address, so TearDown clears the pointer before the fixture
    // goes away.
    SubstanceEnvironment m_Environment = {&ProceduralPlayState::IsPlaying, &ProceduralPlayState::GameTime};
    std::string m_Folder;
    ContentCache* m_Cache = nullptr;
    SubstancePackageData* m_Package = nullptr;
    // Objects to delete in TearDown. A test that obtains an object by another route has to add it
    // here.
    std::vector<Object*> m_Objects;
};
