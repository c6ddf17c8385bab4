// Skinning on the GPU through transform feedback: a generated vertex shader blends each vertex by its
// bones' matrices and writes the result into the mesh's skinned vertex buffer with rasterisation off.
// Bone matrices reach the shader through plain uniforms, a uniform buffer or a float texture, chosen by
// the bone count and the device limits; requests are queued and run grouped by program.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GpuSkinPoseBuffer.h"

class BufferGLES;
class DataBufferGLES;
class GLInterfaceGLES;

enum { kSkinMethodUniforms = 0, kSkinMethodUniformBuffer = 1, kSkinMethodTexture = 2 };
enum { kSkinCapturePosition = 1, kSkinHasNormals = 2, kSkinHasTangents = 0x80 };

struct SkinLimitsGLES
{
    int32_t maxVertexUniformComponents;
    bool hasUniformBuffers;
    int32_t maxUniformBlockSize;
    int32_t maxTextureSize;
};
SkinLimitsGLES QuerySkinLimitsGLES(GLInterfaceGLES& gl);
inline int32_t SkinBoneCapacity(int32_t bones) { return (bones + 7) / 8 * 8; }
bool SkinMethodCanHandle(int kind, int32_t capacity, const SkinLimitsGLES& limits);
int ChooseSkinMethodGLES(int32_t capacity, const SkinLimitsGLES& limits);
// The generated vertex shader; bone indices are unsigned integer inputs (they are bound as integers).
core::string SkinningVertexShaderText(int32_t capacity, int method, int bonesPerVertex, uint32_t flags, bool es);

class TFMethodGLES
{
public:
    explicit TFMethodGLES(int kind) : m_Kind(kind) {}
    virtual ~TFMethodGLES() {}
    int Kind() const { return m_Kind; }
    virtual float* BeginUpdate(int floats) = 0;
    virtual void EndUpdate() = 0;
    virtual void Bind(int locationOrBlock) = 0;
    virtual void AfterDraw() {}

private:
    int m_Kind;
};
TFMethodGLES* CreateTFMethodGLES(int kind, GLInterfaceGLES& gl);
// The texture method's ring position (0..2), for checks.
int TextureMethodRingIndex(const TFMethodGLES& method);

class TransformFeedbackSkinPoseBuffer : public GpuSkinPoseBuffer
{
public:
    explicit TransformFeedbackSkinPoseBuffer(GLInterfaceGLES& gl) : m_GL(gl) {}
    ~TransformFeedbackSkinPoseBuffer() override;
    void Update(const Matrix4x4f* matrices, int32_t count, const SkinLimitsGLES& limits);
    TFMethodGLES* Method() const { return m_Method; }

private:
    GLInterfaceGLES& m_GL;
    TFMethodGLES* m_Method = nullptr;
};

// One skinning request: the source vertices (position, then normal and tangent as the flags say), the
// bone indices and weights, the destination buffer.
struct SkinJobGLES
{
    uint32_t sourceBuffer;
    uint32_t sourceStride;
    uint32_t boneBuffer;
    BufferGLES* destination;
    TransformFeedbackSkinPoseBuffer* pose;
    int32_t vertexCount;
    int32_t bonesPerVertex;   // 1, 2 or 4
    uint32_t flags;
    bool flush;
};
struct SkinPoseUpdateGLES
{
    const Matrix4x4f* matrices;
    int32_t count;
};

// Queues the job (false when its program cannot be built) and, when flush is set, runs the queue.
bool SkinOnGPUGLES(GLInterfaceGLES& gl, const SkinJobGLES& job);
void ReleaseSkinningProgramsGLES(GLInterfaceGLES& gl);
