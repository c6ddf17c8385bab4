/*
 * Derives from the passes and tags of a loaded shader what drawing has to know: light modes, the
 * subshader for each render path, the queue and the batching mode. The light mode and options of a
 * pass must be computed first, because the subshader set-up reads them to build its path mask, and
 * the shader set-up runs that for every subshader before it chooses among them. Passes are
 * reference counted, since fallback copies share them, while a shader owns its subshaders
 * outright. Destroying a state or shader, or setting a shader up again, advances the pass epoch,
 * so prepared passes kept from before are not bound again. The global LOD limit is read only
 * during set-up, so a new limit has no effect on a shader until it is set up again.
 */
#include "Runtime/Shaders/RuntimeShader.h"
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Shaders/PreparedPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"

namespace
{
// The largest value excludes no subshader by its lod.
int32_t s_GlobalMaximumLOD = INT32_MAX;
bool s_GlobalMaximumLODSet = false;

// Indexed by LightMode. For example, ForwardBase (4) and ForwardAdd (5) both give path 2, while
// ShadowCaster (8) serves no path. A new light mode needs an entry here and a wider range check in
// RenderPathOfLightMode.
const int kRenderPathOfLightMode[14] = {kRenderPathNone, 0, 1, 1, 2, 2, 3, 3, kRenderPathNone, kRenderPathNone, 4, kRenderPathNone, 5,
                                        kRenderPathNone};

// Changes only ASCII letters, so the result does not depend on the locale; other bytes pass
// through.
core::string UpperCase(const core::string& text)
{
    core::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

const char* OwnerName(const Shader* owner)
{
    return owner != nullptr ? owner->GetObjectName() : "Unknown";
}

// Only logs. The queue keeps the default its caller set before parsing: -1 for a subshader, 2000
// for the shader.
void ReportUndefinedQueue(const Shader* owner, int32_t valueId)
{
    const core::string value = ShaderTagNames::NameForId(valueId);
    const core::string message = FormatString("Shader %s uses undefined Queue: '%s'", OwnerName(owner), value.c_str());
    ReportLogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, owner != nullptr ? owner->GetInstanceID() : 0);
}
}  // namespace

int RenderPathOfLightMode(int lightMode)
{
    return lightMode >= 0 && lightMode < 14 ? kRenderPathOfLightMode[lightMode] : kRenderPathNone;
}

// Matches a queue name as a prefix and adds the number that follows. The sign is optional, so
// "Geometry10" gives 2010, and text after the digits is ignored. "GeometryX" has no number and
// gives false.
bool ParseRenderQueue(const char* text, int32_t& queue)
{
    static const struct
    {
        const char* name;
        int32_t queue;
    } kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
    const core::string upper = UpperCase(core::string(text));
    for (const auto& row : kQueues)
    {
        const size_t length = strlen(row.name);
        // The length is compared first, so that memcmp does not read past the end of a short text.
        if (upper.size() < length || memcmp(upper.c_str(), row.name, length) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = row.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* parsedEnd = nullptr;
        const long offset = strtol(rest, &parsedEnd, 10);
        // strtol leaves parsedEnd at the start when it finds no digits, which tells a missing
        // offset from an offset of 0.
        if (parsedEnd != rest)
        {
            queue = row.queue + int32_t(offset);
            return true;
        }
    }
    return false;
}

// Scans to the first element that is not smaller. With 3 and 7 in the list, 5 goes in before 7,
// and a second 7 changes nothing. The list must already be sorted.
void InsertSortedUnique(dynamic_array<int32_t>& list, int32_t id)
{
    int32_t* at = list.begin();
    while (at != list.end() && *at < id)
        ++at;
    if (at == list.end() || *at != id)
        list.insert(at, id);
}

// Takes effect once until the flag is reset. SetGlobalMaximumLOD does not touch the flag, so a
// limit set before the first call is replaced here, while one set afterwards survives further
// calls.
void InitializeGlobalMaximumLOD()
{
    if (s_GlobalMaximumLODSet)
        return;
    s_GlobalMaximumLODSet = true;
    s_GlobalMaximumLOD = INT32_MAX;
}

// Leaves the current limit in force; the next InitializeGlobalMaximumLOD puts it back to the
// largest value.
void ResetGlobalMaximumLODFlag()
{
    s_GlobalMaximumLODSet = false;
}

int32_t GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}

