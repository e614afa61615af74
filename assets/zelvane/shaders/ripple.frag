// Rings running out from the shader's pointer position: param1 their
// strength, param2 their spacing.
uniform sampler2D image;
uniform vec2 iResolution;
uniform vec2 iMouse;
uniform float iTime;
uniform vec4 iParam;

void main(void)
{
    vec2 uv = gl_FragCoord.xy / iResolution.xy;
    // Fragment rows count from the frame's first row, as the pointer's do.
    vec2 centre = iMouse / iResolution.xy;
    vec2 d = uv - centre;
    float r = length(d * vec2(iResolution.x / iResolution.y, 1.0));
    float spacing = 40.0 * (1.0 + iParam.y);
    float wave = sin(r * spacing - iTime * 6.0) * 0.01 * (1.0 + iParam.x) / (1.0 + r * 8.0);
    if (r > 0.0)
        uv += normalize(d) * wave;
    gl_FragColor = texture2D(image, uv);
}
