/*
 * Connects the managed command buffer and the camera's buffer lists to the native
 * RenderingCommandBuffer. A managed object carries the native pointer from InitBuffer until
 * ReleaseBuffer; in between, the recording calls resolve their arguments to native objects, raise
 * a managed exception for a bad one and only then record. Meshes, materials and textures are
 * handed over by instance ID, compute shaders by pointer. The camera calls find the camera, check
 * the event where one is given and pass the native buffer to that camera's lists.
 */
#include "Runtime/CameraBindings/CommandBufferBindings.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Threads/ThreadIdentity.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/MainThreadReleaseQueue.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Shaders/BuiltinComputeShaders.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The buffer of a managed CommandBuffer; System.NullReferenceException once it is released.
RenderingCommandBuffer& BufferOrRaise(ScriptingObjectPtr self)
{
    auto* buffer = static_cast<RenderingCommandBuffer*>(ScriptingObjectToNative(self));
    // The raise must not come back here: the return below dereferences the pointer.
    if (buffer == nullptr)
        RaiseNullReferenceExceptionFormatted("The command buffer has been released.");
    return *buffer;
}

// An engine object an argument names: null is refused by name, a destroyed one as any destroyed object is.
template<class T>
T& RequiredArgument(ScriptingObjectPtr wrapper, const char* name)
{
    if (wrapper == nullptr)
        RaiseArgumentNullException(name);
    return NativeOrRaise<T>(wrapper);
}

// Takes a void pointer so that the same function can run at once on the main thread or be queued
// with its argument for later.
void ReleaseBlock(void* buffer)
{
    static_cast<RenderingCommandBuffer*>(buffer)->Release();
}

// Gives the managed object its native buffer once: a second call finds the pointer set and keeps
// the buffer with what is recorded in it. After ReleaseBuffer the pointer is null again, so a call
// then makes a new, unnamed buffer.
void InitBuffer(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    if (ScriptingObjectToNative(self) == nullptr)
        ScriptingSetNativePointer(self, RenderingCommandBuffer::Create(""));
}

// The script's reference goes; cameras that list the buffer keep theirs. Off the main thread (the finalizer) the
// release waits for the main thread's next frame.
void ReleaseBuffer(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    void* buffer = ScriptingObjectToNative(self);
    if (buffer == nullptr)
        return;
    // Cleared before the reference goes, so that a second call, such as the finalizer after an
    // explicit release, finds null and returns instead of releasing twice.
    ScriptingSetNativePointer(self, nullptr);
    if (CurrentThreadIsMainThread())
        ReleaseBlock(buffer);
    else
        QueueReleaseOnMainThread(&ReleaseBlock, buffer);
}

ScriptingStringPtr GetName(ScriptingObjectPtr self)
{
    return ScriptingStringFromUtf8(BufferOrRaise(self).GetName());
}

void SetName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // A null name becomes empty text. The converted string is a temporary, so the pointer given to
    // SetName is valid only until that call returns.
    BufferOrRaise(self).SetName(name != nullptr ? ManagedStringRefToUtf8(name).c_str() : "");
}

void Clear(ScriptingObjectPtr self)
{
    BufferOrRaise(self).Clear();
}

// Every argument is resolved before the buffer is touched, so a refused call records nothing. The
// mesh and the material go in as instance IDs, not as pointers.
void DrawMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh, const Matrix4x4f* matrix, ScriptingObjectPtr material, int32_t subMesh, int32_t pass)
{
    RenderingCommandBuffer& buffer = BufferOrRaise(self);
    const Mesh& drawn = RequiredArgument<Mesh>(mesh, "mesh");
    const Material& with = RequiredArgument<Material>(material, "material");
    const Matrix4x4f& placed = ValueOrRaise(matrix);
    // Checked while recording, so that the exception reaches the script that passed the matrix and
    // not the later moment when a camera runs the buffer.
    RequireFinite(placed.GetPtr(), 16, "The matrix of DrawMesh must be finite.");
    if (subMesh < 0)
        RaiseArgumentException("subMeshIndex %d must not be negative.", subMesh);
    // Any negative pass is folded to -1: passes -5 and -1 record the same draw, while 0 and above
    // go through unchanged.
    buffer.DrawMesh(drawn.GetInstanceID(), placed, with.GetInstanceID(), subMesh, pass < 0 ? -1 : pass);
}

// The destination is a render texture, or with none the built-in type given (1 the active target, 2 the camera's).
RenderTargetReference Destination(ScriptingObjectPtr texture, int32_t builtinType)
{
    // A given texture wins, and builtinType is then not looked at. Without one, types 1 and 19
    // pass while 0 and 20 raise.
    if (texture != nullptr)
        return RenderTargetReference::Asset(NativeOrRaise<RenderTexture>(texture).GetInstanceID());
    if (builtinType < 1 || builtinType > 19)
        RaiseArgumentException("Built-in render texture type %d is not one of 1 to 19.", builtinType);
    return RenderTargetReference::Builtin(builtinType);
}

