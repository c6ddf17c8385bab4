/*
 * Turns a JSON shader description and its GLSL source into a serialized shader asset with one
 * compressed program table per graphics platform. BuildShaderAsset parses the description, and
 * ParsePass appends the programs of each variant to a shared BuildContext, from which the two
 * OpenGL ES tables are made. AddMetalPrograms later compiles the variants left pending and adds
 * the Metal table, so it has to run after BuildShaderAsset and before the asset is written. A
 * subprogram holds one blob index for all platforms, which is why every table must list its
 * entries in the same order.
 */
#include "Tools/ContentBuilder/ShaderAssetWriter.h"
#include <lz4.h>
#include <rapidjson/document.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>
#include <sstream>
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/StreamWriteTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/GlslEs100Form.h"
#include "Tools/ContentBuilder/KeptGlslEs100Forms.h"
#include "Tools/ContentBuilder/MetalProgramBuilder.h"
#include "Tools/ContentBuilder/ShaderStageLayout.h"

namespace
{
// The GLSL program types of the OpenGL ES 3 and OpenGL ES 2 devices, and the compiler platforms of their tables.
const uint32_t kGlslEs3ProgramType = 4;
const uint32_t kGlslEs2ProgramType = 5;
const uint32_t kGlesEs3Platform = 9;
const uint32_t kGlesEs2Platform = 5;

// Stores the word in the host's byte order.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    const size_t at = out.size();
    out.resize(at + 4);
    memcpy(out.data() + at, &value, 4);
}

