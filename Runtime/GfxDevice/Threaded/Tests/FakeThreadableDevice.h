// Test helper: the recording device of the device-layer tests with what the threaded tests watch: a log
// of calls (presents, ownership, attach with the calling thread's name, uploads, cull modes with the
// worker's playback depth), a settable IsValidState and the installed back-end builder that makes it.
#pragma once
#include <pthread.h>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/ComputeResourceTypes.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxTextureTypes.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

// Turns the calls a test wants to watch into lines of text, and keeps the bytes and object
// addresses that came with them. An override builds its line with Line and hands it to Log; calls
// that carry an object go through Reached, and calls that carry memory go through Uploaded or
// Block, which copy it first. Calls may arrive on the worker's thread while the test's thread
// looks on, so Calls and Objects return copies made under the log's mutex. The plain vectors
// beside them (uploads, cullModes, programs) have no such accessor and are for reading once the
// calling thread is at rest. Build is the entry point for the hooks, with Last and Refuse as its
// process-wide switches.
class FakeThreadableDevice : public RecordingGfxDevice
{
public:
    // The renderer is fixed here because Build ignores the one it is asked for; the client fixture
    // requests the same value.
    FakeThreadableDevice() { SetRenderer(kRendererOpenGLES3); }

    void Log(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_LogMutex);
        calls.push_back(line);
    }
    // Returns a copy, so a test can walk the lines while another thread goes on appending; a
    // reference could be invalidated by the next push_back.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_LogMutex);
        return calls;
    }

    bool IsValidState() override { return validState; }
    void PresentFrame() override { Log("PresentFrame"); }
    void PresentFrameForDisplay(int display) override { Log("PresentFrameForDisplay(" + std::to_string(display) + ")"); }
    void AcquireThreadOwnership() override { Log("Acquire"); }
    void ReleaseThreadOwnership() override { Log("Release"); }
    // The thread name is part of the line because the attach may run on the worker or on the
    // caller, and the flag alone would not prove which thread made the call.
    void OnClientAttach(bool onThread) override
    {
        char name[32] = {};
        // The array starts zeroed, so a failed call leaves an empty name after "on ". Linux limits
        // a thread name to 16 bytes with its zero byte, so 32 is enough.
        pthread_getname_np(pthread_self(), name, sizeof(name));
        Log(std::string("OnClientAttach(") + (onThread ? "true" : "false") + ") on " + name);
    }
    void UploadTexture2D(int32_t textureID, const GfxTextureUpload& upload) override { Uploaded("UploadTexture2D", textureID, upload); }
    void UploadTextureSubData2D(int32_t textureID, const GfxTextureUpload& upload) override
    {
        Uploaded("UploadTextureSubData2D", textureID, upload);
    }
    void UploadTextureCube(int32_t textureID, const GfxTextureUpload& upload) override { Uploaded("UploadTextureCube", textureID, upload); }
    void UploadTexture3D(int32_t textureID, const GfxTextureUpload& upload) override { Uploaded("UploadTexture3D", textureID, upload); }
    void UploadTexture2DArray(int32_t textureID, const GfxTextureUpload& upload) override { Uploaded("UploadTexture2DArray", textureID, upload); }
    void UploadTextureCubeArray(int32_t textureID, const GfxTextureUpload& upload) override
    {
        Uploaded("UploadTextureCubeArray", textureID, upload);
    }
    // The bytes are kept; the line names the texture (with a sub-data upload's place and level).
    void Uploaded(const char* name, int32_t textureID, const GfxTextureUpload& upload)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(upload.data);
        // Copied, because the source memory need only last for the duration of this call. The
        // range is built without a null check, so a null data pointer is acceptable only with a
        // dataSize of 0.
        uploads.push_back(std::vector<uint8_t>(bytes, bytes + upload.dataSize));
        // Made a std::string so that the text is compared and not the two pointers. A sub-data
        // upload to texture 5 at x 8, y 16, level 1 logs "UploadTextureSubData2D(5,8,16,1)"; a
        // full upload to it through UploadTexture2D logs "UploadTexture2D(5)".
        if (std::string(name) == "UploadTextureSubData2D")
            Log(Line(name, {textureID, upload.x, upload.y, upload.mipLevel}));
        else
            Log(std::string(name) + "(" + std::to_string(textureID) + ")");
    }
    // The operations with small payloads: each logs its arguments.
    void CopyTexture(int32_t source, int32_t destination) override { Log(Line("CopyTexture", {source, destination})); }
    void CopyTextureElement(int32_t source, int a, int b, int32_t destination, int c, int e) override
    {
        Log(Line("CopyTextureElement", {source, a, b, destination, c, e}));
    }
    // The rectangle is flattened into the list after the first three numbers. Source 3, a 0, b 1,
    // a rectangle at 2,4 of 8 by 16, destination 9 and then 0,0,5,6 log
    // "CopyTextureRegion(3,0,1,2,4,8,16,9,0,0,5,6)".
    void CopyTextureRegion(int32_t source, int a, int b, const RectInt& r, int32_t destination, int c, int e, int f, int g) override
    {
        Log(Line("CopyTextureRegion", {source, a, b, r.x, r.y, r.width, r.height, destination, c, e, f, g}));
    }
    // Blocks: the bytes are kept with the line.
    void UpdateConstantBuffer(int32_t id, int size, const void* data) override { Block("UpdateConstantBuffer", {id, size}, data, size_t(size)); }
    void SetComputeBufferData(int32_t id, const void* data, size_t size, size_t offset) override
    {
        // Line takes a braced list of int, and braces refuse a narrowing conversion, so size_t and
        // uint32_t arguments need the explicit casts seen here and below.
        Block("SetComputeBufferData", {id, int(size), int(offset)}, data, size);
    }
    // Adds one entry to uploads per call, an empty one when data is null. The entries therefore
    // stay in step with the calls that carry bytes, and a test can pair them by position.
    void Block(const char* name, std::initializer_list<int> values, const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        uploads.push_back(bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>());
        Log(Line(name, values));
    }
    // Floats are logged as whole hundredths, cut toward zero: 0.25 becomes 25, -1.5 becomes -150,
    // and 0.125 becomes 12. Values that are exact in binary and need no more than two decimals
    // give a predictable line.
    void SetGlobalDepthBias(float bias, float slopeBias) override { Log(Line("SetGlobalDepthBias", {int(bias * 100), int(slopeBias * 100)})); }
    void InvokeRenderPluginCallbacks(int eventData) override { Log(Line("InvokeRenderPluginCallbacks", {eventData})); }
    void IssuePluginEvent(PluginEventCallback callback, int eventID) override
    {
        // Logged before the callback runs, so whatever the callback logs itself comes after this
        // line. The mutex is free again by then, which lets the callback call back into the fake.
        // A null callback is logged and not run.
        Log(Line("IssuePluginEvent", {eventID}));
        if (callback != nullptr)
            callback(eventID);
    }
    void IssueVRDeviceEvent(int eventType, intptr_t data) override { Log(Line("IssueVRDeviceEvent", {eventType, int(data)})); }
    // A value above the int range is printed as a negative number: 0xFFFFFFFF appears as -1.
    void SetComputeBufferCounterValue(int32_t id, uint32_t value) override { Log(Line("SetComputeBufferCounterValue", {id, int(value)})); }
    void CopyComputeBufferCount(int32_t source, int32_t destination, uint32_t offset) override
    {
        Log(Line("CopyComputeBufferCount", {source, destination, int(offset)}));
    }
    void SetRandomWriteTargetTexture(int index, int32_t id) override { Log(Line("SetRandomWriteTargetTexture", {index, id})); }
    void SetRandomWriteTargetBuffer(int index, int32_t id) override { Log(Line("SetRandomWriteTargetBuffer", {index, id})); }
    void ClearRandomWriteTargets() override { Log("ClearRandomWriteTargets()"); }
    void DrawNullGeometry(int topology, int vertices, int instances) override { Log(Line("DrawNullGeometry", {topology, vertices, instances})); }
    void DrawNullGeometryIndirect(int topology, int32_t buffer, uint32_t offset) override
    {
        Log(Line("DrawNullGeometryIndirect", {topology, buffer, int(offset)}));
    }
    void SetStereoTarget(int eye) override { Log(Line("SetStereoTarget", {eye})); }
    void SetComputeProgram(GpuComputeProgram* program) override { Reached(program, "SetComputeProgram()"); }
    void DispatchComputeProgram(GpuComputeProgram* program, int x, int y, int z) override { Reached(program, Line("DispatchComputeProgram", {x, y, z})); }
    void DispatchComputeProgramIndirect(GpuComputeProgram* program, int32_t buffer, uint32_t offset) override
    {
        Reached(program, Line("DispatchComputeProgramIndirect", {buffer, int(offset)}));
    }
    // The address is recorded before the reference is cleared; in the other order the list would
    // hold null. The caller's own variable is null afterwards, which a test can check.
    void DestroyComputeProgram(GpuComputeProgram*& program) override
    {
        Reached(program, "DestroyComputeProgram()");
        program = nullptr;
    }
    // Compute constant buffers get ids of the fake's own (from 500), so a test sees which ids reached it.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, int32_t* out) override
    {
        std::string line = "CreateComputeConstantBuffers(";
        for (int i = 0; i < count; ++i)
        {
            // The counter is raised before it is handed out, so the first id is 501 and the next
            // 502. Ids are not given out a second time, even after a destroy.
            out[i] = ++lastConstantBuffer;
            // Without a sizes array each buffer is logged as -1, which tells it apart from a
            // buffer of size 0. Two buffers of 16 and 32 bytes log
            // "CreateComputeConstantBuffers(16,32)".
            line += (i > 0 ? "," : "") + std::to_string(sizes != nullptr ? int(sizes[i]) : -1);
        }
        Log(line + ")");
    }
    void DestroyComputeConstantBuffers(int count, int32_t* ids) override
    {
        std::string line = "DestroyComputeConstantBuffers(";
        for (int i = 0; i < count; ++i)
            line += (i > 0 ? "," : "") + std::to_string(ids[i]);
        Log(line + ")");
    }
    // One line per buffer: id, dirty bit, size, offset, binding; a dirty buffer's bytes are kept.
    void UpdateComputeConstantBuffers(int count, const int32_t* ids, uint32_t dirtyMask, const uint8_t* data, const uint32_t* sizes,
                                      const uint32_t* offsets, const int32_t* bindings) override
    {
        for (int i = 0; i < count; ++i)
        {
            // Bit i of the mask belongs to entry i of the arrays, so count may be at most 32; a
            // wider shift is undefined. With mask 5 and three buffers, 0 and 2 are dirty and 1 is
            // logged with a 0 as its second number.
            const bool dirty = ((dirtyMask >> i) & 1u) != 0;
            // The offset locates this buffer's bytes inside the shared data block. A clean buffer
            // adds nothing to uploads, so the entries there match the dirty lines alone.
            if (dirty)
                Block("UpdateComputeConstantBuffer", {ids[i], 1, int(sizes[i]), int(offsets[i]), bindings[i]}, data + offsets[i], sizes[i]);
            else
                Log(Line("UpdateComputeConstantBuffer", {ids[i], 0, int(sizes[i]), int(offsets[i]), bindings[i]}));
        }
    }
    void SetComputeUniform(GpuComputeProgram* program, const void* uniform, size_t size, const void* data) override
    {
        // The interface passes the uniform as an untyped pointer, so it must point to a
        // ComputeUniform. The size argument describes the data block and not this struct.
        const ComputeUniform& u = *static_cast<const ComputeUniform*>(uniform);
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        uploads.push_back(bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>());
        Reached(program, Line("SetComputeUniform", {u.nameID, u.type, u.location, u.arraySize, u.columns, u.rows, int(size)}));
    }
    int32_t lastConstantBuffer = 500;
    // With surfaces and buffers: the real objects they reached (the worker's translation) are kept.
    void SetSurfaceOptionA(RenderSurfaceBase* surface, int value) override { Reached(surface, Line("SetSurfaceOptionA", {value})); }
    void SetSurfaceOptionB(RenderSurfaceBase* surface, int value) override { Reached(surface, Line("SetSurfaceOptionB", {value})); }
    void SetSurfaceOptionC(RenderSurfaceBase* surface, int value) override { Reached(surface, Line("SetSurfaceOptionC", {value})); }
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override
    {
        // Two objects are kept for a single log line, the depth surface first and the colour
        // surface second, so positions in the object list and in the log drift apart from here on.
        reached.push_back(depth);
        Reached(color, "ResolveDepthIntoTexture()");
    }
    void GenerateMips(RenderSurfaceBase* surface) override { Reached(surface, "GenerateMips()"); }
    void ClearColorSurface(RenderSurfaceBase* surface, const ColorRGBAf& color) override
    {
        Reached(surface, Line("ClearColorSurface", {int(color.r * 100), int(color.g * 100), int(color.b * 100), int(color.a * 100)}));
    }
    void ClearDepthStencilSurface(RenderSurfaceBase* surface, int flags, float depth, uint32_t stencil) override
    {
        Reached(surface, Line("ClearDepthStencilSurface", {flags, int(depth * 100), int(stencil)}));
    }
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        // The destination goes in before the source, against the order of the parameters; a test
        // that checks the objects has to expect that order.
        reached.push_back(destination);
        Reached(source, "ResolveColorSurface()");
    }
    void DiscardContents(RenderSurfaceHandle& surface) override { Reached(surface, "DiscardContents()"); }
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override
    {
        // Appended as a C string, so the name must not be null; an empty one logs
        // "SetRenderSurfaceName()".
        Reached(surface, std::string("SetRenderSurfaceName(") + name + ")");
    }
    void SetBufferName(GfxBuffer* buffer, const char* name) override { Reached(buffer, std::string("SetBufferName(") + name + ")"); }
    void SetGpuProgramName(GpuProgram* program, const char* name) override { Reached(program, std::string("SetGpuProgramName(") + name + ")"); }
    void DrawIndexedNullGeometry(int topology, GfxBuffer* indices, int count, int instances, int start) override
    {
        Reached(indices, Line("DrawIndexedNullGeometry", {topology, count, instances, start}));
    }
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indices, int32_t buffer, uint32_t offset) override
    {
        Reached(indices, Line("DrawIndexedNullGeometryIndirect", {topology, buffer, int(offset)}));
    }
    void SetActiveDisplay(int display) override { Log(Line("SetActiveDisplay", {display})); }
    // The operations that once held the context: each logs what reached it; the answering ones answer.
    void BlendBarrier() override { Log("BlendBarrier()"); }
    // Programs are made with the code's first byte in their address, so a test can tell them apart.
    GpuComputeProgram* CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        Log(Line("CreateComputeProgram", {int(size)}));
        // Code that starts with byte 0x07 yields the address 0x3007. Nothing lies there, so the
        // pointer is good for comparing and passing on, not for reading. Empty code yields null,
        // and the size test also keeps code[0] from being read then.
        return size > 0 ? reinterpret_cast<GpuComputeProgram*>(uintptr_t(0x3000 + code[0])) : nullptr;
    }
    void SetExtraBindings(int stage, int count, const void* bindings) override
    {
        int64_t first = 0;
        // The first eight bytes are copied because the element type is unknown here and the
        // pointer may not be aligned for an int64_t. With a count of 0 the pointer is left alone
        // and the line ends in 0; otherwise the array must hold at least eight bytes.
        if (count > 0)
            std::memcpy(&first, bindings, 8);
        Log(Line("SetExtraBindings", {stage, count, int(first)}));
    }
    void DestroySubProgram(SubProgram* subProgram) override { Reached(subProgram, "DestroySubProgram()"); }
    void CreateSparseTexture(int32_t textureID, int width, int height, int, int, int32_t& outTileWidth, int32_t& outTileHeight) override
    {
        // The two tile sizes differ, so a caller that mixes up width and height gets a visibly
        // wrong result.
        outTileWidth = 128;
        outTileHeight = 64;
        Log(Line("CreateSparseTexture", {textureID, width, height}));
    }
    void UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mip, const void* data, int size, int) override
    {
        // Logging the last byte shows that the block arrived to its end without keeping all of it:
        // bytes 1, 2, 9 log size 3 and last 9. An empty tile logs -1, a value no byte can have.
        const int last = size > 0 ? static_cast<const uint8_t*>(data)[size - 1] : -1;
        Log(Line("UploadSparseTextureTile", {textureID, tileX, tileY, mip, size, last}));
    }
    void AliasRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t sourceTextureID) override
    {
        // Reads the width through the pointer, so the surface must be a live record and not just
        // an address; the number shows that its contents were there when the call arrived.
        Reached(surface, Line("AliasRenderSurfacePlatform", {sourceTextureID, surface->width}));
    }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        // The base runs first, so its own state is already updated when the line appears in the
        // log. The depth surface goes to the base alone; the object list gets the colour surface.
        RecordingGfxDevice::SetBackBufferColorDepthSurface(color, depth);
        Reached(color, "SetBackBufferColorDepthSurface()");
    }
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height) override
    {
        Reached(color, Line("GrabIntoRenderTexture", {x, y, width, height}));
    }
    // The slots the client used to leave to its own base: each logs what reached it.
    void RegisterNativeTexture(int32_t textureID, intptr_t native, int dimension) override
    {
        Log(Line("RegisterNativeTexture", {textureID, int(native), dimension}));
    }
    void UnregisterNativeTexture(int32_t textureID) override { Log(Line("UnregisterNativeTexture", {textureID})); }
    void SetSinglePassStereo(int mode) override { Log(Line("SetSinglePassStereo", {mode})); }
    // The copy between real records, as the base makes it; both records are kept, destination first.
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) const override
    {
        // The copy is const in the interface, yet logging changes the fake. Casting const away is
        // valid because the devices Build makes are not const objects.
        FakeThreadableDevice& self = const_cast<FakeThreadableDevice&>(*this);
        {
            std::lock_guard<std::mutex> lock(self.m_LogMutex);
            self.reached.push_back(destination);
        }
        // Logged before the base copies, so the first number is the width the destination had
        // until now: copying a 64 wide record over a 16 wide one logs
        // "CopyRenderSurfaceDesc(16,64)".
        self.Reached(source, Line("CopyRenderSurfaceDesc", {destination->width, source->width}));
        RecordingGfxDevice::CopyRenderSurfaceDesc(destination, source);
    }
    // Always-forwarded queries: answers no base gives, so a test sees that the real device was asked.
    int GetContextLevel() const override { return 3; }
    int GetJobThreadCount() const override { return 5; }
    int GetFixedLimit128() const override { return 64; }
    // One pair is accepted, and its numbers differ, so 9 by 7 answers false and swapped arguments
    // show up.
    bool IsRenderTargetSizeSupported(int width, int height) const override { return width == 7 && height == 9; }
    bool IsReadyForFrame() const override { return false; }
    int GetDefaultRenderTargetFormat() const override { return 11; }
    int GetDefaultHDRRenderTargetFormat() const override { return 13; }
    bool QueryDeviceFlag() const override { return false; }
    void SetActiveContext(void* context) override { Log(Line("SetActiveContext", {int(reinterpret_cast<intptr_t>(context))})); }
    void DrawBuffersIndirect(GfxBuffer* indices, const VertexStreamSource* streams, int streamCount, VertexDeclaration*, int topology, int32_t args,
                             uint32_t offset) override
    {
        // Of the streams, the count and the first stride are logged. The stride is 0 when there
        // are no streams, so the array may be null then. The vertex declaration is not logged.
        Reached(indices, Line("DrawBuffersIndirect", {streamCount, streamCount > 0 ? int(streams[0].stride) : 0, topology, args, int(offset)}));
    }
    void GetComputeBufferData(int32_t id, void* destination, size_t size, size_t offset) override
    {
        // A fixed pattern instead of real contents: the caller can check that exactly size bytes
        // of its memory were written and that they came from this device.
        std::memset(destination, 0x5A, size);
        Log(Line("GetComputeBufferData", {id, int(size), int(offset)}));
    }
    // The output arguments are left untouched, so a test sees which program was asked about and
    // the flag, but gets no resolved resources.
    void ResolveComputeResources(GpuComputeProgram* program, ComputeKernelResources&, ComputeBlockUniformLists&, dynamic_array<ComputeUniform>&,
                                 bool updateOnly) override
    {
        Reached(program, Line("ResolveComputeResources", {updateOnly ? 1 : 0}));
    }
    void UpdateComputeResources(const ComputeResourceBindings& b) override
    {
        // Element 0 of the arrays is read whatever the counts say, so a caller needs a readable
        // first entry in each of them even when its count is 0.
        Log(Line("UpdateComputeResources", {b.textureCount, b.textureIDs[0], b.textureBindings[0], b.samplerCount, b.bufferCount, b.bufferCounters[0],
                                            b.randomWriteCount, b.randomWriteCounters[0]}));
    }
    // The inner block ends the lock before Log takes the same mutex; holding it across the call
    // would hang the thread. The object is stored before its line, so a test that has seen the
    // line also finds the object.
    void Reached(const void* object, const std::string& line)
    {
        {
            std::lock_guard<std::mutex> lock(m_LogMutex);
            reached.push_back(object);
        }
        Log(line);
    }
    std::vector<const void*> Objects()
    {
        std::lock_guard<std::mutex> lock(m_LogMutex);
        return reached;
    }
    // Addresses for comparison, not owned. An object may be gone by the time a test looks, as
    // after a destroy call, so entries must not be dereferenced on the strength of being listed.
    std::vector<const void*> reached;

    static std::string Line(const char* name, std::initializer_list<int> values)
    {
        std::string line = std::string(name) + "(";
        // The last character tells whether a comma is due. Values 3 and 7 for CopyTexture grow
        // from "CopyTexture(" to "CopyTexture(3" and then "CopyTexture(3,7"; an empty list gives
        // "CopyTexture()".
        for (int v : values)
            line += (line.back() == '(' ? "" : ",") + std::to_string(v);
        return line + ")";
    }

    GpuProgram* CreateGpuProgram(int programType, const char* source, size_t length, const void*) override
    {
        programs.push_back({programType, std::string(source, length)});
        // Reads one byte past the given length, so the caller's memory must reach that far. The
        // byte is kept apart because the string above ends at length and could not show whether a
        // zero followed.
        programTerminators.push_back(source[length]);
        return nullptr;
    }
    void SetForceCullMode(int mode) override
    {
        RecordingGfxDevice::SetForceCullMode(mode);
        // The depth is taken at the moment of the call, since it changes as the worker goes on.
        // Without a watched worker -1 is stored.
        cullModes.push_back({mode, watchedWorker != nullptr ? watchedWorker->GetDisplayListDepth() : -1});
    }

    bool validState = true;
    // Not owned, and null until a test sets it; the worker must outlive the calls that read it.
    GfxDeviceWorker* watchedWorker = nullptr;
    std::vector<std::string> calls;
    // Texture uploads, buffer blocks and uniform data share this list, in the order they arrived.
    std::vector<std::vector<uint8_t>> uploads;
    std::vector<std::pair<int, int>> cullModes;
    // Each program asked for: its type and bytes, and the byte after them (a GLSL text is read up to its NUL).
    std::vector<std::pair<int, std::string>> programs;
    // Entry n belongs to entry n of programs; both grow together in CreateGpuProgram.
    std::vector<char> programTerminators;

    // The back-end builder the tests install: a fresh fake (kept in Last()), or none when refused.
    static FakeThreadableDevice*& Last()
    {
        // The accessor returns a reference so that the fixture can reset the pointer as well as
        // read it. It does not own the device, and it goes on holding the old address after the
        // device is deleted.
        static FakeThreadableDevice* s_Last = nullptr;
        return s_Last;
    }
    static bool& Refuse()
    {
        // Lives as long as the process, so a test that sets it would affect the next one if the
        // fixture's SetUp did not put it back to false.
        static bool s_Refuse = false;
        return s_Refuse;
    }
    static GfxDevice* Build(int, uint32_t)
    {
        // A refusal leaves Last() as it was. The fixture clears it beforehand, so null there means
        // that no fake has been built since SetUp.
        if (Refuse())
            return nullptr;
        Last() = VELMO_NEW(FakeThreadableDevice, kMemGfxDevice)();
        return Last();
    }

private:
    // Not recursive: a method that holds it must let go before calling Log, Reached, Calls or
    // Objects.
    std::mutex m_LogMutex;
};
