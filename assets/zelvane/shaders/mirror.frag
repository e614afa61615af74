// The left half mirrored onto the right; param1 moves the mirror line.
uniform sampler2D image;
uniform vec2 iResolution;
uniform vec4 iParam;

void main(void)
{
    vec2 uv = gl_FragCoord.xy / iResolution.xy;
    float line = 0.5 + 0.5 * iParam.x;
    if (uv.x > line)
        uv.x = 2.0 * line - uv.x;
    gl_FragColor = texture2D(image, uv);
}
