// On Mesa: a system links and renders a graph's material on its worker, its ProceduralTextures are uploaded on
// the OpenGL ES device, a quad draws one and the read-back follows the graph's checker rule texel by texel. A
// second run over the same output cache shows the same picture without computing anything.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Platform/SubstanceKit/SubstanceTestGraphs.h"
#include "Runtime/Foundation/Utilities/DirectoryUtility.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/VirtualFileSystem/ContentCache.h"

namespace
{
class ProceduralMaterialGLTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        // Without a device nothing below is made. TearDown tests the same pointer, so it does not
        // touch members that are still null.
        if (device == nullptr)
            return;
        StartShaderDrawing();
        TextureObjectMap::Create();
        // Must be a writable array, because mkdtemp puts the chosen name into it.
        char pattern[] = "/tmp/velmo-procedural-gl-XXXXXX";
        folder = mkdtemp(pattern);
        cache = VELMO_NEW(ContentCache, kMemDefault)(core::string("Procedural"), core::string(folder.c_str()), int64_t(1) << 30);
        const std::vector<uint8_t> assembly = WriteSubstanceAssembly(SubstanceTestAssembly());
        package = SubstancePackageData::Create(assembly.data(), assembly.size());
        // Fills quadTexture and info as well; ExpectChecker later needs the channel mask from info
        // to draw.
        program = SetUpTexturedQuad(quadTexture, info);
        ASSERT_NE(program, nullptr);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // Goes first, because the system's worker uses the materials, the package and the
            // cache that are released below.
            SubstanceSystem::Destroy();
            // Newest first, so each texture goes before the material that was made ahead of it and
            // lists it.
            for (size_t i = made.size(); i-- > 0;)
                DeleteObjectNow(made[i]);
            package->Release();
            cache->Release();
            // Only after the cache is released, so that nothing still uses the folder.
            DeletePathRecursively(core::string(folder.c_str()));
            TextureObjectMap::Destroy();
            ClearBuiltinMaterials();
            PassShaderState::DestroyGlobal();
            ShaderPropertyNames::Cleanup();
            ShaderTagNames::Cleanup();
            ShaderKeywordNames::Cleanup();
        }
        GfxDeviceGLESTest::TearDown();
    }

    // A cached material over the test graph: the checker (tint red and blue, cells of "cells" texels) in RAW.
    ProceduralMaterial* MakeCheckerMaterial()
    {
        // Objects are put on the made list as soon as they exist, so TearDown deletes them even
        // when a test stops halfway.
        ProceduralMaterial* material = ProceduralMaterial::Create();
        made.push_back(material);
        material->data.loadMode = kLoadRenderCached;
        material->data.linkKey = "checker";
        // Takes over every input of the assembly with its default value, so the picture follows
        // from the graph alone.
        for (const SubstanceAssemblyInput& a : SubstanceTestAssembly().inputs)
        {
            SubstanceInput input;
            input.name = a.name.c_str();
            input.uid = int32_t(a.uid);
            input.kitType = a.type;
            std::copy(std::begin(a.defaultValue), std::end(a.defaultValue), input.value);
            // Tells the material that a change of this input makes output 100 out of date.
            input.alteredOutputs.insert(100);
            input.flags = kInputForcePush;
            material->data.inputs.push_back(input);
        }
        // Marks all outputs as out of date, so the first request has something to do.
        material->data.flags |= kRegenerateAll;
        ProceduralTexture* texture = ProceduralTexture::Create();
        made.push_back(texture);
        texture->info.substanceTextureUid = (uint64_t(100) << 32) | 100;
        texture->info.format = 1;
        texture->info.mipmaps = 1;
        texture->info.alphaSourceIsGrayscale = false;
        GLTextureSettings& settings = texture->GetSettingsForWrite();
        // ExpectChecker wants pure red and blue right up to the edge of a cell, so sampling must
        // not blend neighboring texels.
        settings.m_FilterMode = 0;
        settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
        texture->UpdateOutputFormat();
        // Texture and material refer to each other by instance id, and both ids must be set before
        // the outputs are bound.
        texture->ownerMaterial = material->GetInstanceID();
        material->outputTextures.push_back(texture->GetInstanceID());
        material->SetPackage(package);
        // Comes last, when the inputs, the texture and the package are all in place.
        material->BindOutputsAndPackage();
        return material;
    }

    ProceduralTexture* Output(ProceduralMaterial* material)
    {
        return dynamic_cast<ProceduralTexture*>(ResolveInstanceID(material->outputTextures[0], false));
    }

    // The quad shows the 4 x 4 checker: texel (tx, ty) covers 8 x 8 pixels of the viewport, red where
    // (tx / 2 + ty / 2) is even, blue where it is odd (texture row 0 at the bottom).
    void ExpectChecker(const char* what, ProceduralTexture* texture)
    {
        // The viewport covers only part of the target. Around it the clear color must remain, and
        // the rule below leaves those pixels as they are.
        ClearTarget();
        Bind(program, Stream(program->GetParams(), texture->GetTextureID()));
        DrawTexturedQuad(info.channelMask);
        ExpectTarget(what, [&](int x, int y, uint8_t* want) {
            const int vx = x - kViewport.x, vy = y - kViewport.y;
            if (vx < 0 || vy < 0 || vx >= kViewport.width || vy >= kViewport.height)
                return;
            // A cell is 2 texels or 16 pixels wide. Pixel 20 of the bottom row is in texel 2, so 2
            // / 2 + 0 = 1 is odd and it is blue; pixel 15 is in texel 1, which gives 0 and red.
            const int tx = vx / 8, ty = vy / 8;
            const bool blue = ((tx / 2 + ty / 2) & 1) != 0;
            const uint8_t color[4] = {uint8_t(blue ? 0 : 255), 0, uint8_t(blue ? 255 : 0), 255};
            std::memcpy(want, color, 4);
        });
    }

    std::string folder;
    ContentCache* cache = nullptr;
    SubstancePackageData* package = nullptr;
    // In order of creation, which TearDown relies on to delete them in reverse.
    std::vector<Object*> made;
    int32_t quadTexture = 0;
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = nullptr;
};
}

