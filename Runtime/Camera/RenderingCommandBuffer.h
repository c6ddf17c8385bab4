// RenderingCommandBuffer: a named, reference-counted list of recorded rendering commands that a
// camera runs at one of its events (CameraCommandBuffers.h). Running it replays the records in order
// against the device and the pass state, resolving render-target references (asset textures, the
// camera's built-in textures, temporaries the buffer took itself), and puts the device's matrices,
// depth bias and targets back afterwards. Temporaries and material data taken during a frame go back
// after it.
//
// Records are read back with bounds checks: a record cut short, of an unknown kind or with a count
// out of range ends the walk with an error; any other failure of a record skips it. Pointers
// (plugin callbacks and their data, compute shaders) never sit in the byte stream: the buffer keeps
// them in a table of its own and records name them by index, so a stream written by anyone else can
// at worst name an entry that is not there.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

class ShaderPropertySheet;
class SharedMaterialData;
struct PassShaderState;
struct RenderNodeQueue;

// Where a record draws: an asset render texture (instance id) wins; else the built-in type (1 the
// active texture, 2 the camera's target, 3 its depth texture, 4 its depth-normals texture, 5..19 the
// stack's built-in temporaries) or, for types outside 1..19, the temporary of that property name.
struct RenderTargetReference
{
    int32_t instanceID = 0;
    int32_t builtinType = 0;
    int32_t nameID = -1;

    static RenderTargetReference Asset(int32_t instanceID) { return RenderTargetReference{instanceID, 0, -1}; }
    static RenderTargetReference Builtin(int32_t type) { return RenderTargetReference{0, type, -1}; }
    static RenderTargetReference Temporary(int32_t nameID) { return RenderTargetReference{0, 0, nameID}; }
};

enum CommandBufferRecordKind : int32_t
{
    kCommandDrawRenderer = 0,
    kCommandDrawMesh = 1,
    kCommandDrawProcedural = 2,
    kCommandDrawProceduralIndirect = 3,
    kCommandDrawMeshInstanced = 4,
    kCommandDrawMeshInstancedIndirect = 5,
    kCommandSetComputeParam = 6,
    kCommandSetComputeTextureParam = 7,
    kCommandSetComputeBufferParam = 8,
    kCommandDispatchCompute = 9,
    kCommandCopyCounterValue = 10,
    kCommandSetRenderTarget = 11,
    kCommandSetRenderTargetMulti = 12,
    kCommandSetViewport = 13,
    kCommandCopyTexture = 14,
    kCommandBlit = 15,
    kCommandClear = 16,
    kCommandGetTemporaryRT = 17,
    kCommandReleaseTemporaryRT = 18,
    kCommandSetGlobalFloat = 19,
    kCommandSetGlobalVector = 20,
    kCommandSetGlobalMatrix = 21,
    kCommandSetGlobalTexture = 22,
    kCommandSetGlobalBuffer = 23,
    kCommandSetGlobalFloatArray = 24,
    kCommandSetGlobalVectorArray = 25,
    kCommandSetGlobalMatrixArray = 26,
    kCommandSetKeyword = 27,
    kCommandSetViewProjectionMatrices = 28,
    kCommandSetDepthBias = 29,
    kCommandSetShadowSamplingMode = 30,
    kCommandIssuePluginEvent = 31,
    kCommandReserved32 = 32,
    kCommandReserved33 = 33,
    kCommandIssuePluginEventAndData = 34,
    kCommandIssuePluginCustomBlit = 35,
    kCommandKindCount = 36,
};

// Texture copy forms of kind 14.
enum CommandCopyForm : int32_t
{
    kCopyWhole = 1,
    kCopyElement = 2,
    kCopyElementMip = 3,
    kCopyRegion = 4,
};

// The numbers of a copy: the form says which are read (element forms the elements, mip form adds the
// mips, the region form all of them).
struct CommandCopyRegion
{
    int32_t sourceElement = 0, sourceMip = 0, sourceX = 0, sourceY = 0, width = 0, height = 0;
    int32_t destinationElement = 0, destinationMip = 0, destinationX = 0, destinationY = 0;
};

// What a plugin's custom blit receives as its data.
struct PluginCustomBlitData
{
    uint32_t command;
    int32_t sourceTextureID;
    RenderSurfaceBase* destinationColor;   // null when the destination did not resolve
    uint32_t argument1;
    uint32_t argument2;
};

