// A point or spot light's falloff for the fragment stage (included by the lit and the deferred shading shaders):
// 1 / (1 + 25x), fading to 0 between x = 0.64 and 1, for x the squared distance over the squared range.
float Attenuation(float x)
{
    float a = 1.0 / (1.0 + 25.0 * x);
    if (x < 0.64000005)
        return a;
    if (x > 1.0)
        return 0.0;
    return a * (1.0 + (x - 0.64000005) / -0.35999995);
}
