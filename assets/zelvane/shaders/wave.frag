// Sways the frame in two crossing waves: param1 the height of the waves,
// param2 their number, param3 their speed.
uniform sampler2D image;
uniform vec2 iResolution;
uniform float iTime;
uniform vec4 iParam;

void main(void)
{
    vec2 uv = gl_FragCoord.xy / iResolution.xy;
    float height = 0.02 * (1.0 + iParam.x);
    float count = 10.0 * (1.0 + iParam.y);
    float speed = 2.0 * (1.0 + iParam.z);
    uv.x += height * sin(uv.y * count + iTime * speed);
    uv.y += height * sin(uv.x * count * 0.7 + iTime * speed * 0.65);
    gl_FragColor = texture2D(image, uv);
}