// The source can be any texture but is required. The destination must be a render texture or null,
// and null hands the choice to builtinType.
void BlitTexture(ScriptingObjectPtr self, ScriptingObjectPtr source, ScriptingObjectPtr destination, int32_t builtinType, ScriptingObjectPtr material,
                 int32_t pass)
{
    RenderingCommandBuffer& buffer = BufferOrRaise(self);
    const Texture& from = RequiredArgument<Texture>(source, "source");
    const RenderTargetReference to = Destination(destination, builtinType);
    // ID 0 says that no material was given. A destroyed material does not fall back to it but
    // raises.
    const int32_t materialID = material != nullptr ? NativeOrRaise<Material>(material).GetInstanceID() : 0;
    buffer.Blit(RenderTargetReference::Asset(from.GetInstanceID()), to, materialID, pass < 0 ? -1 : pass);
}

void SetRenderTarget(ScriptingObjectPtr self, ScriptingObjectPtr texture, int32_t builtinType)
{
    RenderingCommandBuffer& buffer = BufferOrRaise(self);
    buffer.SetRenderTarget(Destination(texture, builtinType));
}

void ClearRenderTarget(ScriptingObjectPtr self, bool clearDepth, bool clearColor, const ColorRGBAf* color, float depth)
{
    RenderingCommandBuffer& buffer = BufferOrRaise(self);
    const ColorRGBAf& value = ValueOrRaise(color);
    // Stencil has no switch of its own and goes with depth: clearDepth alone gives the depth and
    // stencil bits, clearColor alone the color bit, neither gives 0.
    const uint32_t flags = (clearColor ? uint32_t(kGfxClearColor) : 0u) | (clearDepth ? uint32_t(kGfxClearDepth | kGfxClearStencil) : 0u);
    buffer.ClearRenderTarget(flags, value, depth, 0);
}

// The engine's compute shader a managed ComputeShader holds (only FindBuiltin makes one); null is refused by name.
ComputeShader& ComputeShaderOrRaise(ScriptingObjectPtr shader)
{
    if (shader == nullptr)
        RaiseArgumentNullException("computeShader");
    auto* native = static_cast<ComputeShader*>(ScriptingObjectToNative(shader));
    // A wrapper that exists but holds no native shader is told apart from a null argument, which
    // was refused by name above.
    if (native == nullptr)
        RaiseNullReferenceExceptionFormatted("The compute shader has no kernel.");
    return *native;
}

// Turns a property name into the integer ID that the compute parameter calls hand to the buffer in
// place of the text.
int32_t PropertyIdOrRaise(ScriptingStringPtr name)
{
    if (name == nullptr)
        RaiseArgumentNullException("name");
    return ShaderPropertyIdForName(ManagedStringRefToUtf8(name).c_str());
}

// The pointer goes to managed code as an integer. No reference is taken here and no ownership
// passes; ComputeShaderOrRaise reads the pointer back from the managed object.
intptr_t FindBuiltinComputeKernel(ScriptingStringPtr name)
{
    if (name == nullptr)
        RaiseArgumentNullException("name");
    return reinterpret_cast<intptr_t>(FindBuiltinComputeShader(ManagedStringRefToUtf8(name).c_str()));
}

void SetComputeVectorParam(ScriptingObjectPtr self, ScriptingObjectPtr shader, ScriptingStringPtr name, const Vector4f* value)
{
    RenderingCommandBuffer& buffer = BufferOrRaise(self);
    ComputeShader& compute = ComputeShaderOrRaise(shader);
    // Refers to the caller's own value, so the address passed with its size below is good only
    // during this call.
    const Vector4f& given = ValueOrRaise(value);
    buffer.SetComputeParam(&compute, PropertyIdOrRaise(name), &given, uint32_t(sizeof(given)));
}

// Unlike the vector, a texture is set for one kernel, so the kernel index goes along. The texture
// is checked before the name: with both null, the exception names "rt".
void SetComputeTextureParam(ScriptingObjectPtr self, ScriptingObjectPtr shader, int32_t kernel, ScriptingStringPtr name, ScriptingObjectPtr texture)
{
    RenderingCommandBuffer& buffer = BufferOrRaise(self);
    ComputeShader& compute = ComputeShaderOrRaise(shader);
    const RenderTexture& target = RequiredArgument<RenderTexture>(texture, "rt");
    buffer.SetComputeTextureParam(&compute, kernel, PropertyIdOrRaise(name), RenderTargetReference::Asset(target.GetInstanceID()));
}

// Only the buffer and the shader are checked at this level; the kernel index and x, y and z go to
// the buffer as given.
void DispatchCompute(ScriptingObjectPtr self, ScriptingObjectPtr shader, int32_t kernel, int32_t x, int32_t y, int32_t z)
{
    RenderingCommandBuffer& buffer = BufferOrRaise(self);
    buffer.DispatchCompute(&ComputeShaderOrRaise(shader), kernel, x, y, z);
}