TEST_F(ProceduralMaterialGLTest, AGraphsMaterialRendersOnTheWorkerAndDrawsItsRuleThenLoadsFromTheCache)
{
    ASSERT_NE(device, nullptr);
    ASSERT_NE(SubstanceSystem::Create(cache), nullptr);
    ProceduralMaterial* first = MakeCheckerMaterial();
    // The kit's counter is compared with a value read just before, so computations made earlier do
    // not matter.
    const uint64_t computedBefore = substanceKitComputedOutputs();
    first->RebuildTextures();
    // The render runs on the worker, so the state and the pixels may be looked at only after this
    // wait.
    SubstanceProcessorInstance()->WaitForQueue();
    EXPECT_EQ(computedBefore + 1, substanceKitComputedOutputs());
    ASSERT_EQ(kOutputGenerated, Output(first)->info.state);
    ExpectChecker("computed", Output(first));

    // The next run: a new system and material, the same cache.
    SubstanceSystem::Destroy();
    ASSERT_NE(SubstanceSystem::Create(cache), nullptr);
    // A new object with new instance ids but the same inputs. The cached pixels have to be found
    // by content, not by object.
    ProceduralMaterial* second = MakeCheckerMaterial();
    const uint64_t computedAgain = substanceKitComputedOutputs();
    second->RebuildTextures();
    SubstanceProcessorInstance()->WaitForQueue();
    // The same picture must now come without a single computation. Checking the picture alone
    // would not tell a cached output from one computed again.
    EXPECT_EQ(computedAgain, substanceKitComputedOutputs()) << "outputs computed although the cache holds them";
    ASSERT_EQ(kOutputGenerated, Output(second)->info.state);
    ExpectChecker("cached", Output(second));
}
