// Test helpers of the shader runtime: a recording device whose GPU programs are fakes (refused when their
// code holds "UNSUPPORTED"), the registries and object model brought up per test, and shaders built from
// small JSON descriptions through the content tools' writer and read through the Shader's own transfer.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/FieldlessManagers.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogListeners.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"

// Support is decided once, in the constructor, from the source text. The member code is
// initialised before the constructor body searches it.
class FakeGpuProgram : public GpuProgram
{
public:
    explicit FakeGpuProgram(const char* source) : code(source) { SetNotSupported(code.find("UNSUPPORTED") != std::string::npos); }
    // A copy of the source, which lets BoundCode tell by text which variant was bound.
    std::string code;
};

// Creating a state appends its description to a list and returns the new list size as the handle.
// Equal descriptions are not merged here, so a list's growth shows how many states the caller
// really created.
class ShaderTestDevice : public RecordingGfxDevice
{
public:
    ShaderTestDevice() { SetRenderer(kRendererOpenGLES3); }

    GpuProgram* CreateGpuProgram(int, const char* source, size_t, const void*) override
    {
        // Counts each request, including those whose program turns out unsupported.
        ++programsCreated;
        return VELMO_NEW(FakeGpuProgram, kMemShader)(source);
    }
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override
    {
        blends.push_back(state);
        // The handle is a one-based number dressed as a pointer: the first state gets 1, so no
        // handle is null. It must not be dereferenced; blends[handle - 1] is the description.
        return reinterpret_cast<DeviceBlendState*>(blends.size());
    }
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override
    {
        depths.push_back(state);
        return reinterpret_cast<DeviceDepthState*>(depths.size());
    }
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override
    {
        rasters.push_back(state);
        return reinterpret_cast<DeviceRasterState*>(rasters.size());
    }
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
    {
        stencils.push_back(state);
        return reinterpret_cast<DeviceStencilState*>(stencils.size());
    }
    // Turns the handle back into its number. Binding null gives 0, so subtract one only after
    // something has been bound.
    void SetBlendState(const DeviceBlendState* state) override { boundBlend = size_t(state); }
    void SetDepthState(const DeviceDepthState* state) override { boundDepth = size_t(state); }
    void SetRasterState(const DeviceRasterState* state) override { boundRaster = size_t(state); }
    void SetStencilState(const DeviceStencilState* state, int reference) override
    {
        boundStencil = size_t(state);
        stencilReference = reference;
    }
    void SetShadersThreadable(const GfxShaderPrograms& programs, const GpuProgramParamTable* const*, const uint8_t* const*) override
    {
        // Records the bind and the program pointers but drops the parameter tables and buffers.
        // The pointers are not owned, so lastPrograms is usable only while those programs live.
        ++shaderBinds;
        lastPrograms = programs;
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height) override
    {
        // Keeps the count and the last rectangle as x, y, width, height; no pixels are copied and
        // the second surface is ignored.
        ++grabs;
        lastGrabSurface = color;
        lastGrab[0] = x;
        lastGrab[1] = y;
        lastGrab[2] = width;
        lastGrab[3] = height;
    }

    // The asynchronous executions and their items, run on the calling thread as the base device does.
    void ExecuteAsync(int count, AsyncCommandFunction function, GfxAsyncCommandItem** items, void* userData, const JobWaitHandle& dependency) override
    {
        // One entry per call, holding that call's item count, so both the number of executions and
        // their sizes can be checked.
        asyncItems.push_back(count);
        RecordingGfxDevice::ExecuteAsync(count, function, items, userData, dependency);
    }

    // The fake program bound to a stage by the last apply ("" when none).
    std::string BoundCode(int stage) const
    {
        // The cast holds because this device creates only FakeGpuProgram objects. The stage is not
        // range checked.
        const FakeGpuProgram* program = static_cast<const FakeGpuProgram*>(lastPrograms.programs[stage]);
        return program != nullptr ? program->code : std::string();
    }

    int programsCreated = 0;
    int shaderBinds = 0;
    std::vector<int> asyncItems;
    int grabs = 0;
    RenderSurfaceHandle lastGrabSurface = nullptr;
    int lastGrab[4] = {};
    GfxShaderPrograms lastPrograms;
    std::vector<GfxBlendState> blends;
    std::vector<GfxDepthState> depths;
    std::vector<GfxRasterState> rasters;
    std::vector<GfxStencilState> stencils;
    // One-based numbers into the four lists above; 0 means that nothing, or null, is bound.
    size_t boundBlend = 0, boundDepth = 0, boundRaster = 0, boundStencil = 0;
    int stencilReference = -1;
};