// Pads the whole buffer and not just the text. The two agree because everything else in an entry
// is written in whole words. Callers store the unpadded length first: a keyword of 5 bytes is
// followed by 3 zeros.
void PutPadded(std::vector<uint8_t>& out, const std::string& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// Blend factors, operations, compare functions, cull modes and stencil operations by name (numbers pass
// through; the stencil operation that zeroes, 1, has no name because "Zero" is the blend factor).
int NamedValue(const std::string& text, bool& known)
{
    static const struct
    {
        const char* name;
        int value;
    } kNames[] = {{"Zero", 0}, {"One", 1}, {"DstColor", 2}, {"SrcColor", 3}, {"OneMinusDstColor", 4}, {"SrcAlpha", 5}, {"OneMinusSrcColor", 6},
                  {"DstAlpha", 7}, {"OneMinusDstAlpha", 8}, {"SrcAlphaSaturate", 9}, {"OneMinusSrcAlpha", 10}, {"Add", 0}, {"Sub", 1},
                  {"RevSub", 2}, {"Min", 3}, {"Max", 4}, {"Never", 1}, {"Less", 2}, {"Equal", 3}, {"LEqual", 4}, {"Greater", 5},
                  {"NotEqual", 6}, {"GEqual", 7}, {"Always", 8}, {"Off", 0}, {"Front", 1}, {"Back", 2},
                  {"Keep", 0}, {"Replace", 2}, {"IncrSat", 3}, {"DecrSat", 4}, {"Invert", 5}, {"IncrWrap", 6}, {"DecrWrap", 7}};
    // One table serves all state fields, so a name gives the same number wherever it is used;
    // "SrcAlpha" is 5 and "LEqual" is 4.
    for (const auto& row : kNames)
        if (text == row.name)
        {
            known = true;
            return row.value;
        }
    // Zero is also a real value ("Zero", "Off", "Keep"), so the flag and not the result tells that
    // the name was missing.
    known = false;
    return 0;
}

// A number, a known name, or "[_Property]" for a value read from a material property.
bool ParseStateValue(const rapidjson::Value& value, SerializedShaderFloatValue& out, std::string& error)
{
    if (value.IsNumber())
    {
        out.val = value.GetFloat();
        // A name of -1 marks a constant; any other value is the identifier of the property that
        // supplies the number.
        out.name = -1;
        return true;
    }
    if (!value.IsString())
    {
        error = "state value is neither a number nor a name";
        return false;
    }
    const std::string text = value.GetString();
    // At least one character must stand between the brackets. "[]" therefore falls through to the
    // name table and is reported as unknown.
    if (text.size() > 2 && text.front() == '[' && text.back() == ']')
    {
        out.val = 0;
        out.name = ShaderPropertyIdForName(text.substr(1, text.size() - 2).c_str());
        return true;
    }
    bool known = false;
    out.val = float(NamedValue(text, known));
    out.name = -1;
    if (!known)
        error = "unknown state value '" + text + "'";
    return known;
}

// Names and values are both stored as tag identifiers. Members whose value is not a string are
// skipped without an error.
void ParseTags(const rapidjson::Value& object, SerializedTagMap& tags)
{
    if (!object.IsObject())
        return;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
        if (member->value.IsString())
            tags.tags.Set(ShaderTagNames::IdForName(member->name.GetString()), ShaderTagNames::IdForName(member->value.GetString()));
}

bool ParseState(const rapidjson::Value& state, SerializedShaderState& out, std::string& error)
{
    if (!state.IsObject())
        return true;
    // A missing key counts as success and leaves the field as it was, so in the chains below just
    // a value that cannot be parsed stops the work, with its message in error.
    auto value = [&](const char* key, SerializedShaderFloatValue& field) {
        if (!state.HasMember(key))
            return true;
        return ParseStateValue(state[key], field, error);
    };
    // "blend": [source, destination] for colour and alpha alike, or [source, destination, alpha source,
    // alpha destination].
    if (state.HasMember("blend") && state["blend"].IsArray() && (state["blend"].Size() == 2 || state["blend"].Size() == 4))
    {
        const rapidjson::Value& factors = state["blend"];
        SerializedShaderRTBlendState& blend = out.rtBlend[0];
        if (!ParseStateValue(factors[0], blend.srcBlend, error) || !ParseStateValue(factors[1], blend.destBlend, error))
            return false;
        // The colour factors serve alpha too unless four are given: ["SrcAlpha",
        // "OneMinusSrcAlpha"] sets 5 and 10 for both. The copy must come before the alpha factors
        // are parsed, or it would overwrite them.
        blend.srcBlendAlpha = blend.srcBlend;
        blend.destBlendAlpha = blend.destBlend;
        if (factors.Size() == 4 &&
            (!ParseStateValue(factors[2], blend.srcBlendAlpha, error) || !ParseStateValue(factors[3], blend.destBlendAlpha, error)))
            return false;
    }
    if (!value("blendOp", out.rtBlend[0].blendOp) || !value("colorMask", out.rtBlend[0].colMask) || !value("zTest", out.zTest) ||
        !value("zWrite", out.zWrite) || !value("cull", out.culling) || !value("offsetFactor", out.offsetFactor) ||
        !value("offsetUnits", out.offsetUnits) || !value("stencilRef", out.stencilRef) || !value("stencilReadMask", out.stencilReadMask) ||
        !value("stencilWriteMask", out.stencilWriteMask) || !value("stencilComp", out.stencilOp.comp) || !value("stencilPass", out.stencilOp.pass) ||
        !value("stencilFail", out.stencilOp.fail) || !value("stencilZFail", out.stencilOp.zFail))
        return false;
    // Copied once blendOp is known and before blendOpAlpha is read, so the alpha operation follows
    // the colour one unless it has its own key.
    out.rtBlend[0].blendOpAlpha = out.rtBlend[0].blendOp;
    if (!value("blendOpAlpha", out.rtBlend[0].blendOpAlpha))
        return false;
    if (state.HasMember("lighting") && state["lighting"].IsBool())
        out.lighting = state["lighting"].GetBool();
    return true;
}

// The variant's text: the keywords defined at the top of each stage block.
std::string VariantCode(const std::string& source, const std::vector<std::string>& keywords)
{
    std::string defines;
    for (const std::string& keyword : keywords)
        defines += "#define " + keyword + "\n";
    if (defines.empty())
        return source;
    std::string code;
    // GLSL wants the version directive ahead of other code, so the defines go directly after it. A
    // source without this exact line comes back unchanged.
    const std::string version = "#version 300 es\n";
    size_t at = 0;
    for (size_t found = source.find(version); found != std::string::npos; found = source.find(version, at))
    {
        // Copies up to and including the version line and then adds the defines. With a keyword
        // FOG, each stage block begins "#version 300 es", "#define FOG". The next search starts
        // after the version line just copied, so no block is handled twice.
        code += source.substr(at, found + version.size() - at) + defines;
        at = found + version.size();
    }
    return code + source.substr(at);
}

bool ReadTextFile(const std::string& path, std::string& text)
{
    // Binary mode keeps the line ends as they are in the file. When the file cannot be opened,
    // text is left unchanged.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return true;
}

// The source with each line `#include "File.glsl"` replaced by that file of the source folder (one level: the
// piece itself includes nothing), so that shaders share a function instead of copying it. False with the error for
// a piece that cannot be read.
bool ExpandIncludes(const std::string& folder, std::string& source, std::string& error)
{
    const std::string directive = "#include \"";
    std::string out;
    size_t at = 0;
    while (at < source.size())
    {
        // The line keeps its newline, so copied lines are reproduced exactly; a last line without
        // one runs to the end of the source.
        size_t end = source.find('\n', at);
        end = end == std::string::npos ? source.size() : end + 1;
        const std::string line = source.substr(at, end - at);
        at = end;
        // The directive is recognised at the very start of a line and with a single space; an
        // indented one is copied through as ordinary text.
        if (line.compare(0, directive.size(), directive) != 0)
        {
            out += line;
            continue;
        }
        const size_t close = line.find('"', directive.size());
        const std::string name = close == std::string::npos ? std::string() : line.substr(directive.size(), close - directive.size());
        std::string piece;
        // A name with a slash is refused, so pieces are named directly in the source folder and
        // not by a path. A missing closing quote gives an empty name and ends here too.
        if (name.empty() || name.find('/') != std::string::npos || !ReadTextFile(folder + "/" + name, piece))
        {
            error = "cannot include \"" + name + "\" from " + folder;
            return false;
        }
        out += piece;
        // Without this newline the source's next line would be joined to the last line of the
        // piece.
        if (!piece.empty() && piece.back() != '\n')
            out += '\n';
    }
    // Replaced at the very end, so a failed include leaves the caller's source as it was.
    source = std::move(out);
    return true;
}

// Gathers the programs of one shader while its passes are parsed. The variant number v in the
// layout below counts through all passes and does not restart with each: the third variant of the
// shader owns entries 4 and 5. Both entry lists and the variants must grow together, or the blob
// indices would point at different programs on different platforms.
struct BuildContext
{
    std::string sourceFolder;
    // Per stage of every variant (vertex at 2v, fragment at 2v + 1): the OpenGL ES entry, the same program for
    // both stages. The variants' programs wait for their Metal form in the same order.
    std::vector<std::vector<uint8_t>> entries;
    // The same for OpenGL ES 2: each variant's GLSL ES 1.00 form, or an entry of no program type (which the device
    // skips, so that the variant search takes the nearest variant that has a form) where it has none.
    std::vector<std::vector<uint8_t>> es2Entries;
    // One line for each variant without an OpenGL ES 2 form, and one more when no subshader can be
    // drawn there; moved to the asset at the end.
    std::vector<std::string> es2Notes;
    // Whether the pass being parsed has at least one variant with an OpenGL ES 2 form.
    bool passHasEs2Form = false;
    std::vector<ShaderBlobProgram> variants;
};

// The variant's OpenGL ES 2 entry; a note says why a variant has none.
std::vector<uint8_t> Es2Entry(const ShaderBlobProgram& es3, const std::string& passName, size_t variant, bool passOnEs2, BuildContext& context)
{
    // Starts from a copy, so keywords, channels and source map stay those of the OpenGL ES 3
    // program, and just the type and the code differ.
    ShaderBlobProgram program = es3;
    std::string reason;
    if (!passOnEs2)
        reason = "its pass is left out of OpenGL ES 2 (\"es2\": false)";
    else if (es3.programType != kGlslEs3ProgramType)
        reason = "its program type is not OpenGL ES 3's";
    // The conversion is tried when nothing has ruled the variant out yet. It fills either the code
    // or the reason, which ends up in the note below.
    if (reason.empty() && KeptGlslEs100Form(es3.code, program.code, reason))
    {
        program.programType = kGlslEs2ProgramType;
        // One variant with a form is enough for the pass, so this is set here and never cleared;
        // ParsePass resets it before its first variant.
        context.passHasEs2Form = true;
    }
    else
    {
        // The entry is written even without a program, because leaving it out would shift the
        // index of each later entry in this table.
        program.programType = kProgramTypeNone;
        program.code.clear();
        std::string keywords;
        for (const std::string& keyword : es3.keywords)
            keywords += (keywords.empty() ? "" : " ") + keyword;
        // A note reads, for example: pass "BASE" variant 0 (no keywords) has no OpenGL ES 2 form:
        // followed by the reason.
        context.es2Notes.push_back((passName.empty() ? std::string() : "pass \"" + passName + "\" ") + "variant " + std::to_string(variant) + " (" +
                                   (keywords.empty() ? std::string("no keywords") : keywords) + ") has no OpenGL ES 2 form: " + reason);
    }
    std::vector<uint8_t> entry;
    WriteShaderBlobEntry(program, entry);
    return entry;
}

// The Metal entry of one stage: the program blob, the channel pairs of the vertex inputs (channel c read at
// location c), the stage's gathered block and its textures.
std::vector<uint8_t> MetalEntry(const ShaderBlobProgram& gles, const MetalProgramStage& stage)
{
    ShaderBlobProgram program;
    // Stage 1 is the vertex stage; any other number is taken as the fragment stage.
    program.programType = stage.stage == 1 ? kProgramTypeMetalVertex : kProgramTypeMetalFragment;
    program.keywords = gles.keywords;
    const std::vector<uint8_t> blob = MetalProgramBlob(stage);
    program.code.assign(blob.begin(), blob.end());
    program.sourceMap = gles.sourceMap;
    // Each channel is paired with its number plus 12, so channel 3 gives {3, 15}, where the OpenGL
    // ES entry has {3, 3}.
    for (const auto& channel : gles.channels)
        program.channels.push_back({channel.first, 12 + channel.first});
    // A stage without a block gets neither a constant buffer nor a binding for one.
    if (!stage.blockName.empty())
    {
        ShaderBlobConstantBuffer buffer;
        buffer.name = stage.blockName;
        buffer.size = stage.blockSize;
        for (const MetalProgramUniform& uniform : stage.uniforms)
        {
            ShaderBlobValue value;
            value.name = uniform.name;
            value.dataType = uint32_t(uniform.dataType);
            value.rows = uint32_t(uniform.rows);
            value.columns = uint32_t(uniform.columns);
            value.matrix = uniform.matrix ? 1 : 0;
            value.arraySize = uint32_t(uniform.arraySize);
            value.offset = uniform.offset;
            buffer.values.push_back(value);
        }
        program.constantBuffers.push_back(buffer);
        // Kind 1 is the binding of the block, at index 0; the textures below use kind 0.
        program.bindings.push_back({stage.blockName, 1, 0, 0});
    }
    // The last word packs the index above the low eight bits and the dimension into them: index 1
    // with dimension 2 gives 258.
    for (const MetalProgramTexture& texture : stage.textures)
        program.bindings.push_back({texture.name, 0, uint32_t(texture.index), (uint32_t(texture.index) << 8) | uint32_t(texture.dimension)});
    std::vector<uint8_t> entry;
    WriteShaderBlobEntry(program, entry);
    return entry;
}

// Parses one pass. "use" and "grab" passes return early: they have no programs, and they leave
// passHasEs2Form as the caller set it. An unknown type is handled as a normal pass. A normal pass
// appends its entries to the context, so passes must be parsed in their stored order.
bool ParsePass(const rapidjson::Value& pass, BuildContext& context, SerializedPass& out, std::string& error)
{
    const std::string type = pass.HasMember("type") && pass["type"].IsString() ? pass["type"].GetString() : "normal";
    if (pass.HasMember("name") && pass["name"].IsString())
    {
        out.m_Name = pass["name"].GetString();
        out.m_State.m_Name = out.m_Name;
    }
    if (type == "use")
    {
        out.m_Type = kPassTypeUse;
        out.m_UseName = pass.HasMember("use") && pass["use"].IsString() ? pass["use"].GetString() : "";
        return true;
    }
    if (type == "grab")
    {
        out.m_Type = kPassTypeGrab;
        if (pass.HasMember("texture") && pass["texture"].IsString())
            out.m_TextureName = pass["texture"].GetString();
        // A grab pass keeps its tags on the pass itself, whereas a normal pass keeps them in its
        // state.
        if (pass.HasMember("tags"))
            ParseTags(pass["tags"], out.m_Tags);
        return true;
    }
    out.m_Type = kPassTypeNormal;
    // "instanced": true marks a pass whose programs read per-instance data.
    out.m_HasInstancingVariant = pass.HasMember("instanced") && pass["instanced"].IsBool() && pass["instanced"].GetBool();
    if (pass.HasMember("tags"))
        ParseTags(pass["tags"], out.m_State.m_Tags);
    if (pass.HasMember("state") && !ParseState(pass["state"], out.m_State, error))
        return false;
    std::string source;
    // Inline "glsl" wins over a "source" file. Includes are expanded for the file alone, since
    // inline text does not go through ExpandIncludes.
    if (pass.HasMember("glsl") && pass["glsl"].IsString())
        source = pass["glsl"].GetString();
    else if (pass.HasMember("source") && pass["source"].IsString())
    {
        const std::string path = context.sourceFolder + "/" + pass["source"].GetString();
        if (!ReadTextFile(path, source))
        {
            error = "cannot read " + path;
            return false;
        }
        if (!ExpandIncludes(context.sourceFolder, source, error))
            return false;
    }
    // Done once for the whole pass, before the defines of the single variants are inserted into
    // the stages.
    source = MoveSharedTextIntoStages(source);
    // "defines": names defined in every variant without being keywords, so two shaders can share one source.
    std::vector<std::string> passDefines;
    if (pass.HasMember("defines") && pass["defines"].IsArray())
        for (const auto& name : pass["defines"].GetArray())
            if (name.IsString())
                passDefines.push_back(name.GetString());
    // Vertex inputs: position, colour and the first texture coordinates.
    const uint32_t sourceMap = pass.HasMember("channels") && pass["channels"].IsUint() ? pass["channels"].GetUint() : 13u;
    // Bits 1 and 2, the same stage numbers that the subprogram loop below runs through.
    out.m_ProgramMask = (1u << 1) | (1u << 2);
    // A pass without a "variants" array gets one variant with no keywords. An empty array gives
    // none, so the pass has no programs and passHasEs2Form stays false.
    const rapidjson::Value* variants = pass.HasMember("variants") && pass["variants"].IsArray() ? &pass["variants"] : nullptr;
    const size_t variantCount = variants != nullptr ? variants->Size() : 1;
    // A pass that serves only another pass OpenGL ES 2 cannot draw says so ("es2": false), so that it does not keep
    // its subshader on that device alone.
    const bool passOnEs2 = !(pass.HasMember("es2") && pass["es2"].IsBool() && !pass["es2"].GetBool());
    context.passHasEs2Form = false;
    std::vector<ShaderBlobProgram> programs(variantCount);
    // Variants that name no hardware tier get tier 3.
    std::vector<int32_t> tiers(variantCount, 3);
    for (size_t v = 0; v < variantCount; ++v)
    {
        ShaderBlobProgram& program = programs[v];
        int32_t& tier = tiers[v];
        if (variants != nullptr)
        {
            const rapidjson::Value& variant = (*variants)[rapidjson::SizeType(v)];
            if (variant.HasMember("keywords") && variant["keywords"].IsArray())
                for (const auto& keyword : variant["keywords"].GetArray())
                    if (keyword.IsString())
                        program.keywords.push_back(keyword.GetString());
            if (variant.HasMember("tier") && variant["tier"].IsInt())
                tier = variant["tier"].GetInt();
            if (variant.HasMember("type") && variant["type"].IsUint())
                program.programType = variant["type"].GetUint();
        }
        // Pass defines go into the code but not into program.keywords, so they change the text
        // without becoming something a variant is selected by.
        std::vector<std::string> defined = passDefines;
        defined.insert(defined.end(), program.keywords.begin(), program.keywords.end());
        program.code = VariantCode(source, defined);
        program.sourceMap = sourceMap;
        // With the default mask this gives the pairs {0, 0}, {2, 2} and {3, 3}.
        for (uint32_t channel = 0; channel < 8; ++channel)
            if ((sourceMap & (1u << channel)) != 0)
                program.channels.push_back({channel, channel});
    }
    for (size_t v = 0; v < variantCount; ++v)
    {
        const ShaderBlobProgram& program = programs[v];
        const int32_t tier = tiers[v];
        std::vector<uint8_t> entry;
        WriteShaderBlobEntry(program, entry);
        // Taken before the two entries are pushed: with 4 entries already stored, the vertex stage
        // gets index 4 and the fragment stage 5.
        const uint32_t blobIndex = uint32_t(context.entries.size());
        context.entries.push_back(entry);
        // Pushed a second time because one GLSL text holds both stages, while Metal needs a
        // separate entry for each.
        context.entries.push_back(entry);
        const std::vector<uint8_t> es2 = Es2Entry(program, out.m_Name.c_str(), v, passOnEs2, context);
        context.es2Entries.push_back(es2);
        context.es2Entries.push_back(es2);
        // Kept for AddMetalPrograms, which makes two entries from each variant in this same order.
        context.variants.push_back(program);
        for (int stage = 1; stage <= 2; ++stage)
        {
            SerializedSubProgram sub;
            // Stages run from 1 to 2 but the entries from 0 to 1, hence the subtraction.
            sub.m_BlobIndex = blobIndex + uint32_t(stage - 1);
            // Each platform's entry names its own program type (OpenGL ES's GLSL type, Metal's stage type).
            sub.m_GpuProgramType = 0;
            sub.m_ShaderHardwareTier = tier;
            for (const std::string& keyword : program.keywords)
                sub.m_Keywords.Enable(ShaderKeywordNames::IndexForName(keyword.c_str()));
            out.programs[stage].m_SubPrograms.push_back(sub);
        }
    }
    return true;
}

// Reads one entry of the "properties" array. Name and type are required; other members that are
// missing or have the wrong type leave their fields at the default.
bool ParseProperty(const rapidjson::Value& property, SerializedProperty& out, std::string& error)
{
    if (!property.HasMember("name") || !property["name"].IsString() || !property.HasMember("type") || !property["type"].IsString())
    {
        error = "a property needs a name and a type";
        return false;
    }
    out.m_Name = property["name"].GetString();
    out.m_Description = property.HasMember("description") && property["description"].IsString() ? property["description"].GetString() : "";
    const std::string type = property["type"].GetString();
    if (type == "color")
        out.m_Type = kSerializedPropColor;
    else if (type == "vector")
        out.m_Type = kSerializedPropVector;
    else if (type == "float")
        out.m_Type = kSerializedPropFloat;
    else if (type == "range")
        out.m_Type = kSerializedPropRange;
    else if (type == "texture")
        out.m_Type = kSerializedPropTexture;
    else
    {
        error = "unknown property type '" + type + "'";
        return false;
    }
    if (property.HasMember("value"))
    {
        const rapidjson::Value& value = property["value"];
        // A single number sets the first component. An array sets up to four, and an element that
        // is not a number leaves its component alone: [1, "x", 0.5] sets the first and the third.
        if (value.IsNumber())
            out.m_DefValue[0] = value.GetFloat();
        else if (value.IsArray())
            for (rapidjson::SizeType i = 0; i < value.Size() && i < 4; ++i)
                if (value[i].IsNumber())
                    out.m_DefValue[i] = value[i].GetFloat();
    }
    if (property.HasMember("default") && property["default"].IsString())
        out.m_DefTexture.m_DefaultName = property["default"].GetString();
    if (property.HasMember("dimension") && property["dimension"].IsInt())
        out.m_DefTexture.m_TexDim = property["dimension"].GetInt();
    if (property.HasMember("flags") && property["flags"].IsUint())
        out.m_Flags = property["flags"].GetUint();
    return true;
}
}  // namespace

