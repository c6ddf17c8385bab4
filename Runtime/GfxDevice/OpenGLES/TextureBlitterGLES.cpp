// The blitter's program, triangle and state objects, and its draws.
#include "Runtime/GfxDevice/OpenGLES/TextureBlitterGLES.h"
#include <cstdio>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureLookupGLES.h"

namespace
{
// x, y, u, v: one triangle over the clip square, texture coordinates 0..1 across it.
const float kTriangle[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const uint16_t kIndices[3] = {0, 1, 2};

// GLSL wants the #version directive ahead of any other statement, so both shader texts put this
// string first. ES levels above 2.0 get the ES 3.00 dialect and desktop levels get 1.50.
const char* VersionLine(int32_t level)
{
    if (level == kGLES20)
        return "";
    return IsGLESFeatureLevel(level) ? "#version 300 es" : "#version 150";
}

// Lets one shader body compile in both dialects by hiding the keywords that differ.
// DECLARE_FRAG_COLOR exists only in the newer block: the fragment text tests it with #ifdef,
// because the ES 2.0 dialect writes to the built-in gl_FragColor and declares no output.
const char* MacroBlock(int32_t level)
{
    if (level == kGLES20)
        return "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n"
               "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
    return "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
           "#define DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n#define SAMPLE_TEXTURE_2D texture\n";
}

core::string Format(const char* format, const char* a, const char* b, const char* c = "", const char* d = "")
{
    // snprintf cuts longer text at 2047 characters without an error, so a shader that grows needs
    // a larger buffer. Arguments beyond the format's placeholders are ignored, which is why the
    // vertex text can pass only two.
    char text[2048];
    std::snprintf(text, sizeof(text), format, a, b, c, d);
    return core::string(text);
}

// Restores the device's viewport, and its scissor rectangle when it was on, however the draw ends.
class ViewportScissorScope
{
public:
    // Reads the state on construction, so the scope has to exist before the first viewport or
    // scissor change.
    explicit ViewportScissorScope(GfxDevice& device)
        : m_Device(device), m_Scissor(device.IsScissorEnabled()), m_ScissorRect(device.GetScissorRect()),
          m_Viewport(device.GetViewport())
    {
    }
    ~ViewportScissorScope()
    {
        m_Device.SetViewport(m_Viewport);
        if (m_Scissor)
            m_Device.SetScissorRect(m_ScissorRect);
    }

private:
    GfxDevice& m_Device;
    bool m_Scissor;
    RectInt m_ScissorRect;
    RectInt m_Viewport;
};
}  // namespace

core::string TextureBlitterGLES::VertexShaderText(int32_t level)
{
    // vertex.xy is already in clip space and vertex.zw is the texture coordinate. Clipping cuts
    // the oversized triangle at (1, 1), where the coordinate is exactly (1, 1). With offset 0.25
    // and scale 0.5 the visible range is then 0.25 to 0.75.
    return Format("%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\n"
                  "VARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                  "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n",
                  VersionLine(level), MacroBlock(level));
}

core::string TextureBlitterGLES::FragmentShaderText(int32_t level, int alphaMode, int conversionMode)
{
    const bool srgb = conversionMode == kConvertLinearToSRGB;
    const bool keepAlpha = alphaMode == kAlphaKeep;
    // step picks the segment of the curve per channel: below 0.00313 the linear one, otherwise the
    // power one. A linear 0.5 comes out near 0.735. Alpha stays outside the conversion.
    const char* conversion =
        srgb ? "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), "
               "step(vec3(0.003130), c));\n}\n"
             : "";
    const char* output = srgb ? (keepAlpha ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)")
                              : (keepAlpha ? "c" : "vec4(c.rgb, 1.0)");
    return Format("%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n"
                  "    DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n"
                  "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n",
                  VersionLine(level), MacroBlock(level), conversion, output);
}

bool TextureBlitterGLES::Create(GfxDevice& device, int alphaMode, int conversionMode)
{
    // The two mode arguments are ignored on a live blitter; changing the variant takes a Release
    // first.
    if (m_Program != 0)
        return true;
    m_GL = CurrentGLInterfaceGLES();
    if (m_GL == nullptr)
        return false;
    GLInterfaceGLES& gl = *m_GL;
    const int32_t level = gl.Level();
    uint32_t vertex = gl.CompileShader(kGLShaderVertex, VertexShaderText(level).c_str());
    uint32_t fragment = gl.CompileShader(kGLShaderFragment, FragmentShaderText(level, alphaMode, conversionMode).c_str());
    // A failed shader or link leaves an unusable program: answer false rather than draw with it.
    const bool compiled = gl.CheckShader(vertex) && gl.CheckShader(fragment);
    uint32_t program = 0;
    if (compiled)
    {
        program = gl.CreateProgram(vertex, 0, 0, 0, fragment);
        // An attribute binding takes effect only at the next link, so it comes before LinkProgram.
        // Draw relies on location 0.
        gl.gl.glBindAttribLocation(program, 0, "vertex");
        gl.LinkProgram(program);
    }
    // Success and failure both pass here, so the shader objects are released either way.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    if (!compiled || !gl.CheckProgram(program) || program == 0)
    {
        gl.DeleteProgram(program);
        return false;
    }
    // Set only once the link has succeeded: a nonzero m_Program is what IsCreated and Draw take as
    // ready.
    m_Program = program;
    m_TexLocation = gl.gl.glGetUniformLocation(program, "tex");
    m_UVLocation = gl.gl.glGetUniformLocation(program, "uvOffsetAndScale");
    m_VertexBuffer = gl.CreateBuffer(kGLBufferArray, sizeof(kTriangle), kTriangle, GL_STATIC_DRAW);
    m_IndexBuffer = gl.CreateBuffer(kGLBufferElementArray, sizeof(kIndices), kIndices, GL_STATIC_DRAW);

    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = 0;
    GfxStencilState stencil;  // disabled, masks 255, both faces "always" with keep, keep, keep
    GfxBlendState blend;
    for (int i = 0; i < kMaxColorRenderTargets; ++i)
    {
        blend.renderTargetWriteMask[i] = 15;
        blend.srcBlend[i] = 1;  // one
        blend.dstBlend[i] = 0;  // zero
    }
    GfxRasterState raster;
    raster.cullMode = 0;
    m_DepthState = device.CreateDepthState(depth);
    m_StencilState = device.CreateStencilState(stencil);
    m_BlendState = device.CreateBlendState(blend);
    m_RasterState = device.CreateRasterState(raster);
    return true;
}

// Deletes through the interface that Create stored, not whichever is current now, then resets the
// members to their defaults so that Create can build again, with another variant if wanted.
void TextureBlitterGLES::Release()
{
    if (m_GL != nullptr)
    {
        m_GL->DeleteProgram(m_Program);
        m_GL->DeleteBuffer(m_VertexBuffer);
        m_GL->DeleteBuffer(m_IndexBuffer);
    }
    *this = TextureBlitterGLES();
}

void TextureBlitterGLES::Draw(GfxDevice& device, int32_t textureID)
{
    const float identity[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Draw(device, textureID, identity);
}

void TextureBlitterGLES::Draw(GfxDevice& device, int32_t textureID, const float uvOffsetAndScale[4])
{
    if (m_Program == 0 || m_GL == nullptr)
        return;
    // The name and target are copies; the map's lock is already released when the GL calls start.
    const GLTextureOfId record = LookUpGLTextureOfId(textureID);
    // The draw needs the GL name of a registered texture.
    if (record.name == 0)
        return;
    GLInterfaceGLES& gl = *m_GL;
    gl.UseProgram(m_Program, false);
    gl.SetVertexAttribute(0, m_VertexBuffer, 0, 4, 0, 0);
    gl.EnableVertexAttribute(0);
    gl.BindIndexBuffer(m_IndexBuffer);
    gl.BindTextureToUnit(0, record.name, record.target);
    // With sampler object 0 bound, the texture's own filter and wrap settings apply.
    gl.BindSampler(0, 0);
    gl.gl.glUniform1i(m_TexLocation, 0);
    gl.gl.glUniform4fv(m_UVLocation, 1, uvOffsetAndScale);
    // These states, the program and the texture binding stay set after the draw; DrawRegion puts
    // back only the viewport and scissor.
    device.SetBlendState(m_BlendState);
    device.SetDepthState(m_DepthState);
    device.SetStencilState(m_StencilState, 0);
    device.SetRasterState(m_RasterState);
    gl.DrawElements(0, 0, 3, 0, 1);
    // Otherwise the blitter's index buffer would stay bound for whatever draws next.
    gl.BindIndexBuffer(0);
}

void TextureBlitterGLES::DrawRegion(GfxDevice& device, int textureWidth, int textureHeight, int32_t textureID, int srcX,
                                    int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth, int dstHeight)
{
    // Both sizes are divisors below.
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    const float w = static_cast<float>(textureWidth);
    const float h = static_cast<float>(textureHeight);
    // Texels become an offset and a scale: in a 256x128 texture the rectangle 64, 32, 128, 64
    // gives 0.25, 0.25, 0.5, 0.5. Nothing is clamped, and a negative height flips the image: srcY
    // 128 with srcHeight -128 runs v from 1 down to 0.
    const float uv[4] = {static_cast<float>(srcX) / w, static_cast<float>(srcY) / h, static_cast<float>(srcWidth) / w,
                         static_cast<float>(srcHeight) / h};
    ViewportScissorScope restore(device);
    device.SetViewport(RectInt{dstX, dstY, dstWidth, dstHeight});
    // A scissor left on would clip the destination rectangle.
    device.DisableScissor();
    Draw(device, textureID, uv);
}
