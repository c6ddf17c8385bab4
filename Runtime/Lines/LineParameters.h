// LineParameters: what shapes a line or a trail besides its points: width multiplier and curve, colour
// gradient, joint and cap roundness, alignment, texture mode and lighting data. Owners hold it by
// reference count so that geometry built from a snapshot never sees a later edit: every writer calls
// MakeUnique first and stores the result back (copy on write).
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Math/AnimationCurve.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Gradient.h"
#include "Runtime/Foundation/Memory/MemoryLabel.h"

enum LineAlignment : int32_t
{
    kLineAlignmentView = 0,
    kLineAlignmentTransformZ = 1,
};

enum LineTextureMode : int32_t
{
    kLineTextureStretch = 0,
    kLineTextureTile = 1,
    kLineTextureDistributePerSegment = 2,
    kLineTextureRepeatPerSegment = 3,
};

class LineParameters
{
public:
    enum { kMaxRoundVertices = 90 };

    // Count 1, then the defaults of ResetToDefaults.
    static LineParameters* Create(MemoryLabel label);
    // The same record while nobody else holds it; otherwise a copy with count 1 (one reference on the
    // old record dropped). The caller stores the result in place of its pointer.
    static LineParameters* MakeUnique(LineParameters* record);
    // One more holder (a snapshot for geometry built later).
    LineParameters* Retain()
    {
        m_RefCount.fetch_add(1, std::memory_order_relaxed);
        return this;
    }
    // One holder fewer; the last one frees the record with its label.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }
    MemoryLabel GetLabel() const { return m_Label; }

    // Width 1 (one key at 0 of value 1), white opaque gradient, square joints and ends, facing the
    // camera, stretched texture, no lighting data.
    void ResetToDefaults();
    // The owner's consistency check: widthMultiplier 0 unless above 0 (NaN included), joint and cap
    // vertices clamped to 0..90.
    void Validate();
    // Colours quantised to bytes first (clamped to 0..1); start writes key slot 0 of both kinds; end
    // gives each kind a second key at 1.0 when it has fewer than two and writes its last key.
    void SetStartColor(const ColorRGBAf& color);
    void SetEndColor(const ColorRGBAf& color);
    // The width at the ends of the curve (its first and last key times 0 and 1 read through the curve);
    // 0 for an empty curve. Setting an end inserts or replaces the key at time 0 or 1 (value =
    // width / multiplier; the multiplier is not changed, 0 is treated as 1).
    float GetStartWidth() const;
    float GetEndWidth() const;
    // The widest the line is anywhere along it: the multiplier times the width curve's largest absolute
    // value over 0..1 (its keys there and samples between them, where a curve may overshoot its keys).
    float GetLargestWidth() const;
    void SetStartWidth(float width);
    void SetEndWidth(float width);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "LineParameters"; }
    static constexpr bool kMightContainObjectReferences = false;

    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    int32_t numCornerVertices = 0;
    int32_t numCapVertices = 0;
    int32_t alignment = kLineAlignmentView;
    int32_t textureMode = kLineTextureStretch;
    bool generateLightingData = false;

private:
    explicit LineParameters(MemoryLabel label);
    LineParameters(const LineParameters& other, MemoryLabel label);
    LineParameters& operator=(const LineParameters&) = delete;
    ~LineParameters() = default;
    template<class TransferFunction>
    void ReadOldWidthsAndColors(TransferFunction& transfer);
    void SetEndKey(float time, float width);
    friend struct LineParametersAccess;

    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
};

// Width and colour keys of version-1 data (two widths, two packed colours): the curve gets the two
// widths over the larger of them when that is above 1 (else over 1), the gradient two colour and two
// alpha keys.
void ConvertOldLineWidthsAndColors(LineParameters& parameters, float startWidth, float endWidth, const ColorRGBA32& startColor,
                                   const ColorRGBA32& endColor);