// Writes one program as a sequence of 32-bit words and padded strings. There are no field tags, so
// a reader depends on this exact order, and each list and string is preceded by its count or
// length.
void WriteShaderBlobEntry(const ShaderBlobProgram& program, std::vector<uint8_t>& out)
{
    out.clear();
    PutWord(out, kShaderBlobEntryMagic);
    PutWord(out, program.programType);
    for (int i = 0; i < 4; ++i)
        PutWord(out, 0);
    PutWord(out, uint32_t(program.keywords.size()));
    for (const std::string& keyword : program.keywords)
    {
        PutWord(out, uint32_t(keyword.size()));
        PutPadded(out, keyword);
    }
    // The length is that of the code itself; the padding after it is not included, so a reader has
    // to round up to reach the next field.
    PutWord(out, uint32_t(program.code.size()));
    PutPadded(out, program.code);
    PutWord(out, program.sourceMap);
    PutWord(out, uint32_t(program.channels.size()));
    for (const auto& channel : program.channels)
    {
        PutWord(out, channel.first);
        PutWord(out, channel.second);
    }
    if (program.constantBuffers.empty())
        PutWord(out, 0);
    else
    {
        // The first block holds the values outside any buffer: none.
        PutWord(out, uint32_t(program.constantBuffers.size() + 1));
        // These three words are the empty block's name length, size and number of values, the same
        // fields each named buffer writes below.
        PutWord(out, 0);
        PutWord(out, 0);
        PutWord(out, 0);
        for (const ShaderBlobConstantBuffer& buffer : program.constantBuffers)
        {
            PutWord(out, uint32_t(buffer.name.size()));
            PutPadded(out, buffer.name);
            PutWord(out, buffer.size);
            PutWord(out, uint32_t(buffer.values.size()));
            for (const ShaderBlobValue& value : buffer.values)
            {
                PutWord(out, uint32_t(value.name.size()));
                PutPadded(out, value.name);
                // The order of these six words is part of the format and does not follow from the
                // struct, so a new field in ShaderBlobValue changes nothing here by itself.
                for (uint32_t word : {value.dataType, value.rows, value.columns, value.matrix, value.arraySize, value.offset})
                    PutWord(out, word);
            }
        }
    }
    PutWord(out, uint32_t(program.bindings.size()));
    for (const ShaderBlobBinding& binding : program.bindings)
    {
        PutWord(out, uint32_t(binding.name.size()));
        PutPadded(out, binding.name);
        PutWord(out, binding.kind);
        PutWord(out, binding.index);
        PutWord(out, binding.extra);
    }
}