void SetGlobalMaximumLOD(int32_t lod)
{
    s_GlobalMaximumLOD = lod;
}

const core::string& GetGlobalRenderPipelineName()
{
    static const core::string empty;
    return empty;
}

ShaderState::ShaderState() : retiredStateSets(kMemShader), stateProperties(kMemShader), unsupportedKeywordSets(kMemShader)
{
    // 255 sets all eight stencil bits. These are fixed values, as the property of each stays at
    // -1.
    stencilReadMask.value = 255.0f;
    stencilWriteMask.value = 255.0f;
    stencilOp[kStencilComp].value = 8.0f;
    stencilOpFront[kStencilComp].value = 8.0f;
    stencilOpBack[kStencilComp].value = 8.0f;
}

ShaderState::~ShaderState()
{
    // The epoch advances before anything is freed, because prepared passes kept elsewhere refer to
    // these state sets and programs.
    AdvanceShaderPassEpoch();
    if (StateSetList* list = stateSets.load(std::memory_order_acquire))
        VELMO_FREE(kMemShader, list);
    for (StateSetList* list : retiredStateSets)
        VELMO_FREE(kMemShader, list);
    for (ShaderProgram*& program : programs)
    {
        if (program != nullptr)
            program->Release();
        program = nullptr;
    }
}

ShaderPass::ShaderPass(int32_t passKind) : kind(passKind), programProperties(kMemShader) {}

ShaderPass::~ShaderPass() {}

void ShaderPass::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means that this call dropped the last
    // reference. The acquire-release order makes the other owners' writes visible before the pass
    // is destroyed.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        VELMO_DELETE(this, kMemShader);
}

void ShaderPass::ComputeLightModeAndOptions()
{
    const ShaderBuiltinTagIds& ids = ShaderTagNames::BuiltinTags();
    state.lightMode = kLightModeAlways;
    if (tags.Has(ids.lightMode))
    {
        const int32_t value = tags.Find(ids.lightMode);
        const int32_t* lightModes = ShaderTagNames::LightModeTagIds();
        // A missing tag means Always, but a tag with an unknown value leaves the pass at
        // NeverExecuted, so a misspelt mode does not draw as Always.
        state.lightMode = kLightModeNeverExecuted;
        for (int m = 0; m < kLightModeCount; ++m)
            if (lightModes[m] == value)
            {
                state.lightMode = m;
                break;
            }
    }
    options = 0;
    // The search is for a substring, so the option is also found when the tag lists several in one
    // string.
    if (tags.Has(ids.requireOptions) && strstr(UpperCase(ShaderTagNames::NameForId(tags.Find(ids.requireOptions))).c_str(), "SOFTVEGETATION"))
        options |= kPassOptionSoftVegetation;
    if (tags.Has(ids.passFlags) && strstr(UpperCase(ShaderTagNames::NameForId(tags.Find(ids.passFlags))).c_str(), "ONLYDIRECTIONAL"))
        options |= kPassOptionOnlyDirectional;
}

RuntimeSubShader::RuntimeSubShader() : passes(kMemDynamicArray) {}

RuntimeSubShader::~RuntimeSubShader()
{
    for (ShaderPass* pass : passes)
        pass->Release();
}

// Expects an empty target: passes are appended, but passCount is set to the source's count alone.
// The pass order is kept, so the copied shadow caster index stays right. The path data and the
// queue are cleared and need PostLoadSetup.
void RuntimeSubShader::CopyFrom(const RuntimeSubShader& source)
{
    for (ShaderPass* pass : source.passes)
    {
        pass->AddRef();
        passes.push_back(pass);
    }
    passCount = int32_t(source.passes.size());
    tags = source.tags;
    lod = source.lod;
    castsShadows = source.castsShadows;
    shadowCasterPass = source.shadowCasterPass;
    renderPathMask = 0;
    hasForwardAddPass = forwardBaseOnlyDirectional = forwardAddShadows = hasLightingPass = false;
    queue = -1;
}

