// The world of the tests that draw through cameras and command buffers: the camera tests' recording
// device that makes render textures, built materials (one flat pass) and a quad mesh; command buffers
// made here are released after each test.
#pragma once
#include <vector>
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

class CameraDrawTest : public CameraTargetTestBase
{
protected:
    void SetUp() override
    {
        CameraTargetTestBase::SetUp();
        shaders.Start(&device);
        // The shader world resets the capabilities; render textures need the camera tests' again.
        AllowEveryRenderTexture();
        material = shaders.NewFlatMaterial();
        quad = MakeMesh(4, {0, 1, 2, 2, 3, 0});
    }
    void TearDown() override
    {
        for (RenderingCommandBuffer* buffer : m_Buffers)
            buffer->Release();
        m_Buffers.clear();
        CameraTargetTestBase::TearDown();
        shaders.Stop();
    }
    RenderingCommandBuffer* NewBuffer(const char* name)
    {
        RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(name);
        m_Buffers.push_back(buffer);
        return buffer;
    }
    ShaderWorld shaders;
    Material* material = nullptr;
    Mesh* quad = nullptr;
    std::vector<RenderingCommandBuffer*> m_Buffers;
};