// Writes the entry count, then an offset and a length for each entry, then the entries themselves.
// Offsets count from the start of the table: entries of 100 and 60 bytes follow a head of 4 + 2 *
// 8 = 20 bytes, so they lie at 20 and 120 and the table takes 180 bytes.
void WriteShaderBlobTable(const std::vector<std::vector<uint8_t>>& entries, std::vector<uint8_t>& out)
{
    out.clear();
    // The table's whole size first: growing it entry by entry copied the programs again at every doubling.
    size_t size = 4 + 8 * entries.size();
    for (const auto& entry : entries)
        size += entry.size();
    out.reserve(size);
    PutWord(out, uint32_t(entries.size()));
    uint32_t offset = uint32_t(4 + 8 * entries.size());
    for (const auto& entry : entries)
    {
        PutWord(out, offset);
        PutWord(out, uint32_t(entry.size()));
        offset += uint32_t(entry.size());
    }
    // Must run in the same order as the loop above, or the offsets would lead to the wrong
    // programs.
    for (const auto& entry : entries)
        out.insert(out.end(), entry.begin(), entry.end());
}

// Compresses a table onto the end of the shared blob and records where it lies. The four arrays
// run parallel, one element per platform, and the order of the calls is the order of the
// platforms.
bool ShaderAssetData::AddPlatform(uint32_t platform, const std::vector<uint8_t>& table)
{
    // LZ4 returns 0 for an input size it cannot handle, and this is refused before the blob is
    // touched.
    const int bound = LZ4_compressBound(int(table.size()));
    if (bound <= 0)
        return false;
    // Compressed straight onto the blob's end (room for the bound, cut to what was written), so nothing is zeroed
    // or copied byte by byte.
    const size_t start = compressedBlob.size();
    compressedBlob.resize_uninitialized(start + size_t(bound));
    const int written = LZ4_compress_default(reinterpret_cast<const char*>(table.data()), reinterpret_cast<char*>(compressedBlob.data() + start),
                                             int(table.size()), bound);
    // Cuts the unused part of the bound away. After a failed compression this restores the old
    // size, so the tables already there stay valid.
    compressedBlob.resize_uninitialized(start + size_t(written > 0 ? written : 0));
    if (written <= 0)
        return false;
    // Pushed after the compression has succeeded, so that the four arrays cannot get out of step.
    platforms.push_back(platform);
    offsets.push_back(uint32_t(start));
    compressedLengths.push_back(uint32_t(written));
    decompressedLengths.push_back(uint32_t(table.size()));
    return true;
}