// Each pass added to the list carries a new reference that the caller has to release. The list is
// not cleared first.
void RuntimeSubShader::CollectPassesNamed(const char* passName, dynamic_array<ShaderPass*>& out) const
{
    for (ShaderPass* pass : passes)
        if (pass->name == passName)
        {
            pass->AddRef();
            out.push_back(pass);
        }
}

// Goes by the tag, not by the computed light mode, and returns the first match or -1.
int32_t RuntimeSubShader::FindShadowCasterPass() const
{
    const ShaderBuiltinTagIds& ids = ShaderTagNames::BuiltinTags();
    for (int32_t i = 0; i < passCount && size_t(i) < passes.size(); ++i)
    {
        const ShaderPass& pass = *passes[size_t(i)];
        if (pass.tags.Has(ids.lightMode) && pass.tags.Find(ids.lightMode) == ids.shadowCaster)
            return i;
    }
    return -1;
}

void RuntimeSubShader::PostLoadSetup(const Shader* owner)
{
    const ShaderBuiltinTagIds& ids = ShaderTagNames::BuiltinTags();
    renderPathMask = 0;
    forwardAddShadows = false;
    hasLightingPass = false;
    bool hasAlwaysPass = false;
    for (ShaderPass* pass : passes)
    {
        const int mode = pass->state.lightMode;
        const int path = RenderPathOfLightMode(mode);
        if (path != kRenderPathNone)
            renderPathMask |= 1 << path;
        // The mask 0b1101 selects paths 0, 2 and 3. A VertexLM pass alone sets bit 1, and 2 & 13
        // is 0, so it does not count as lighting.
        hasLightingPass = hasLightingPass || (renderPathMask & 0b1101) != 0;
        if (mode == kLightModeAlways)
            hasAlwaysPass = true;
        if (mode == kLightModeForwardBase && (pass->options & kPassOptionOnlyDirectional) != 0)
            forwardBaseOnlyDirectional = true;
        if (mode == kLightModeForwardAdd)
        {
            hasForwardAddPass = true;
            bool shadowVariants = false;
            for (ShaderProgram* program : pass->state.programs)
                shadowVariants = shadowVariants || (program != nullptr && program->HasShadowVariants());
            forwardAddShadows = forwardAddShadows || shadowVariants || pass->tags.Has(ids.shadowSupport);
        }
    }
    // 5 sets bits 0 and 2, so a subshader that has only Always passes serves those two paths. This
    // comes after the loop and so does not turn hasLightingPass on.
    if (renderPathMask == 0 && hasAlwaysPass)
        renderPathMask = 5;
    shadowCasterPass = FindShadowCasterPass();
    // The tag can only switch shadows off; without it the value stays as it was, for instance as
    // copied from a fallback.
    if (tags.Has(ids.forceNoShadowCasting) && tags.Find(ids.forceNoShadowCasting) == ids.trueValue)
        castsShadows = false;
    queue = -1;
    if (tags.Has(ids.queue))
    {
        const int32_t value = tags.Find(ids.queue);
        if (!ParseRenderQueue(ShaderTagNames::NameForId(value).c_str(), queue))
            ReportUndefinedQueue(owner, value);
    }
}

RuntimeShader::RuntimeShader()
    : subShaders(kMemShader), removedSubShaders(kMemShader), stateProperties(kMemDynamicArray), name(kMemString), fallbackName(kMemString),
      dependencies(kMemShader)
{
    for (int32_t& index : subShaderForPath)
        index = -1;
}

RuntimeShader::~RuntimeShader()
{
    AdvanceShaderPassEpoch();
    if (defaultProperties != nullptr)
        defaultProperties->Release();
    for (RuntimeSubShader* subShader : removedSubShaders)
        VELMO_DELETE(subShader, kMemShader);
    for (RuntimeSubShader* subShader : subShaders)
        VELMO_DELETE(subShader, kMemShader);
}

