// Turns the colours around the grey axis: param1 is the speed (turns per
// second x 2), param2 a fixed offset of the angle.
uniform sampler2D image;
uniform vec2 iResolution;
uniform float iTime;
uniform vec4 iParam;

void main(void)
{
    vec4 c = texture2D(image, gl_FragCoord.xy / iResolution.xy);
    float angle = 6.2831853 * (iTime * iParam.x * 2.0 + iParam.y);
    vec3 k = vec3(0.57735027);
    float cs = cos(angle);
    float sn = sin(angle);
    vec3 turned = c.rgb * cs + cross(k, c.rgb) * sn + k * dot(k, c.rgb) * (1.0 - cs);
    gl_FragColor = vec4(clamp(turned, 0.0, 1.0), c.a);
}
