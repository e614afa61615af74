// Negative colours, faded in by param1 (512: the full negative).
uniform sampler2D image;
uniform vec2 iResolution;
uniform vec4 iParam;

void main(void)
{
    vec4 c = texture2D(image, gl_FragCoord.xy / iResolution.xy);
    vec3 amount = vec3(clamp(iParam.x, 0.0, 1.0));
    gl_FragColor = vec4(mix(c.rgb, vec3(1.0) - c.rgb, amount), c.a);
}
