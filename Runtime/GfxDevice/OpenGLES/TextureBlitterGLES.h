// TextureBlitterGLES: draws a texture into the current render target with a small GLSL program and
// one triangle covering the viewport. It serves the copies a framebuffer blit cannot do (another
// format, a sub-rectangle into a viewport, linear to sRGB) and the player's on-screen texture draws.
// Each object is made for one output variant: alpha kept or forced opaque, sRGB conversion or none.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Utilities/EngineString.h"

class GfxDevice;
class GLInterfaceGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

class TextureBlitterGLES
{
public:
    enum { kAlphaOpaque = 0, kAlphaKeep = 1 };
    enum { kConvertNone = 0, kConvertLinearToSRGB = 1 };

    // Builds the program, the triangle and the device's state objects on the current GL interface.
    // A live blitter answers true without building anything; a shader that fails to compile or
    // link answers false and leaves nothing behind.
    bool Create(GfxDevice& device, int alphaMode, int conversionMode);
    void Release();
    bool IsCreated() const { return m_Program != 0; }

    // Draws the texture of an engine texture id; an id not in the texture map draws nothing.
    void Draw(GfxDevice& device, int32_t textureID);
    void Draw(GfxDevice& device, int32_t textureID, const float uvOffsetAndScale[4]);
    // Draws a source rectangle of the texture into a destination rectangle of the target; the
    // device's viewport and scissor are what they were afterwards.
    void DrawRegion(GfxDevice& device, int textureWidth, int textureHeight, int32_t textureID, int srcX, int srcY,
                    int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight);

    // The GLSL texts for a GL level.
    static core::string VertexShaderText(int32_t level);
    static core::string FragmentShaderText(int32_t level, int alphaMode, int conversionMode);

private:
    GLInterfaceGLES* m_GL = nullptr;
    uint32_t m_Program = 0;
    uint32_t m_VertexBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    int32_t m_TexLocation = 0;
    int32_t m_UVLocation = 0;
    DeviceDepthState* m_DepthState = nullptr;
    DeviceStencilState* m_StencilState = nullptr;
    DeviceBlendState* m_BlendState = nullptr;
    DeviceRasterState* m_RasterState = nullptr;
};
