#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;

out highp vec3 vDirection;

// The face quad's corners carry the cube directions they stand for.
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    vDirection = in_NORMAL0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp float _Level;
#if defined(CUBE_BLEND)
uniform highp samplerCube _TexA;
uniform highp samplerCube _TexB;
uniform highp float _value;
#else
uniform highp samplerCube _MainTex;
#endif
#if defined(CUBE_BLUR)
uniform highp float _Texel;
uniform highp float _Scale;
uniform highp float _Radius;
#endif

in highp vec3 vDirection;
out highp vec4 fragColor;

void main()
{
    highp vec3 d = normalize(vDirection);
#if defined(CUBE_BLEND)
    fragColor = mix(textureLod(_TexA, d, _Level), textureLod(_TexB, d, _Level), _value);
#elif defined(CUBE_BLUR)
    // A box of (2 radius + 1)^2 taps across the face around the direction, texel-sized steps scaled by _Scale.
    highp vec3 up = abs(d.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    highp vec3 u = normalize(cross(up, d));
    highp vec3 v = cross(d, u);
    highp float step = 2.0 * _Texel * _Scale;
    highp vec4 sum = vec4(0.0);
    highp float count = 0.0;
    int r = int(_Radius);
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
        {
            sum += textureLod(_MainTex, d + (float(x) * u + float(y) * v) * step, _Level);
            count += 1.0;
        }
    fragColor = sum / count;
#else
    fragColor = textureLod(_MainTex, d, _Level);
#endif
}
#endif