void RuntimeShader::PostLoadSetup(const Shader* owner)
{
    AdvanceShaderPassEpoch();
    const ShaderBuiltinTagIds& ids = ShaderTagNames::BuiltinTags();
    needsLighting = false;
    for (RuntimeSubShader* subShader : subShaders)
    {
        // This must come before the choice below, which reads the path mask it builds.
        subShader->PostLoadSetup(owner);
        needsLighting = needsLighting || subShader->hasLightingPass;
    }
    // A maximumLOD of -1 means that the shader has no limit of its own. The limit is inclusive:
    // 200 admits a lod of 200 and rejects 300.
    const int32_t limit = maximumLOD == -1 ? GetGlobalMaximumLOD() : maximumLOD;
    activeSubShader = -1;
    auto eligible = [&](const RuntimeSubShader& subShader) {
        if (subShader.passCount < 1 || subShader.lod > limit)
            return false;
        if (!subShader.tags.Has(ids.renderPipeline))
            return true;
        return ShaderTagNames::NameForId(subShader.tags.Find(ids.renderPipeline)) == GetGlobalRenderPipelineName();
    };
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        subShaderForPath[path] = -1;
        for (int i = 0; i < SubShaderCount(); ++i)
        {
            const RuntimeSubShader& subShader = *subShaders[size_t(i)];
            if (!eligible(subShader))
                continue;
            // The first eligible subshader becomes the active one even if it serves none of the
            // paths. As they are ordered best first, this is the best one allowed.
            if (activeSubShader == -1)
                activeSubShader = i;
            if ((subShader.renderPathMask & (1 << path)) != 0)
            {
                subShaderForPath[path] = i;
                break;
            }
        }
        // A path from 2 upwards is dropped when an earlier path has a better subshader, that is
        // one with a lower index. If path 0 uses subshader 0 and path 2 uses subshader 1, path 2
        // goes back to -1; if both use subshader 0, both stay. Paths 0 and 1 are not checked.
        if (path < 2 || subShaderForPath[path] == -1)
            continue;
        for (int earlier = 0; earlier < path; ++earlier)
            if (subShaderForPath[earlier] != -1 && subShaderForPath[earlier] < subShaderForPath[path])
            {
                subShaderForPath[path] = -1;
                break;
            }
    }
    // With nothing eligible the first subshader is active all the same. In an empty shader index 0
    // names nothing, hence the return before it is used below.
    if (activeSubShader == -1)
        activeSubShader = 0;
    queue = 2000;
    if (subShaders.empty())
        return;
    const RuntimeSubShader& active = *subShaders[size_t(activeSubShader)];
    if (active.tags.Has(ids.queue))
    {
        const int32_t value = active.tags.Find(ids.queue);
        if (!ParseRenderQueue(ShaderTagNames::NameForId(value).c_str(), queue))
            ReportUndefinedQueue(owner, value);
    }
    ignoreProjector = active.tags.Has(ids.ignoreProjector) && active.tags.Find(ids.ignoreProjector) == ids.trueValue;
    batchingMode = 0;
    if (active.tags.Has(ids.disableBatching))
    {
        const int32_t value = active.tags.Find(ids.disableBatching);
        batchingMode = value == ids.trueValue ? 1 : value == ids.lodFading ? 2 : 0;
    }
}

// With activeOnly, only the active subshader is asked; otherwise the first subshader that has the
// tag decides. An active index out of range gives 0, as does a tag that no subshader has.
int32_t RuntimeShader::FindTagValue(int32_t tagId, bool activeOnly) const
{
    if (activeOnly)
    {
        if (activeSubShader < 0 || size_t(activeSubShader) >= subShaders.size())
            return 0;
        return subShaders[size_t(activeSubShader)]->tags.Find(tagId);
    }
    for (const RuntimeSubShader* subShader : subShaders)
        if (subShader->tags.Has(tagId))
            return subShader->tags.Find(tagId);
    return 0;
}

// The shader's queue comes from its active subshader, so a subshader without a usable Queue tag
// takes over that value, as does an index out of range.
int32_t RuntimeShader::QueueOfSubShader(int index) const
{
    if (index < 0 || size_t(index) >= subShaders.size() || subShaders[size_t(index)]->queue == -1)
        return queue;
    return subShaders[size_t(index)]->queue;
}
