/*
 * Turns one shader text, with its stages in ifdef blocks, into a linked GL program and a filled
 * parameter table. The constructor drives the path: the text is split into stages, the vertex and
 * fragment texts are patched for the driver, the stages are compiled, attribute locations are
 * bound, the program is linked and its parameters are read back. Driver differences come from
 * GraphicsCaps, and GL is reached through the current GLInterfaceGLES, without which creation
 * fails. Failure is reported by the not-supported mark on the object, not by a null result. The
 * object keeps its shader and program names until its destructor.
 */
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include <cstring>
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/ExtractIfdefBlocks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/ProgramParametersGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// Pairs an input name as shader text spells it with the vertex channel it reads; the channel is a
// bit position in the mask BindAttributeNames builds.
struct AttributeName
{
    const char* name;
    int channel;
};
// Table order decides attribute locations, since BindAttributeNames hands them out in the order it
// finds names here. Channel 0 has four spellings, as the tessellation position counts as a
// position; channels 1 to 7 have two each.
const AttributeName kGlesAttributeNames[18] = {
    {"_glesVertex", 0},         {"in_POSITION0", 0},        {"_glesInternalTessPos", 0}, {"in_INTERNALTESSPOS0", 0}, {"_glesNormal", 1},
    {"in_NORMAL0", 1},          {"_glesColor", 2},          {"in_COLOR0", 2},            {"_glesMultiTexCoord0", 3}, {"in_TEXCOORD0", 3},
    {"_glesMultiTexCoord1", 4}, {"in_TEXCOORD1", 4},        {"_glesMultiTexCoord2", 5},  {"in_TEXCOORD2", 5},        {"_glesMultiTexCoord3", 6},
    {"in_TEXCOORD3", 6},        {"_glesTANGENT", 7},        {"in_TANGENT0", 7},
};

// Text made only of blanks comes back empty, because both loops stop where begin meets end. A
// carriage return does not count as blank.
core::string Trim(const core::string& text)
{
    size_t begin = 0, end = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool Contains(const core::string& text, const char* what)
{
    return text.find(what) != core::string::npos;
}

// The define goes after the header because GLSL wants #version ahead of everything but comments
// and white space.
core::string AddAdrenoDefine(const core::string& text)
{
    core::string header, body;
    SplitPreprocessorHeader(text, header, body);
    return header + "#define VELMO_ADRENO_ES3 1\n" + body;
}
}

// Takes the stages out one after another, each pass searching only what the passes before left
// over. What remains after the fifth belongs to no stage and is put in front of each one. A null
// text is treated as an empty one.
GlslStageTexts SplitGlslStages(const char* text)
{
    GlslStageTexts out;
    core::string rest(text != nullptr ? text : "");
    core::string remainder;
    core::string* stages[5] = {&out.vertex, &out.fragment, &out.geometry, &out.domain, &out.hull};
    const char* const names[5] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    for (int i = 0; i < 5; ++i)
    {
        remainder.clear();
        *stages[i] = ExtractIfdefBlocks(names[i], rest, &remainder);
        rest = remainder;
    }
    const core::string& common = rest;
    out.vertex = Trim(common + out.vertex);
    out.fragment = Trim(common + out.fragment);
    // The common text is added only to an optional stage that has a block of its own. Otherwise it
    // would make the stage look present, and CompileAndLink takes a non-empty text as a request
    // for that stage.
    for (core::string* optional : {&out.geometry, &out.hull, &out.domain})
        *optional = optional->size() > 2 ? Trim(common + *optional) : core::string();
    return out;
}

// Collects the clip distances the vertex text announces as decimal masks in marker names, and ORs
// them together: names ending in 3 and 4 give 7. Text without a marker gives 0.
uint32_t ReadClipDistanceMask(const core::string& vertexText)
{
    static const char kMarker[] = "HLSLcc_ClipDistances_";
    uint32_t mask = 0;
    for (size_t at = vertexText.find(kMarker); at != core::string::npos; at = vertexText.find(kMarker, at + 1))
    {
        // sizeof counts the terminating zero, so one is taken off to land on the first digit.
        size_t p = at + sizeof(kMarker) - 1;
        uint64_t value = 0;
        bool any = false;
        while (p < vertexText.size() && vertexText[p] >= '0' && vertexText[p] <= '9')
        {
            // Numbers that do not fit a mask are not clip distances.
            if (value <= 0xFFFFFFFFull)
                value = value * 10 + uint64_t(vertexText[p] - '0');
            any = true;
            ++p;
        }
        if (any && value <= 0xFFFFFFFFull)
            mask |= uint32_t(value);
    }
    return mask;
}

