// Two-component float vector (2D positions, texture coordinates, polygon points).
#pragma once
#include <cmath>

// Holds two floats and does componentwise arithmetic on them, mostly as constexpr functions that
// return new values. Nothing is checked: division by zero, NaN and infinity follow the usual float
// rules, and IsFinite lets callers test a result.
struct Vector2f
{
    float x, y;

    constexpr Vector2f() : x(0.0f), y(0.0f) {}
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // Steps from the address of x, so x and y must stay adjacent and in this order; i must be 0 or
    // 1.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    constexpr Vector2f operator-() const { return Vector2f(-x, -y); }
    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }

    // Exact comparison: 0 equals -0, and a vector holding NaN is not equal even to itself.
    constexpr bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vector2f& v) const { return !(*this == v); }

    static const Vector2f zero;
    static const Vector2f one;
};

// Defined after the struct because a constexpr member of its own type needs the complete type.
inline constexpr Vector2f Vector2f::zero = Vector2f(0.0f, 0.0f);
inline constexpr Vector2f Vector2f::one = Vector2f(1.0f, 1.0f);

inline constexpr Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline constexpr Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline constexpr Vector2f operator*(const Vector2f& a, float s) { return Vector2f(a.x * s, a.y * s); }
inline constexpr Vector2f operator*(float s, const Vector2f& a) { return Vector2f(a.x * s, a.y * s); }
inline constexpr Vector2f operator/(const Vector2f& a, float s) { return Vector2f(a.x / s, a.y / s); }

inline constexpr float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline constexpr float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }
inline constexpr Vector2f Scale(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x * b.x, a.y * b.y); }
// A zero vector divides 0 by 0 and yields NaN components.
inline Vector2f Normalize(const Vector2f& v) { return v / Magnitude(v); }
// If one operand is NaN, fmin returns the other.
inline Vector2f Min(const Vector2f& a, const Vector2f& b) { return Vector2f(std::fmin(a.x, b.x), std::fmin(a.y, b.y)); }
inline Vector2f Max(const Vector2f& a, const Vector2f& b) { return Vector2f(std::fmax(a.x, b.x), std::fmax(a.y, b.y)); }
// t is not clamped, so values outside 0 to 1 extrapolate; t = 2 gives 2b - a.
inline constexpr Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t) { return a + (b - a) * t; }
inline bool IsFinite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
