#version 440
// One direction of a Gaussian blur: the weighted sum of the texels along `texelStep`
// out to three standard deviations (all but 0.3 % of the weight), normalised.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texelStep;   // one texel along the pass's direction, in texture coordinates
    float sigma;      // standard deviation, in texels; at most 13
};
layout(binding = 1) uniform sampler2D source;

void main() {
    vec4 sum = texture(source, qt_TexCoord0);
    float total = 1.0;
    float reach = 3.0 * sigma;
    for (int i = 1; i <= 40; ++i) {
        float x = float(i);
        if (x > reach)
            break;
        float w = exp(-0.5 * x * x / (sigma * sigma));
        sum += w * (texture(source, qt_TexCoord0 + texelStep * x) + texture(source, qt_TexCoord0 - texelStep * x));
        total += 2.0 * w;
    }
    fragColor = sum / total * qt_Opacity;
}
