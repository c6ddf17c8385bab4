// The layer's object model: every object carries an intrusive reference count, objects handed out
// "autoreleased" are released when the calling thread's innermost pool is popped, and the live objects
// of each kind are counted so that tests can see a leak.
#pragma once
#include <atomic>
#include <cstdint>

enum MTKObjectKind
{
    kMTKKindDevice,
    kMTKKindCommandQueue,
    kMTKKindCommandBuffer,
    kMTKKindRenderCommandEncoder,
    kMTKKindBlitCommandEncoder,
    kMTKKindComputeCommandEncoder,
    kMTKKindBuffer,
    kMTKKindTexture,
    kMTKKindSamplerState,
    kMTKKindLibrary,
    kMTKKindFunction,
    kMTKKindRenderPipelineState,
    kMTKKindDepthStencilState,
    kMTKKindDrawable,
    kMTKKindDrawableSource,
    kMTKKindDescriptor,
    kMTKKindError,
    kMTKKindComputePipelineState,
    kMTKKindDescriptorPool,
    kMTKKindCount
};

class MTKObject
{
public:
    explicit MTKObject(MTKObjectKind kind);
    MTKObject(const MTKObject&) = delete;
    MTKObject& operator=(const MTKObject&) = delete;

    MTKObject* retain();
    void release();
    // Hands the object to the thread's innermost pool, which releases it once when popped; with no pool
    // pushed the object is kept (and counted as live) until a pool exists, as a leak would be.
    MTKObject* autorelease();
    int32_t retainCount() const { return m_Count.load(std::memory_order_acquire); }
    MTKObjectKind kind() const { return m_Kind; }

protected:
    virtual ~MTKObject();

private:
    std::atomic<int32_t> m_Count{1};
    MTKObjectKind m_Kind;
};

// Live objects of one kind, and of all kinds.
int32_t MTKLiveObjectCount(MTKObjectKind kind);
int32_t MTKLiveObjectTotal();

// The per-thread autorelease pools; pools nest, and a pop releases what was added since its push.
void* MTKAutoreleasePoolPush();
void MTKAutoreleasePoolPop(void* pool);

// Retains (null-safe) and gives back the object with its type.
template <typename T>
T* MTKRetain(T* object)
{
    if (object != nullptr)
        object->retain();
    return object;
}

// Releases a null-safe reference and clears it.
template <typename T>
void MTKReleaseAndClear(T*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}

// A held reference: retains what it is given unless adopted, releases on reset and destruction.
template <typename T>
class MTKRef
{
public:
    MTKRef() = default;
    MTKRef(T* object) : m_Object(MTKRetain(object)) {}
    MTKRef(const MTKRef& other) : m_Object(MTKRetain(other.m_Object)) {}
    MTKRef(MTKRef&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    ~MTKRef() { MTKReleaseAndClear(m_Object); }
    MTKRef& operator=(const MTKRef& other)
    {
        T* previous = m_Object;
        m_Object = MTKRetain(other.m_Object);
        if (previous != nullptr)
            previous->release();
        return *this;
    }
    MTKRef& operator=(MTKRef&& other) noexcept
    {
        if (this != &other)
        {
            MTKReleaseAndClear(m_Object);
            m_Object = other.m_Object;
            other.m_Object = nullptr;
        }
        return *this;
    }
    // Takes over a reference the caller owns (a "new…" result) without retaining it again.
    static MTKRef Adopt(T* object)
    {
        MTKRef ref;
        ref.m_Object = object;
        return ref;
    }
    void reset() { MTKReleaseAndClear(m_Object); }
    T* get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};
