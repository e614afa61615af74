// The frame as it is.
uniform sampler2D image;
uniform vec2 iResolution;

void main(void)
{
    gl_FragColor = texture2D(image, gl_FragCoord.xy / iResolution.xy);
}
