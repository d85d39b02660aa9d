#version 440
// The floating bar's glass, under its translucent fill: the vertical half of the
// backdrop's blur (the horizontal half is in `source`) over the page colour, so that
// nothing of what lies under the bar shows through sharp, and the bar's shadow laid
// over it, all inside the rounded outline. Colours are premultiplied.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 barSize;       // the bar's size in pixels
    float radius;       // its corner radius
    vec4 sourceRect;    // where the bar lies in `source`: offset (xy) and extent (zw), 0 to 1
    float texelHeight;  // one texel of `source` upwards, in its texture coordinates
    float sigma;        // the blur's standard deviation, in texels of `source`; at most 13
    float shadowAlpha;  // black at this opacity where the shadow is full
    float shadowSigma;  // the shadow's softness (standard deviation), in pixels
    vec2 shadowOffset;  // its shift from the bar, in pixels
    float shadowSpread; // how much larger (negative: smaller) than the bar it is, each side
    vec4 base;          // the opaque page colour beneath the backdrop
};
layout(binding = 1) uniform sampler2D source;

// Signed distance to a rounded rectangle centred at the origin: negative inside.
float roundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// The error function, to about 5e-4 (Abramowitz and Stegun 7.1.27).
float erfApprox(float x) {
    float a = abs(x);
    float d = 1.0 + (0.278393 + (0.230389 + (0.000972 + 0.078108 * a) * a) * a) * a;
    d *= d;
    return sign(x) * (1.0 - 1.0 / (d * d));
}

void main() {
    vec2 p = qt_TexCoord0 * barSize;
    vec2 halfSize = 0.5 * barSize;
    float inside = clamp(0.5 - roundedBox(p - halfSize, halfSize, radius), 0.0, 1.0);

    vec2 uv = sourceRect.xy + qt_TexCoord0 * sourceRect.zw;
    vec4 glass = texture(source, uv);
    float total = 1.0;
    float reach = 3.0 * sigma;
    for (int i = 1; i <= 40; ++i) {
        float y = float(i);
        if (y > reach)
            break;
        float w = exp(-0.5 * y * y / (sigma * sigma));
        vec2 d = vec2(0.0, texelHeight * y);
        glass += w * (texture(source, uv + d) + texture(source, uv - d));
        total += 2.0 * w;
    }
    glass /= total;
    glass += base * (1.0 - glass.a);

    // A blurred rounded box: the Gaussian's share beyond the distance to its outline.
    float shadowRadius = max(radius + shadowSpread, 0.0);
    float dist = roundedBox(p - halfSize - shadowOffset, halfSize + vec2(shadowSpread), shadowRadius);
    float shade = shadowAlpha * 0.5 * (1.0 - erfApprox(dist / (shadowSigma * 1.41421356)));

    vec4 shaded = vec4(glass.rgb * (1.0 - shade), shade + glass.a * (1.0 - shade));
    fragColor = shaded * inside * qt_Opacity;
}
