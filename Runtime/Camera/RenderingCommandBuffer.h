// RenderingCommandBuffer: a named, reference-counted list of recorded rendering commands that a
// camera runs at one of its events (CameraCommandBuffers.h). Running it replays the records in order
// against the device and the pass state, resolving render-target references (asset textures, the
// camera's built-in textures, temporaries the buffer took itself), and puts the device's matrices
// and targets back afterwards. Temporaries taken during a frame go back to the pool after it.
//
// The records this engine writes: set render target, viewport, clear, temporary textures, global
// floats and vectors, keywords. A record of any other kind ends the walk with an error.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"

struct PassShaderState;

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
    kCommandSetRenderTarget = 11,
    kCommandSetViewport = 13,
    kCommandClear = 16,
    kCommandGetTemporaryRT = 17,
    kCommandReleaseTemporaryRT = 18,
    kCommandSetGlobalFloat = 19,
    kCommandSetGlobalVector = 20,
    kCommandSetKeyword = 27,
    kCommandKindCount = 36,
};

class RenderingCommandBuffer
{
public:
    struct TemporaryTexture
    {
        int32_t nameID;
        RenderTexture* texture;
    };

    // Reference count 1; Release frees it with its label at 0.
    static RenderingCommandBuffer* Create(const char* name, MemoryLabel label = kMemRenderer);
    void AddRef() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }
    const char* GetName() const { return m_Name.c_str(); }
    // A new buffer with the same records and name; it takes nothing the source borrowed this frame.
    RenderingCommandBuffer* Copy() const;

    // Recording ---------------------------------------------------------------------------------
    void SetRenderTarget(const RenderTargetReference& target, int mipLevel = 0, int cubeFace = -1, int depthSlice = 0);
    void SetViewport(const RectInt& rect);
    void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil);
    void GetTemporaryRT(int32_t nameID, const RenderTextureDesc& desc, int filterMode);
    void ReleaseTemporaryRT(int32_t nameID);
    void SetGlobalFloat(int32_t nameID, float value);
    void SetGlobalVector(int32_t nameID, const Vector4f& value);
    void SetKeyword(int32_t keywordIndex, bool enable);
    // Empties the records.
    void Clear() { m_Stream.clear(); }
    bool IsEmpty() const { return m_Stream.empty(); }

    // Runs the records against the device and the pass state; keepState leaves the device as the
    // records left it. External temporaries are used instead of the buffer's own list when given.
    void Execute(PassShaderState& passState, bool keepState = false, dynamic_array<TemporaryTexture>* externalTemporaries = nullptr);
    // Resolves a reference's built-in type and name (the asset reference is the caller's): the
    // texture, null for the back buffer; found is false (logged) for a reference that gives nothing.
    RenderTexture* ResolveRenderTarget(int32_t builtinType, int32_t nameID, const char* context, bool& found);
    // The temporary of the name in the list being executed, null without one (logged outside execution).
    TemporaryTexture* FindTempRTPair(int32_t nameID);
    // The temporaries the buffer took go back to the pool.
    void ReleaseFrameResources();
    size_t GetTemporaryCount() const { return m_Temporaries.size(); }

    // Test access: a record of the given kind with no operands (a stream another writer made).
    void AppendRawRecord(int32_t kind) { Write(kind); }

    // Made by Create and freed by the last Release only.
    RenderingCommandBuffer(MemoryLabel label, const char* name);
    ~RenderingCommandBuffer();
    RenderingCommandBuffer(const RenderingCommandBuffer&) = delete;
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

private:
    template<class T>
    void Write(const T& value);
    void WriteTarget(const RenderTargetReference& target);

    MemoryLabel m_Label;
    int m_RefCount = 1;
    dynamic_array<uint8_t> m_Stream;
    dynamic_array<TemporaryTexture> m_Temporaries;
    dynamic_array<TemporaryTexture>* m_ActiveTempRTs = nullptr;
    RenderTexture* m_Builtins[20] = {};
    core::string m_Name;
};