// The field names, their order and the alignments are the stored layout, and they must match those
// of the Shader class. Bytes and type tree both come from this one function, so a change here
// changes both. The body is visible in this file alone, so each transfer type needs its explicit
// instantiation below.
template<class TF>
void ShaderAssetData::Transfer(TF& transfer)
{
    TransferField(transfer, "m_Name", name);
    TransferField(transfer, "m_ParsedForm", parsed);
    TransferField(transfer, "platforms", platforms);
    transfer.Align();
    TransferField(transfer, "offsets", offsets);
    transfer.Align();
    TransferField(transfer, "compressedLengths", compressedLengths);
    transfer.Align();
    TransferField(transfer, "decompressedLengths", decompressedLengths);
    transfer.Align();
    TransferField(transfer, "compressedBlob", compressedBlob);
    transfer.Align();
    // An empty list is stored because the layout has this field even though the asset names no
    // dependencies.
    dynamic_array<PPtr<Shader>> dependencies(kMemTempAlloc);
    TransferField(transfer, "m_Dependencies", dependencies);
    transfer.Align();
    TransferField(transfer, "m_ShaderIsBaked", shaderIsBaked);
    transfer.Align();
}

// The writer and the type-tree generator (tests compare the layout with the Shader's own).
template void ShaderAssetData::Transfer(StreamWriteTransfer&);
template void ShaderAssetData::Transfer(TypeTreeGenerateTransfer&);