// The compute shader operations of kinds 6 to 9, installed by the code that owns compute shaders;
// without them those records are logged and skipped.
struct CommandBufferComputeHooks
{
    void (*setParam)(void* shader, int32_t nameID, const uint8_t* bytes, uint32_t byteCount);
    void (*setTextureParam)(void* shader, int32_t kernel, int32_t nameID, int32_t textureID, int32_t dimension);
    void (*setBufferParam)(void* shader, int32_t kernel, int32_t nameID, int32_t bufferID);
    // argumentBuffer 0: a direct dispatch of x * y * z groups.
    void (*dispatch)(void* shader, int32_t kernel, int32_t x, int32_t y, int32_t z, int32_t argumentBuffer, uint32_t argumentOffset);
};
void SetCommandBufferComputeHooks(const CommandBufferComputeHooks* hooks);
const CommandBufferComputeHooks* GetCommandBufferComputeHooks();

class RenderingCommandBuffer
{
public:
    // Held by instance id: the pool may destroy the texture (and hand its memory to another) while the buffer
    // still lists it.
    struct TemporaryTexture
    {
        int32_t nameID;
        int32_t textureID;
        // The texture while it lives, else null.
        RenderTexture* Texture() const;
    };
    // An entry of the pointer table records name by index.
    struct RecordedPointer
    {
        void* data = nullptr;
        GfxDevice::PluginEventCallback event = nullptr;
        GfxDevice::PluginEventAndDataCallback eventAndData = nullptr;
    };