// Answers the event unchanged when it lies from 0 to kCameraEventCount - 1. The count itself is
// already refused, so callers can pass the result on as a list index.
int CheckedEvent(int32_t event)
{
    if (event < 0 || event >= kCameraEventCount)
        RaiseArgumentException("Camera event %d is not one of 0 to %d.", event, kCameraEventCount - 1);
    return event;
}

void AddCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr buffer)
{
    Camera& camera = NativeOrRaise<Camera>(self);
    const int checked = CheckedEvent(event);
    // Tested apart from BufferOrRaise so that a null argument is reported by its name; a buffer
    // object that was already released still raises the null reference exception.
    if (buffer == nullptr)
        RaiseArgumentNullException("buffer");
    camera.GetCommandBuffers().Add(checked, &BufferOrRaise(buffer));
}

// Needs the managed object to hold its native buffer still: after ReleaseBuffer there is no
// pointer left to look for, and BufferOrRaise raises. A script that wants to take out one buffer
// must do so before releasing it.
void RemoveCommandBuffer(ScriptingObjectPtr self, int32_t event, ScriptingObjectPtr buffer)
{
    Camera& camera = NativeOrRaise<Camera>(self);
    const int checked = CheckedEvent(event);
    if (buffer == nullptr)
        RaiseArgumentNullException("buffer");
    camera.GetCommandBuffers().Remove(checked, &BufferOrRaise(buffer));
}

// Needs neither an event nor a buffer object, so it also serves when the script has already
// released its buffers.
void RemoveAllCommandBuffers(ScriptingObjectPtr self)
{
    NativeOrRaise<Camera>(self).GetCommandBuffers().ClearAll();
}

int32_t GetCommandBufferCount(ScriptingObjectPtr self)
{
    return NativeOrRaise<Camera>(self).GetCommandBuffers().Count();
}

void RegisterCommandBufferInternalCalls()
{
    // The name ties a managed method to its function, so a rename or a changed parameter list must
    // be made on both sides. The table is static and therefore outlives this call, even if the
    // registration keeps pointers into it.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Rendering.CommandBuffer::InitBuffer", corvan::vm::InternalCallOf<&InitBuffer>()},
        {"VelmoEngine.Rendering.CommandBuffer::ReleaseBuffer", corvan::vm::InternalCallOf<&ReleaseBuffer>()},
        {"VelmoEngine.Rendering.CommandBuffer::get_name", corvan::vm::InternalCallOf<&GetName>()},
        {"VelmoEngine.Rendering.CommandBuffer::set_name", corvan::vm::InternalCallOf<&SetName>()},
        {"VelmoEngine.Rendering.CommandBuffer::Clear", corvan::vm::InternalCallOf<&Clear>()},
        {"VelmoEngine.Rendering.CommandBuffer::INTERNAL_DrawMesh", corvan::vm::InternalCallOf<&DrawMesh>()},
        {"VelmoEngine.Rendering.CommandBuffer::Internal_Blit", corvan::vm::InternalCallOf<&BlitTexture>()},
        {"VelmoEngine.Rendering.CommandBuffer::Internal_SetRenderTarget", corvan::vm::InternalCallOf<&SetRenderTarget>()},
        {"VelmoEngine.Rendering.CommandBuffer::INTERNAL_ClearRenderTarget", corvan::vm::InternalCallOf<&ClearRenderTarget>()},
        {"VelmoEngine.Rendering.CommandBuffer::INTERNAL_SetComputeVectorParam", corvan::vm::InternalCallOf<&SetComputeVectorParam>()},
        {"VelmoEngine.Rendering.CommandBuffer::SetComputeTextureParam", corvan::vm::InternalCallOf<&SetComputeTextureParam>()},
        {"VelmoEngine.Rendering.CommandBuffer::DispatchCompute", corvan::vm::InternalCallOf<&DispatchCompute>()},
        {"VelmoEngine.ComputeShader::Internal_FindBuiltin", corvan::vm::InternalCallOf<&FindBuiltinComputeKernel>()},
        {"VelmoEngine.Camera::AddCommandBuffer", corvan::vm::InternalCallOf<&AddCommandBuffer>()},
        {"VelmoEngine.Camera::RemoveCommandBuffer", corvan::vm::InternalCallOf<&RemoveCommandBuffer>()},
        {"VelmoEngine.Camera::RemoveAllCommandBuffers", corvan::vm::InternalCallOf<&RemoveAllCommandBuffers>()},
        {"VelmoEngine.Camera::get_commandBufferCount", corvan::vm::InternalCallOf<&GetCommandBufferCount>()},
    };
    RegisterInternalCalls(kCalls);
}
}  // namespace

// The entries are registered later, when the scripting runtime runs the registrar.
bool InstallCommandBufferBindings()
{
    return AddInternalCallRegistrar(&RegisterCommandBufferInternalCalls);
}