bool ShaderAssetData::Write(dynamic_array<uint8_t>& out)
{
    return WriteToMemory(*this, out);
}

// Fills out from the description and adds the two OpenGL ES tables. On failure out may already be
// partly filled and should not be used.
bool BuildShaderAsset(const std::string& json, const std::string& sourceFolder, ShaderAssetData& out, std::string& error)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    // The order of these tests matters: HasMember may be called on an object alone, and a failed
    // parse gives none.
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("name") || !document["name"].IsString())
    {
        error = "not a shader description (an object with a name)";
        return false;
    }
    BuildContext context;
    context.sourceFolder = sourceFolder;
    SerializedShader& parsed = out.parsed;
    parsed.m_Name = document["name"].GetString();
    out.name = parsed.m_Name;
    if (document.HasMember("fallback") && document["fallback"].IsString())
        parsed.m_FallbackName = document["fallback"].GetString();
    if (document.HasMember("properties") && document["properties"].IsArray())
        for (const auto& property : document["properties"].GetArray())
        {
            SerializedProperty made;
            if (!ParseProperty(property, made, error))
                return false;
            parsed.m_PropInfo.m_Props.push_back(made);
        }
    bool anySubShaderEs2Draws = false;
    if (document.HasMember("subshaders") && document["subshaders"].IsArray())
        for (const auto& subShader : document["subshaders"].GetArray())
        {
            SerializedSubShader made;
            if (subShader.HasMember("tags"))
                ParseTags(subShader["tags"], made.m_Tags);
            if (subShader.HasMember("lod") && subShader["lod"].IsInt())
                made.m_LOD = subShader["lod"].GetInt();
            // The loader drops the passes without a program and keeps a subshader with any pass left.
            bool es2Draws = false;
            if (subShader.HasMember("passes") && subShader["passes"].IsArray())
                for (const auto& pass : subShader["passes"].GetArray())
                {
                    SerializedPass madePass;
                    // Preset to true because "use" and "grab" passes return before ParsePass
                    // resets the flag, and they count as drawable.
                    context.passHasEs2Form = true;
                    if (!ParsePass(pass, context, madePass, error))
                        return false;
                    // One drawable pass is enough, so a pass without a form does not take back
                    // what an earlier one established.
                    es2Draws = es2Draws || context.passHasEs2Form;
                    made.m_Passes.push_back(madePass);
                }
            parsed.m_SubShaders.push_back(made);
            anySubShaderEs2Draws = anySubShaderEs2Draws || es2Draws;
        }
    // A shader none of whose subshaders an OpenGL ES 2 device can draw is left out there: its loading warns that the
    // device has no program for it.
    if (!parsed.m_SubShaders.empty() && !anySubShaderEs2Draws)
        context.es2Notes.push_back("no subshader has an OpenGL ES 2 form: an OpenGL ES 2 device leaves the shader out");
    std::vector<uint8_t> table;
    WriteShaderBlobTable(context.entries, table);
    // Metal programs are built later and for many assets at once, so the variants wait in the
    // asset.
    out.pendingMetalVariants = std::move(context.variants);
    out.es2Notes = std::move(context.es2Notes);
    // OpenGL ES 3's compiler platform first (a load without a device takes the first table), then OpenGL ES 2's;
    // Metal's comes with AddMetalPrograms.
    std::vector<uint8_t> es2Table;
    WriteShaderBlobTable(context.es2Entries, es2Table);
    return out.AddPlatform(kGlesEs3Platform, table) && out.AddPlatform(kGlesEs2Platform, es2Table);
}