// Cuts the text before its first real code, so that lines can be inserted there without coming
// ahead of #version or #extension. "#version 300 es\nvoid main(){}" gives the header "#version 300
// es\n" and the body "void main(){}". Nothing is dropped: header plus body is the input again.
void SplitPreprocessorHeader(const core::string& text, core::string& header, core::string& body)
{
    const size_t n = text.size();
    size_t p = 0;
    while (p < n)
    {
        const char c = text[p];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            ++p;
            continue;
        }
        if (c == '/' && p + 1 < n && text[p + 1] == '*')
        {
            const size_t close = text.find("*/", p + 2);
            // An unclosed comment runs to the end of the text, which leaves the body empty.
            p = close == core::string::npos ? n : close + 2;
            continue;
        }
        if (c == '#' || (c == '/' && p + 1 < n && text[p + 1] == '/'))
        {
            while (p < n && text[p] != '\n' && text[p] != '\r' && text[p] != 0)
            {
                if (c == '#' && text[p] == '/' && p + 1 < n && text[p + 1] == '*')
                {
                    const size_t close = text.find("*/", p + 2);
                    p = close == core::string::npos ? n : close + 2;
                    continue;
                }
                ++p;
            }
            continue;
        }
        break;
    }
    header = text.substr(0, p);
    body = text.substr(p);
}

// GLSL ES has no default float precision in fragment shaders, so one is added unless the text
// already states highp or mediump in exactly this spelling. The Adreno define is added second but
// ends up above the precision line, because the header is split again and that line already counts
// as body.
core::string PatchFragmentShaderText(const core::string& text, int32_t level, bool highp, bool adreno)
{
    core::string result = text;
    if (IsGLESFeatureLevel(level) && !Contains(text, "precision highp float") && !Contains(text, "precision mediump float"))
    {
        core::string header, body;
        SplitPreprocessorHeader(text, header, body);
        result = header + (highp ? "precision highp float" : "precision mediump float") + ";\n" + body;
    }
    if (adreno)
        result = AddAdrenoDefine(result);
    return result;
}