// Console lines and log messages seen while a test runs.
struct ShaderOutputCapture
{
    // Static because the handlers are plain functions without an object. SetUp clears it, so each
    // test starts with no lines.
    static inline std::vector<std::string> lines;
    static void Record(const char* format, va_list args)
    {
        // Text beyond 4095 characters is cut off, so a search for something later in a very long
        // message finds nothing.
        char text[4096];
        vsnprintf(text, sizeof(text), format, args);
        lines.push_back(text);
    }
    static bool Console(int, const char* format, va_list args)
    {
        Record(format, args);
        return false;
    }
    static void Log(int, const char* format, va_list args) { Record(format, args); }
    static bool Has(const std::string& text)
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Counts the lines that contain the text, not its occurrences: a line holding it twice adds
    // one.
    static int Count(const std::string& text)
    {
        int count = 0;
        for (const std::string& line : lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

inline void EnsureShaderTestTypes()
{
    // The initialiser of a local static runs once per process, so each fixture can call this
    // freely. The classes are linked and the manager slots filled before the object model is
    // initialised.
    static const bool ready = [] {
        LinkShaderClass();
        LinkMaterialClass();
        LinkScriptMapperClass();
        BindFieldlessManagersToUnboundSlots();
        InitializeObjectModel();
        return true;
    }();
    (void)ready;
}

// What drawing with materials on a device needs of the shader side: the classes, the name registries
// and the global pass state.
inline void StartShaderDrawing()
{
    // Does the part of ShaderRuntimeTest::SetUp that does not touch the device, the graphics caps
    // or the mapper; the caller's own device stays current.
    EnsureShaderTestTypes();
    ShaderKeywordNames::Initialize();
    ShaderTagNames::Initialize();
    ShaderPropertyNames::Initialize();
    gPassShaderState = PassShaderState::CreateGlobal();
}

// A registered Shader read through its own transfer from the stored bytes, listed by the mapper under
// listedName when both are given, then loaded.
inline Shader* ReadShaderObject(const dynamic_array<uint8_t>& bytes, ScriptMapper* mapper, const char* listedName)
{
    // The object exists, registered but empty, before its fields are read from the bytes. The
    // order below matters: read the data, list the shader, then run the threaded load step
    // followed by the main one.
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    MemoryCacheReader cache(bytes);
    ReadObjectFromCache(*shader, cache, 0, bytes.size(), 0, kMemBaseObject);
    if (mapper != nullptr && listedName != nullptr)
        mapper->GetShaders().Add(shader, listedName);
    shader->PostLoadThreaded();
    shader->PostLoad(0);
    return shader;
}

// Gives each test its own registries, device, pass state and mapper. Objects made through the
// helpers are collected in made and deleted by TearDown, so a test must not delete them itself.
class ShaderRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureShaderTestTypes();
        ShaderKeywordNames::Initialize();
        ShaderTagNames::Initialize();
        ShaderPropertyNames::Initialize();
        // Cleared first, so that values left by an earlier test cannot mix with the few set here.
        ResetGraphicsCaps();
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.maxCombinedTextureUnits = 8;
        caps.activeTier = 0;
        caps.npotSupport2 = 2;
        caps.hasBlendMinMax = true;
        caps.gles.supportedShaderTypeCount = 1;
        caps.gles.supportedShaderTypes[0] = 4;
        // The fixture owns the device and frees it in TearDown under the same memory label;
        // SetGfxDevice only makes it current.
        device = VELMO_NEW(ShaderTestDevice, kMemGfxDevice)();
        SetGfxDevice(device);
        gPassShaderState = PassShaderState::CreateGlobal();
        // Emptied before the handlers are installed, so that output from the rest of the set-up is
        // already captured.
        ShaderOutputCapture::lines.clear();
        SetConsoleOutputHandler(&ShaderOutputCapture::Console);
        AddLogListener(&ShaderOutputCapture::Log);
        mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        SetGameManagerInSlot(kScriptMapperSlot, mapper);
        // Entered first and therefore deleted last, after the shaders and materials made later.
        made.push_back(mapper);
    }
    void TearDown() override
    {
        // The mapper slot and the error shader are cleared before the objects they refer to are
        // deleted, so neither is left pointing at a dead object.
        SetGameManagerInSlot(kScriptMapperSlot, nullptr);
        SetErrorShader(nullptr);
        // Runs backwards, so a material goes before the shader it was made from. The test and
        // decrement in one expression also end the loop properly when made is empty.
        for (size_t i = made.size(); i-- > 0;)
            DeleteObjectNow(made[i]);
        ClearBuiltinMaterials();
        RemoveLogListener(&ShaderOutputCapture::Log);
        SetConsoleOutputHandler(nullptr);
        // From here the set-up is undone in reverse: pass state, device, then the name registries,
        // which outlive the objects that use their ids.
        PassShaderState::DestroyGlobal();
        SetGfxDevice(nullptr);
        VELMO_DELETE(device, kMemGfxDevice);
        ShaderPropertyNames::Cleanup();
        ShaderTagNames::Cleanup();
        ShaderKeywordNames::Cleanup();
        ResetGraphicsCaps();
    }

    // A Shader read from what the content tools write for the description, listed by the mapper.
    Shader* MakeShader(const std::string& json, bool listed = true)
    {
        ShaderAssetData asset;
        BuildAsset(json, asset);
        return MakeShaderFromAsset(asset, listed);
    }
    static void BuildAsset(const std::string& json, ShaderAssetData& asset)
    {
        std::string error;
        // A failed build is reported with its error text, but the test carries on with whatever
        // the asset holds.
        EXPECT_TRUE(BuildShaderAsset(json, ".", asset, error)) << error;
    }
    Shader* MakeShaderFromAsset(ShaderAssetData& asset, bool listed = true)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        EXPECT_TRUE(asset.Write(bytes));
        // An unlisted shader is passed on with a null name, which keeps it out of the mapper. The
        // name pointer belongs to asset, which must stay alive during the call.
        return ReadShader(bytes, listed ? asset.name.c_str() : nullptr);
    }
    Shader* ReadShader(const dynamic_array<uint8_t>& bytes, const char* listedName)
    {
        Shader* shader = ReadShaderObject(bytes, listedName != nullptr ? mapper : nullptr, listedName);
        made.push_back(shader);
        return shader;
    }
    Shader* MakeErrorShader()
    {
        // Not listed, so it is reached only as the error shader. Its code holds ERROR, which makes
        // a fallback recognisable in BoundCode.
        Shader* shader = MakeShader(FlatShader("Hidden/InternalErrorShader", "ERROR"), false);
        SetErrorShader(shader);
        return shader;
    }
    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::NewForShader(shader);
        made.push_back(material);
        return material;
    }

    // One subshader with one pass whose variants are the keyword sets given (code "<tag> KW...").
    static std::string FlatShader(const std::string& name, const std::string& tag, const std::vector<std::vector<std::string>>& variants = {{}},
                                  const std::string& extra = "")
    {
        // The default of one empty keyword set gives a single variant with no keywords. A set of A
        // and B gives {"keywords":["A","B"]}.
        std::string list;
        for (const auto& keywords : variants)
        {
            std::string names;
            for (const std::string& keyword : keywords)
                names += (names.empty() ? "\"" : ",\"") + keyword + "\"";
            list += (list.empty() ? "" : ",") + std::string("{\"keywords\":[") + names + "]}";
        }
        // The extra text is spliced in as it is between the name and the subshaders, so a
        // non-empty one must be valid JSON members and end with a comma.
        return "{\"name\":\"" + name + "\"," + extra + "\"subshaders\":[{\"passes\":[{\"glsl\":\"#version 300 es\\n" + tag +
               "\\n\",\"variants\":[" + list + "]}]}]}";
    }

    ShaderTestDevice* device = nullptr;
    ScriptMapper* mapper = nullptr;
    // In creation order, which TearDown relies on when it deletes from the back.
    std::vector<Object*> made;
};

// The shader tests' world inside another fixture (the camera or sprite tests'), so that materials there
// build: an error shader for the fallback material, and flat materials on request. keep: the device the
// host fixture draws on, made current again after the world's own is set up.
struct ShaderWorld : ShaderRuntimeTest
{
    // TestBody is pure virtual in the test base class; the empty override lets this struct be
    // created as an ordinary object.
    void TestBody() override {}
    void Start(GfxDevice* keep = nullptr)
    {
        SetUp();
        MakeErrorShader();
        if (keep != nullptr)
            SetGfxDevice(keep);
    }
    // TearDown leaves no device current, even when keep was given to Start.
    void Stop() { TearDown(); }
    // Each call builds and lists another shader under the same name; use the named version below
    // where tests must tell shaders apart by name or code.
    Material* NewFlatMaterial() { return MakeMaterial(MakeShader(FlatShader("Tests/Flat", "FLAT"))); }
    Material* NewFlatMaterialNamed(const std::string& shaderName, const std::string& tag)
    {
        return MakeMaterial(MakeShader(FlatShader(shaderName, tag)));
    }
};
