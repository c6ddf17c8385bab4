// Method bodies of VelmoEngine.Color and Color32: component arithmetic, the named constants and the conversions
// between the float and byte forms.
#include "VelmoEngine.gen.h"

using namespace velmo_vectors;

namespace
{
// Does color arithmetic by viewing a color as a four-component vector, so the shared vector
// helpers can add, scale, compare and hash it. Operators convert with AsVector, apply a function
// per component and convert back with AsColor; alpha takes part like the other channels. Results
// are not limited to [0, 1] until a color is turned into bytes. The gamma, grayscale and maximum
// methods read the channels directly, because they treat alpha apart or ignore it.
VelmoEngine_Vector4 AsVector(const VelmoEngine_Color& c)
{
    return VelmoEngine_Vector4{c.r, c.g, c.b, c.a};
}

// Must mirror AsVector's order, r-g-b-a to x-y-z-w; a mismatch would swap channels in each
// operator that uses the pair.
VelmoEngine_Color AsColor(const VelmoEngine_Vector4& v)
{
    return VelmoEngine_Color{v.x, v.y, v.z, v.w};
}

// Clamped to [0, 1], times 255, truncated toward zero.
uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(FloatClamp(value, 0.0f, 1.0f) * 255.0f);
}
} // namespace

void VelmoEngine_Color_ctor(VelmoEngine_Color* receiver, float r, float g, float b, float a, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Color{r, g, b, a};
}

void VelmoEngine_Color_ctor_RGB(VelmoEngine_Color* receiver, float r, float g, float b, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Color{r, g, b, 1.0f};
}

int32_t VelmoEngine_Color_GetHashCode(VelmoEngine_Color* receiver, const VmMethodRecord*)
{
    // Hashes the vector form, so equal components give equal hashes whichever color holds them.
    return HashCode(AsVector(*receiver));
}

// Only a boxed Color can be equal; components compare as the class library's float equality (NaN equals NaN).
bool VelmoEngine_Color_Equals(VelmoEngine_Color* receiver, CorvanObject* other, const VmMethodRecord*)
{
    return BoxedExactlyEqual(*receiver, other, VelmoEngine_Color_Equals_Uses().Color, AsVector);
}

VelmoEngine_Color VelmoEngine_Color_op_Addition(VelmoEngine_Color a, VelmoEngine_Color b, const VmMethodRecord*)
{
    // No clamp: 0.75 + 0.5 gives 1.25, and two opaque colors add up to alpha 2.
    return AsColor(Map(AsVector(a), AsVector(b), [](float p, float q) { return p + q; }));
}

VelmoEngine_Color VelmoEngine_Color_op_Subtraction(VelmoEngine_Color a, VelmoEngine_Color b, const VmMethodRecord*)
{
    // Channels can go negative, and the alphas of two opaque colors cancel to 0.
    return AsColor(Map(AsVector(a), AsVector(b), [](float p, float q) { return p - q; }));
}

VelmoEngine_Color VelmoEngine_Color_op_Multiply(VelmoEngine_Color a, float b, const VmMethodRecord*)
{
    // Alpha is scaled too: opaque white times 0.5 is (0.5, 0.5, 0.5, 0.5).
    return AsColor(MapOne(AsVector(a), [b](float p) { return p * b; }));
}

bool VelmoEngine_Color_op_Equality(VelmoEngine_Color lhs, VelmoEngine_Color rhs, const VmMethodRecord*)
{
    // The operator compares with Equal, while the Equals method uses BoxedExactlyEqual; a change
    // to one does not carry over to the other.
    return Equal(AsVector(lhs), AsVector(rhs));
}

bool VelmoEngine_Color_op_Inequality(VelmoEngine_Color lhs, VelmoEngine_Color rhs, const VmMethodRecord*)
{
    return !Equal(AsVector(lhs), AsVector(rhs));
}

VelmoEngine_Vector4 VelmoEngine_Color_op_Implicit(VelmoEngine_Color c, const VmMethodRecord*)
{
    return AsVector(c);
}

VelmoEngine_Color VelmoEngine_Color_LerpClamped(VelmoEngine_Color a, VelmoEngine_Color b, float t, const VmMethodRecord*)
{
    // Holds the result between the two colors: a t of 1.5 acts as 1 and a t of -1 acts as 0.
    const float u = Clamp01(t);
    // For p = 0.25, q = 0.75 and u = 0.5 this gives 0.25 + 0.5 * 0.5 = 0.5.
    return AsColor(Map(AsVector(a), AsVector(b), [u](float p, float q) { return p + (q - p) * u; }));
}