// Edits the text in place. False means the stage samples textures the device cannot read there;
// the caller then leaves the vertex slot at 0, which fails the whole program.
bool PatchVertexShaderText(core::string& text, bool vertexTextures, bool adreno, bool nvidia)
{
    if (!vertexTextures && (Contains(text, "texture2D") || Contains(text, "tex2D")))
    {
        VELMO_LOG_ERROR("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }
    if (adreno)
        text = AddAdrenoDefine(text);
    if (!vertexTextures && nvidia)
    {
        // Those drivers refuse the external-image extension in a vertex stage that cannot sample.
        const size_t external = text.find("GL_OES_EGL_image_external");
        if (external != core::string::npos)
        {
            // Searches backwards from the extension's name to the directive that holds it. The
            // line break stays, so the lines below keep their numbers in compile messages.
            const size_t directive = text.rfind("#extension", external);
            if (directive != core::string::npos)
            {
                const size_t lineEnd = text.find('\n', directive);
                text.erase(directive, lineEnd == core::string::npos ? core::string::npos : lineEnd - directive);
            }
        }
    }
    return true;
}

// An entry's index in outNames becomes its attribute location, while outMask is indexed by
// channel. A text using _glesVertex, _glesColor and _glesMultiTexCoord0 gets locations 0, 1 and 2
// and the mask 1 + 4 + 8 = 13. When the limit is passed it returns false, with the names that
// fitted still in outNames.
bool BindAttributeNames(const core::string& vertexText, int maxAttributes, dynamic_array<const char*>& outNames, uint32_t& outMask)
{
    outMask = 0;
    outNames.clear_elements();
    for (const AttributeName& entry : kGlesAttributeNames)
    {
        if (!Contains(vertexText, entry.name))
            continue;
        if (int(outNames.size()) >= maxAttributes)
        {
            VELMO_LOG_ERROR_FORMAT("Shader uses too many vertex attributes for this platform (max is %i)", maxAttributes);
            return false;
        }
        outNames.push_back(entry.name);
        outMask |= 1u << entry.channel;
    }
    return true;
}

// Null or empty text leaves before the mark is touched and makes no GL objects. Otherwise the mark
// is set first and cleared last, so every early return in between leaves the program unsupported.
GlslGpuProgramGLES::GlslGpuProgramGLES(const char* text, GlslProgramCreateInfo& info)
{
    if (text == nullptr || text[0] == 0)
        return;
    SetNotSupported(true);
    const char* name = info.shaderName != nullptr ? info.shaderName : "<unknown>";
    if (!CreateFromSource(text, info))
    {
        ConsolePrintf("Note: Creation of internal variant of shader '%s' failed.\n", name);
        return;
    }
    FillProgramParameters(GetParams(), info.propertyNames);
    // The caller gets a pointer to the program's table, not a copy, so it must not be used after
    // the program is gone.
    info.parameters = &GetParams();
    if (int(GetParams().GetTextureParams().size()) > GraphicsCapsInstance().maxCombinedTextureUnits)
    {
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", name);
        return;
    }
    SetNotSupported(false);
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    GLInterfaceGLES* gl = CurrentGLInterfaceGLES();
    if (gl == nullptr)
        return;
    for (uint32_t& shader : m_Shaders)
        gl->DeleteShader(shader);
    if (m_Program != 0)
        gl->DeleteProgram(m_Program);
}

bool GlslGpuProgramGLES::CreateFromSource(const char* text, GlslProgramCreateInfo& info)
{
    const GlslStageTexts stages = SplitGlslStages(text);
    // The mask stays 0 on devices without clip distances, whatever the text announces.
    m_ClipDistances = GraphicsCapsInstance().gles.hasClipDistance ? ReadClipDistanceMask(stages.vertex) : 0;
    return CompileAndLink(stages, info);
}

// Stages the device lacks are refused before any GL object is made. Shaders already compiled when
// a later step fails stay in m_Shaders for the destructor.
bool GlslGpuProgramGLES::CompileAndLink(const GlslStageTexts& stages, GlslProgramCreateInfo& info)
{
    GLInterfaceGLES* glp = CurrentGLInterfaceGLES();
    if (glp == nullptr)
        return false;
    GLInterfaceGLES& gl = *glp;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    const bool hasGeometry = !stages.geometry.empty(), hasHull = !stages.hull.empty(), hasDomain = !stages.domain.empty();
    if ((hasGeometry && (caps.shaderCaps & kShaderCapsGeometry) == 0) || ((hasHull || hasDomain) && !caps.gles.hasTessellationShaders))
        return false;
    if (!stages.vertex.empty())
    {
        core::string vertex = stages.vertex;
        if (PatchVertexShaderText(vertex, caps.gles.hasVertexTextures, caps.gles.isAdreno, caps.gles.isNVIDIA))
            m_Shaders[kGlslSlotVertex] = gl.CompileShader(kGLShaderVertex, vertex.c_str());
    }
    if (!stages.fragment.empty())
    {
        const core::string fragment = PatchFragmentShaderText(stages.fragment, gl.Level(), caps.gles.hasHighpFragment, caps.gles.isAdreno);
        m_Shaders[kGlslSlotFragment] = gl.CompileShader(kGLShaderFragment, fragment.c_str());
    }
    if (hasGeometry)
        m_Shaders[kGlslSlotGeometry] = gl.CompileShader(kGLShaderGeometry, stages.geometry.c_str());
    if (hasHull)
        m_Shaders[kGlslSlotHull] = gl.CompileShader(kGLShaderTessControl, stages.hull.c_str());
    if (hasDomain)
        m_Shaders[kGlslSlotDomain] = gl.CompileShader(kGLShaderTessEvaluation, stages.domain.c_str());
    // Status is asked only after all stages were submitted, which lets a driver that compiles in
    // parallel work on them together.
    for (int slot = 1; slot < kGlslSlotCount; ++slot)
        if (m_Shaders[slot] != 0 && !gl.CheckShader(m_Shaders[slot]))
            return false;
    // A slot is also 0 when its text was empty or the vertex patch refused it, so both stages are
    // mandatory.
    if (m_Shaders[kGlslSlotVertex] == 0 || m_Shaders[kGlslSlotFragment] == 0)
        return false;

    m_Program = gl.gl.glCreateProgram();
    for (int slot : {kGlslSlotVertex, kGlslSlotHull, kGlslSlotDomain, kGlslSlotGeometry, kGlslSlotFragment})
        if (m_Shaders[slot] != 0 && m_Shaders[slot] != kInvalidGLName)
            gl.gl.glAttachShader(m_Program, m_Shaders[slot]);
    dynamic_array<const char*> names(kMemTempAlloc);
    uint32_t mask = 0;
    const int maxAttributes = caps.gles.maxVertexAttributes > 0 ? caps.gles.maxVertexAttributes : kGLMaxVertexAttributes;
    const bool bound = BindAttributeNames(stages.vertex, maxAttributes, names, mask);
    // Locations set this way take effect at the next link, so this must stay ahead of LinkProgram.
    for (size_t i = 0; i < names.size(); ++i)
        gl.gl.glBindAttribLocation(m_Program, GLuint(i), names[i]);
    // With too many attributes the link still goes ahead, and the mask then claims every channel
    // instead of a partial set.
    info.channelMask = bound ? mask : 0xFFFFFFFFu;
    m_AttributeMask = info.channelMask;
    gl.LinkProgram(m_Program);
    if (!gl.CheckProgram(m_Program))
    {
        m_Program = 0;
        return false;
    }
    m_HasStage[kGlslSlotVertex] = m_HasStage[kGlslSlotFragment] = true;
    m_HasStage[kGlslSlotGeometry] = hasGeometry;
    m_HasStage[kGlslSlotHull] = hasHull;
    m_HasStage[kGlslSlotDomain] = hasDomain;
    if (hasHull)
        gl.gl.glGetProgramiv(m_Program, GL_TESS_CONTROL_OUTPUT_VERTICES, &m_PatchVertices);
    if (hasGeometry)
    {
        GLint input = 0;
        gl.gl.glGetProgramiv(m_Program, GL_GEOMETRY_INPUT_TYPE, &input);
        switch (input)
        {
            case GL_POINTS: m_GeometryInput = kPrimitivePoints; break;
            case GL_LINES: m_GeometryInput = kPrimitiveLines; break;
            case GL_LINE_STRIP: m_GeometryInput = kPrimitiveLineStrip; break;
            case GL_TRIANGLES: m_GeometryInput = kPrimitiveTriangles; break;
            case GL_TRIANGLE_STRIP: m_GeometryInput = kPrimitiveTriangleStrip; break;
            default:
                // Adjacency inputs have no case above, so a program using them ends here although
                // it linked.
                VELMO_LOG_ERROR("GLSL shader program has a geometry shader with unsupported primitive input type");
                gl.DeleteProgram(m_Program);
                m_Program = 0;
                return false;
        }
    }
    return true;
}

// Needs a linked program and a current interface, and otherwise leaves the table as it was.
void GlslGpuProgramGLES::FillProgramParameters(GpuProgramParamTable& table, dynamic_array<int32_t>* names)
{
    GLInterfaceGLES* gl = CurrentGLInterfaceGLES();
    if (m_Program == 0 || gl == nullptr)
        return;
    gl->UseProgram(m_Program, HasTessellation());
    BindProgramParameters(*gl, m_Program, table, names);
    // The device holds a buffer for every block the program reads before its first draw.
    if (HasGfxDevice())
        for (const ConstantBufferParameter& buffer : table.GetConstantBuffers())
            ApiGfxDevice().RegisterConstantBuffer(buffer.nameID, buffer.byteSize);
    // The plain uniforms' shadow: one run of words per loose parameter, filled with a value no upload
    // matches (a quiet NaN), so the first upload of each always reaches GL.
    uint32_t words = 0;
    // Offsets run parallel to the loose parameters, by index. A 4x4 matrix, an array of three
    // four-component vectors and a single float get offsets 0, 16 and 28, with 29 words in all.
    m_ShadowOffsets.clear_elements();
    for (const ValueParameter& p : table.GetLooseParams())
    {
        m_ShadowOffsets.push_back(int32_t(words));
        const uint32_t perElement = p.IsMatrix() ? uint32_t(p.rows) * p.columns : p.columns;
        words += perElement * uint32_t(p.ElementCount());
    }
    m_UniformShadow.resize_initialized(words, 0x7FC00001u);
}

// When output is given it must point to a GlslProgramCreateInfo, which is written to despite the
// const. Without it the results go into a local that ends with the call. Callers have to check the
// not-supported mark, since a failed creation still returns an object.
GpuProgram* CreateGlslGpuProgramGLES(int, const char* source, const void* output)
{
    GlslProgramCreateInfo local;
    GlslProgramCreateInfo& info = output != nullptr ? *static_cast<GlslProgramCreateInfo*>(const_cast<void*>(output)) : local;
    return VELMO_NEW(GlslGpuProgramGLES, kMemShader)(source, info);
}
