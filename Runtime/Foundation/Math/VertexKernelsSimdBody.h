// The SSE vertex kernels, written once and compiled twice: with the exact SSE2 emulation of
// fused multiply-add and with the hardware instruction. The including file defines
// VELMO_KERNEL_FMA(a, b, c) and includes this inside an anonymous namespace, after every
// other header, so that only these kernels take its target options.
//
// Stores are 16 bytes wide where the extra 4 bytes land on a field written afterwards (the next
// field of the vertex or the next vertex); the last vertex ends with exact-size stores.

struct KernelColumns
{
    __m128 c0, c1, c2, c3;
};

inline KernelColumns LoadKernelColumns(const Matrix4x4f& m)
{
    const float* d = m.GetPtr();
    return KernelColumns{_mm_loadu_ps(d), _mm_loadu_ps(d + 4), _mm_loadu_ps(d + 8), _mm_loadu_ps(d + 12)};
}

inline void Store12(uint8_t* dst, __m128 v)
{
    // Byte copies: the output may be unaligned.
    _mm_storel_pi(reinterpret_cast<__m64*>(dst), v);
    const float z = _mm_cvtss_f32(_mm_movehl_ps(v, v));
    std::memcpy(dst + 8, &z, 4);
}

inline void Store16(uint8_t* dst, __m128 v)
{
    _mm_storeu_ps(reinterpret_cast<float*>(dst), v);
}

inline __m128 Splat(const uint8_t* src)
{
    float f;
    std::memcpy(&f, src, 4);  // the input may be unaligned
    return _mm_set1_ps(f);
}

// c3 + c0 x fused; c1 y and c2 z added as plain products.
inline __m128 TransformPositionPartlyFused(const KernelColumns& m, const uint8_t* p)
{
    __m128 r = VELMO_KERNEL_FMA(m.c0, Splat(p), m.c3);
    r = _mm_add_ps(r, _mm_mul_ps(m.c1, Splat(p + 4)));
    r = _mm_add_ps(r, _mm_mul_ps(m.c2, Splat(p + 8)));
    return r;
}

// c3 + c0 x + c1 y + c2 z, each product fused.
inline __m128 TransformPositionFused(const KernelColumns& m, const uint8_t* p)
{
    __m128 r = VELMO_KERNEL_FMA(m.c0, Splat(p), m.c3);
    r = VELMO_KERNEL_FMA(m.c1, Splat(p + 4), r);
    r = VELMO_KERNEL_FMA(m.c2, Splat(p + 8), r);
    return r;
}

// c0 x + c1 y + c2 z: a product, then two fused steps.
inline __m128 TransformDirection(const KernelColumns& m, const uint8_t* v)
{
    __m128 r = _mm_mul_ps(m.c0, Splat(v));
    r = VELMO_KERNEL_FMA(m.c1, Splat(v + 4), r);
    r = VELMO_KERNEL_FMA(m.c2, Splat(v + 8), r);
    return r;
}

template<int Extra>
inline void CopyExtra(uint8_t* dst, const uint8_t* src)
{
    if constexpr (Extra == 4 || Extra == 8)
    {
        std::memcpy(dst, src, Extra);
    }
    else if constexpr (Extra == 12)
    {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + 8, src + 8, 4);
    }
    else if constexpr (Extra >= 16)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
        if constexpr (Extra == 20)
            std::memcpy(dst + 16, src + 16, 4);
    }
}

// Group 0 = P, 1 = PN, 2 = PNT.
template<int Group, int Extra, bool Last>
inline void TransformOneVertex(const KernelColumns& m, const uint8_t* in, const uint8_t* extra, const uint8_t* tangent, uint8_t* out)
{
    constexpr bool hasNormal = Group >= 1;
    constexpr bool hasTangent = Group == 2;
    // The position is the last field only in P0, the normal only in PN0.
    constexpr bool positionLast = Group == 0 && Extra == 0;
    constexpr bool normalLast = Group == 1 && Extra == 0;

    const __m128 position = Group == 0 ? TransformPositionPartlyFused(m, in) : TransformPositionFused(m, in);
    if (Last && positionLast)
        Store12(out, position);
    else
        Store16(out, position);
    uint8_t* o = out + 12;

    if constexpr (hasNormal)
    {
        const __m128 normal = TransformDirection(m, in + 12);
        if (Last && normalLast)
            Store12(o, normal);
        else
            Store16(o, normal);
        o += 12;
    }

    CopyExtra<Extra>(o, extra);
    o += Extra;

    if constexpr (hasTangent)
    {
        Store16(o, TransformDirection(m, tangent));
        std::memcpy(o + 12, tangent + 12, 4);
    }
}

template<int Group, int Extra>
const uint8_t* TransformVerticesKernelSimd(const uint8_t* in, const uint8_t* end, const uint8_t* extra,
                                           const Matrix4x4f& matrix, uint8_t* out, int stride, const uint8_t* tangent)
{
    constexpr int outStride = 12 + (Group >= 1 ? 12 : 0) + Extra + (Group == 2 ? 16 : 0);
    const KernelColumns m = LoadKernelColumns(matrix);
    while (end - in > stride)
    {
        TransformOneVertex<Group, Extra, false>(m, in, extra, tangent, out);
        in += stride;
        // Unused streams may be null: only the ones read are advanced.
        if constexpr (Extra > 0)
            extra += stride;
        if constexpr (Group == 2)
            tangent += stride;
        out += outStride;
    }
    TransformOneVertex<Group, Extra, true>(m, in, extra, tangent, out);
    return in + stride;
}

// Sprite vertices: 20 bytes in, every stored field followed by another one, so the wide
// position and normal stores never leave the vertex.
template<int Variant>
const uint8_t* TransformSpriteKernelSimd(const uint8_t* in, const uint8_t* end, const Matrix4x4f& matrix,
                                         const SpriteVertexConstants& constants, uint8_t* out, uint32_t colour)
{
    const KernelColumns m = LoadKernelColumns(matrix);
    const __m128 normal = _mm_loadu_ps(constants.normal);
    const __m128 tangent = _mm_loadu_ps(constants.tangent);
    constexpr int outStride = Variant == 0 ? 24 : (Variant == 1 ? 36 : 52);
    do
    {
        Store16(out, TransformPositionPartlyFused(m, in));
        uint8_t* o = out + 12;
        if constexpr (Variant >= 1)
        {
            Store16(o, normal);
            o += 12;
        }
        std::memcpy(o, &colour, 4);
        std::memcpy(o + 4, in + 12, 8);
        o += 12;
        if constexpr (Variant == 2)
            Store16(o, tangent);
        in += 20;
        out += outStride;
    } while (in < end);
    return in;
}

#define VELMO_KERNEL_ROW(group) \
    &TransformVerticesKernelSimd<group, 0>, &TransformVerticesKernelSimd<group, 4>, &TransformVerticesKernelSimd<group, 8>, \
    &TransformVerticesKernelSimd<group, 12>, &TransformVerticesKernelSimd<group, 16>, &TransformVerticesKernelSimd<group, 20>

const TransformVerticesKernel kSimdKernelTable[kVertexKernelCount] = {VELMO_KERNEL_ROW(0), VELMO_KERNEL_ROW(1), VELMO_KERNEL_ROW(2)};

#undef VELMO_KERNEL_ROW