float VelmoEngine_Color_GetGrayscale(VelmoEngine_Color* receiver, const VmMethodRecord*)
{
    // The weights add up to 1, so a grey keeps its value: 0.5 in all three channels gives 0.5.
    // Pure green gives 0.587, pure blue 0.114.
    return 0.299f * receiver->r + 0.587f * receiver->g + 0.114f * receiver->b;
}

// r, g and b through Mathf's transfer functions; alpha is coverage, not light, and stays.
VelmoEngine_Color VelmoEngine_Color_ToLinear(VelmoEngine_Color* receiver, const VmMethodRecord*)
{
    const VelmoEngine_Color c = *receiver;
    return VelmoEngine_Color{VelmoEngine_Mathf_GammaToLinearSpace(c.r, nullptr),
                             VelmoEngine_Mathf_GammaToLinearSpace(c.g, nullptr),
                             VelmoEngine_Mathf_GammaToLinearSpace(c.b, nullptr), c.a};
}

VelmoEngine_Color VelmoEngine_Color_ToGamma(VelmoEngine_Color* receiver, const VmMethodRecord*)
{
    const VelmoEngine_Color c = *receiver;
    return VelmoEngine_Color{VelmoEngine_Mathf_LinearToGammaSpace(c.r, nullptr),
                             VelmoEngine_Mathf_LinearToGammaSpace(c.g, nullptr),
                             VelmoEngine_Mathf_LinearToGammaSpace(c.b, nullptr), c.a};
}

// Alpha is not a colour component here.
float VelmoEngine_Color_GetMaxComponent(VelmoEngine_Color* receiver, const VmMethodRecord*)
{
    // For (0.2, 0.7, 0.4, 1) the answer is 0.7; counting alpha would give 1 for any ordinary
    // opaque color.
    return FloatMax(FloatMax(receiver->r, receiver->g), receiver->b);
}

VelmoEngine_Color VelmoEngine_Color_GetOpaqueRed(const VmMethodRecord*) { return VelmoEngine_Color{1, 0, 0, 1}; }
VelmoEngine_Color VelmoEngine_Color_GetOpaqueWhite(const VmMethodRecord*) { return VelmoEngine_Color{1, 1, 1, 1}; }
VelmoEngine_Color VelmoEngine_Color_GetOpaqueBlack(const VmMethodRecord*) { return VelmoEngine_Color{0, 0, 0, 1}; }
// Not pure (1, 1, 0): green and blue equal 235/255 and 4/255 to float precision.
VelmoEngine_Color VelmoEngine_Color_GetYellow(const VmMethodRecord*) { return VelmoEngine_Color{1, 0.92156863f, 0.015686275f, 1}; }
VelmoEngine_Color VelmoEngine_Color_GetGrey(const VmMethodRecord*) { return VelmoEngine_Color{0.5f, 0.5f, 0.5f, 1}; }
VelmoEngine_Color VelmoEngine_Color_GetGreyAlias(const VmMethodRecord*) { return VelmoEngine_Color{0.5f, 0.5f, 0.5f, 1}; }
VelmoEngine_Color VelmoEngine_Color_GetTransparentBlack(const VmMethodRecord*) { return VelmoEngine_Color{0, 0, 0, 0}; }

void VelmoEngine_Color32_ctor(VelmoEngine_Color32* receiver, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const VmMethodRecord*)
{
    *receiver = VelmoEngine_Color32{r, g, b, a};
}

VelmoEngine_Color32 VelmoEngine_Color32_op_Implicit_FromColor(VelmoEngine_Color c, const VmMethodRecord*)
{
    // Truncation makes 0.5 into 127 (from 127.5), and the clamp makes 2.0 into 255 and -0.5 into 0
    // where the bare cast would be out of range.
    return VelmoEngine_Color32{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

VelmoEngine_Color VelmoEngine_Color32_op_Implicit_ToColor(VelmoEngine_Color32 c, const VmMethodRecord*)
{
    // The float divisor matters: integer division would give 0 for every byte below 255. A round
    // trip can lose a little, as 0.5 becomes 127 and comes back as about 0.498.
    return VelmoEngine_Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}