// Works in three steps: collect a job for each pending variant of all assets, build the jobs on
// several threads, then make one table per asset on the calling thread. Stops at the first failed
// job in list order; assets before it already have their Metal table by then.
bool AddMetalPrograms(const std::vector<ShaderAssetData*>& assets, std::string& error)
{
    struct Job
    {
        ShaderAssetData* asset;
        // Points into the asset's pendingMetalVariants, so that vector must not change until the
        // entry has been made.
        const ShaderBlobProgram* program;
        MetalProgramStage stages[2];
        std::string error;
        bool built = false;
    };
    // Filled completely before a thread starts, because the workers hold references to its
    // elements and growth would move them.
    std::vector<Job> jobs;
    for (ShaderAssetData* asset : assets)
        for (const ShaderBlobProgram& program : asset->pendingMetalVariants)
            jobs.push_back({asset, &program, {}, {}, false});
    // The Metal programs come from tools run as processes: every variant of every asset is made side by side.
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    // At most 8 threads and no more than there are jobs: 3 jobs on a machine with 16 threads use
    // 3. The inner maximum covers hardware_concurrency returning 0 when it cannot tell.
    const size_t workerCount = std::min<size_t>(jobs.size(), std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    for (size_t w = 0; w < workerCount; ++w)
        workers.emplace_back([&]() {
            // The atomic increment gives each index to one worker, and a worker writes just to its
            // own job, so no lock is needed. The job list itself is only read.
            for (size_t j = next++; j < jobs.size(); j = next++)
                jobs[j].built = BuildMetalProgramStages(jobs[j].program->code, jobs[j].stages[0], jobs[j].stages[1], jobs[j].error);
        });
    // All workers have to finish before results are read, and also before jobs and next go out of
    // scope.
    for (std::thread& worker : workers)
        worker.join();
    // Runs on across assets without a reset, in the order in which the jobs were collected. With 2
    // variants in the first asset, the second one starts at job 2.
    size_t at = 0;
    for (ShaderAssetData* asset : assets)
    {
        std::vector<std::vector<uint8_t>> entries;
        for (size_t v = 0; v < asset->pendingMetalVariants.size(); ++v, ++at)
        {
            const Job& job = jobs[at];
            if (!job.built)
            {
                error = "shader " + std::string(asset->name.c_str()) + ", Metal program of variant " + std::to_string(v) + ": " + job.error;
                return false;
            }
            // Vertex first, then fragment, which matches the positions 2v and 2v + 1 that the
            // subprograms' blob indices expect.
            for (int stage = 0; stage < 2; ++stage)
            {
                entries.push_back(MetalEntry(*job.program, job.stages[stage]));
                asset->metalPrograms.push_back({job.stages[stage].text, stage == 0, job.stages[stage].spirv});
            }
        }
        std::vector<uint8_t> table;
        WriteShaderBlobTable(entries, table);
        // Cleared once the entries are made, since the jobs' program pointers lead into this
        // vector.
        asset->pendingMetalVariants.clear();
        if (!asset->AddPlatform(14, table))
        {
            error = "shader " + std::string(asset->name.c_str()) + ": the Metal table does not compress";
            return false;
        }
    }
    return true;
}

bool BuildShaderAssetFromFile(const std::string& jsonPath, ShaderAssetData& out, std::string& error)
{
    std::string json;
    if (!ReadTextFile(jsonPath, json))
    {
        error = "cannot read " + jsonPath;
        return false;
    }
    // Sources are looked up beside the description: "a/b/x.json" gives folder "a/b", and a bare
    // file name gives the current folder.
    const size_t slash = jsonPath.rfind('/');
    return BuildShaderAsset(json, slash == std::string::npos ? "." : jsonPath.substr(0, slash), out, error);
}

int64_t AddShaderAsset(BuildSetWriter& writer, const std::string& fileName, Shader& carrier, TypeTree& tree, ShaderAssetData& asset,
                       int64_t localIdentifier)
{
    // The tree comes from a real Shader object while the bytes come from the asset data, so the
    // stored file is readable just as long as both have the same layout. The caller's tree is
    // filled here.
    GenerateTypeTree(static_cast<Object&>(carrier), tree, 0u);
    dynamic_array<uint8_t> bytes(kMemDefault);
    // A result of 0 tells the caller that nothing was handed to the build set writer.
    if (!asset.Write(bytes))
        return 0;
    return writer.AddWithStoredTree(fileName, carrier, tree, std::move(bytes), localIdentifier);
}