    // Reference count 1; Release frees it with its label at 0.
    static RenderingCommandBuffer* Create(const char* name, MemoryLabel label = kMemRenderer);
    void AddRef() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }
    const char* GetName() const { return m_Name.c_str(); }
    // The name every message of the buffer gives.
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }
    // A new buffer with the same records, pointers, property blocks (one more reference each) and name;
    // it takes nothing the source borrowed this frame.
    RenderingCommandBuffer* Copy() const;

    // Recording ---------------------------------------------------------------------------------
    // pass -1 runs every pass; property blocks gain a reference and are named by index (null: none).
    void DrawRenderer(int32_t rendererID, int32_t materialID, int subMesh = 0, int pass = -1);
    void DrawMesh(int32_t meshID, const Matrix4x4f& matrix, int32_t materialID, int subMesh = 0, int pass = -1, const ShaderPropertySheet* block = nullptr);
    void DrawProcedural(const Matrix4x4f& matrix, int32_t materialID, int pass, int topology, int vertexCount, int instanceCount = 1,
                        const ShaderPropertySheet* block = nullptr);
    void DrawProceduralIndirect(const Matrix4x4f& matrix, int32_t materialID, int pass, int topology, int32_t argumentBuffer, uint32_t argumentOffset,
                                const ShaderPropertySheet* block = nullptr);
    void DrawMeshInstanced(int32_t meshID, int32_t materialID, int subMesh, int pass, int instanceCount, const ShaderPropertySheet* block = nullptr);
    void DrawMeshInstancedIndirect(int32_t meshID, int32_t materialID, int subMesh, int pass, int32_t argumentBuffer, uint32_t argumentOffset,
                                   const ShaderPropertySheet* block = nullptr);
    void SetComputeParam(void* shader, int32_t nameID, const void* bytes, uint32_t byteCount);
    void SetComputeTextureParam(void* shader, int32_t kernel, int32_t nameID, const RenderTargetReference& texture);
    void SetComputeBufferParam(void* shader, int32_t kernel, int32_t nameID, int32_t bufferID);
    void DispatchCompute(void* shader, int32_t kernel, int32_t x, int32_t y, int32_t z);
    void DispatchComputeIndirect(void* shader, int32_t kernel, int32_t argumentBuffer, uint32_t argumentOffset);
    void CopyCounterValue(int32_t sourceBuffer, int32_t destinationBuffer, uint32_t destinationOffset);
    void SetRenderTarget(const RenderTargetReference& target, int mipLevel = 0, int cubeFace = -1, int depthSlice = 0);
    void SetRenderTargets(const RenderTargetReference* colors, int colorCount, const RenderTargetReference& depth, int mipLevel = 0,
                          int cubeFace = -1, int depthSlice = 0);
    void SetViewport(const RectInt& rect);
    void CopyTexture(const RenderTargetReference& source, const RenderTargetReference& destination, int form, const CommandCopyRegion& region = {});
    // materialID 0: the plain copy.
    void Blit(const RenderTargetReference& source, const RenderTargetReference& destination, int32_t materialID = 0, int pass = -1,
              const Vector2f& scale = Vector2f(1.0f, 1.0f), const Vector2f& offset = Vector2f(0.0f, 0.0f));
    void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    // readWrite as the pool takes it (1 linear); with useDeviceMode the device's colour space picks it.
    void GetTemporaryRT(int32_t nameID, const RenderTextureDesc& desc, int filterMode, int readWrite = 0, bool useDeviceMode = false);
    void ReleaseTemporaryRT(int32_t nameID);
    void SetGlobalFloat(int32_t nameID, float value);
    void SetGlobalVector(int32_t nameID, const Vector4f& value);
    void SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value);
    void SetGlobalTexture(int32_t nameID, const RenderTargetReference& texture);
    void SetGlobalBuffer(int32_t nameID, int32_t bufferID);
    void SetGlobalFloatArray(int32_t nameID, const float* values, uint32_t count);
    void SetGlobalVectorArray(int32_t nameID, const Vector4f* values, uint32_t count);
    void SetGlobalMatrixArray(int32_t nameID, const Matrix4x4f* values, uint32_t count);
    void SetKeyword(int32_t keywordIndex, bool enable);
    // A missing matrix is passed as null.
    void SetViewProjectionMatrices(const Matrix4x4f* view, const Matrix4x4f* projection);
    void SetDepthBias(float factor, float units);
    void SetShadowSamplingMode(const RenderTargetReference& shadowMap, int mode);
    void IssuePluginEvent(GfxDevice::PluginEventCallback callback, int eventID);
    void IssuePluginEventAndData(GfxDevice::PluginEventAndDataCallback callback, int eventID, void* data);
    void IssuePluginCustomBlit(GfxDevice::PluginEventAndDataCallback callback, uint32_t command, const RenderTargetReference& source,
                               const RenderTargetReference& destination, uint32_t argument1, uint32_t argument2);
    // Empties the records and drops the property blocks and pointers.
    void Clear();
    bool IsEmpty() const { return m_Stream.empty(); }
    uint32_t GetDrawRecordCount() const { return m_DrawRecordCount; }

    // Runs the records against the device and the pass state; keepState leaves the device as the
    // records left it. External temporaries are used instead of the buffer's own list when given.
    // Renderer records append their nodes to the queue (one of the call's own without it).
    void Execute(PassShaderState& passState, bool keepState = false, dynamic_array<TemporaryTexture>* externalTemporaries = nullptr,
                 RenderNodeQueue* queue = nullptr);
    // Resolves a reference's built-in type and name (the asset reference is the caller's): the
    // texture, null for the back buffer; found is false (logged) for a reference that gives nothing.
    RenderTexture* ResolveRenderTarget(int32_t builtinType, int32_t nameID, const char* context, bool& found);
    // The temporary of the name in the list being executed, null without one (logged outside execution).
    TemporaryTexture* FindTempRTPair(int32_t nameID);
    // The temporaries the buffer took go back to the pool and the frame's material data is released.
    void ReleaseFrameResources();
    size_t GetTemporaryCount() const { return m_Temporaries.size(); }
    size_t GetFrameMaterialDataCount() const { return m_FrameMaterialData.size(); }

    // Test access: raw bytes as another writer would have put them, and the stream itself.
    void AppendRawRecord(int32_t kind);
    void AppendRawBytes(const void* bytes, size_t count);
    dynamic_array<uint8_t>& GetStreamForTest() { return m_Stream; }

    // Made by Create and freed by the last Release only.
    RenderingCommandBuffer(MemoryLabel label, const char* name);
    ~RenderingCommandBuffer();
    RenderingCommandBuffer(const RenderingCommandBuffer&) = delete;
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

private:
    friend struct CommandExecution;
    template<class T>
    void Write(const T& value);
    void WriteTarget(const RenderTargetReference& target);
    void WriteBlock(const ShaderPropertySheet* block);
    void WritePointer(const RecordedPointer& pointer);
    void WriteArray(int32_t kind, int32_t nameID, const void* values, uint32_t count, size_t elementBytes);

    MemoryLabel m_Label;
    int m_RefCount = 1;
    dynamic_array<uint8_t> m_Stream;
    uint32_t m_DrawRecordCount = 0;
    dynamic_array<const ShaderPropertySheet*> m_PropertyBlocks;
    dynamic_array<RecordedPointer> m_Pointers;
    dynamic_array<SharedMaterialData*> m_FrameMaterialData;
    dynamic_array<TemporaryTexture> m_Temporaries;
    dynamic_array<TemporaryTexture>* m_ActiveTempRTs = nullptr;
    RenderTexture* m_Builtins[20] = {};
    core::string m_Name;
};
