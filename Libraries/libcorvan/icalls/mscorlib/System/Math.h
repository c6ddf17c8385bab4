// System.Math's internal calls: the C library's functions, so results are this platform's libm's bit for bit.
#pragma once

namespace corvan::icalls::mscorlib::System
{
class Math
{
public:
    static double Sin(double x);
    static double Cos(double x);
    static double Tan(double x);
    static double Asin(double x);
    static double Acos(double x);
    static double Atan(double x);
    static double Atan2(double y, double x);
    static double Sinh(double x);
    static double Cosh(double x);
    static double Tanh(double x);
    static double Sqrt(double x);
    static double Pow(double x, double y);
    static double Exp(double x);
    static double Log(double x);
    static double Log10(double x);
    static double Floor(double x);
    static double Ceiling(double x);
    static double Truncate(double x);
    // Halves to the even neighbour (-0.5 gives -0).
    static double RoundToEven(double x);
    // Halves away from zero.
    static double RoundAwayFromZero(double x);
    static double IEEERemainder(double x, double y);
};
} // namespace corvan::icalls::mscorlib::System
