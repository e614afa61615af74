// Writes the mixer's constant colour tables as a C++ source file: the hue
// wheel and the brightening and darkening tone curves. Each channel and curve
// runs through its fixed points on a shape-preserving cubic (monotone between
// neighbouring points, flat where two neighbours are equal, no overshoot),
// rounded to bytes. The wheel's channels are periodic over its 256 entries.
// The output is committed as mixer/colour_tables.cpp.
#include <cmath>
#include <cstdio>
#include <vector>

struct point {
    double x, y;
};

// Slopes of the shape-preserving cubic at each point.
static std::vector<double> slopes(const std::vector<point>& p)
{
    const size_t n = p.size();
    std::vector<double> h(n - 1), d(n - 1), m(n, 0.0);
    for (size_t k = 0; k + 1 < n; k++) {
        h[k] = p[k + 1].x - p[k].x;
        d[k] = (p[k + 1].y - p[k].y) / h[k];
    }
    for (size_t k = 1; k + 1 < n; k++) {
        if (d[k - 1] * d[k] <= 0)
            continue;
        const double w1 = 2 * h[k] + h[k - 1], w2 = h[k] + 2 * h[k - 1];
        m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
    }
    // Ends: the three-point slope, held to the shape of the first interval.
    auto end = [](double h0, double h1, double d0, double d1) {
        double s = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
        if (s * d0 <= 0)
            return 0.0;
        if (d0 * d1 <= 0 && std::fabs(s) > 3 * std::fabs(d0))
            return 3 * d0;
        return s;
    };
    m[0] = end(h[0], h[1], d[0], d[1]);
    m[n - 1] = end(h[n - 2], h[n - 3], d[n - 2], d[n - 3]);
    return m;
}

static double at(const std::vector<point>& p, const std::vector<double>& m, double x)
{
    size_t k = 0;
    while (k + 2 < p.size() && x > p[k + 1].x)
        k++;
    const double h = p[k + 1].x - p[k].x, t = (x - p[k].x) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p[k].y + (t3 - 2 * t2 + t) * h * m[k] + (-2 * t3 + 3 * t2) * p[k + 1].y +
           (t3 - t2) * h * m[k + 1];
}

static int byte_of(double v)
{
    int b = (int)std::floor(v + 0.5);
    return b < 0 ? 0 : b > 255 ? 255 : b;
}

// 256 bytes through the points (entries 0..255).
static std::vector<int> curve(const std::vector<point>& p)
{
    const std::vector<double> m = slopes(p);
    std::vector<int> out(256);
    for (int i = 0; i < 256; i++)
        out[i] = byte_of(at(p, m, i));
    return out;
}

// A wheel channel: the points repeated one turn before and after, so the
// ramp through entry 255 into entry 0 is as smooth as the others.
static std::vector<int> wheel_channel(const std::vector<point>& p)
{
    std::vector<point> turn;
    for (const point& q : p)
        turn.push_back({q.x - 256, q.y});
    for (const point& q : p)
        turn.push_back(q);
    for (const point& q : p)
        turn.push_back({q.x + 256, q.y});
    return curve(turn);
}

// The wheel's fixed entries: R, G, B.
static const int wheel_points[][4] = {
    {0, 255, 0, 0},     {16, 255, 93, 0},   {32, 255, 211, 0},  {41, 255, 255, 0},  {43, 249, 255, 0},
    {48, 226, 255, 0},  {64, 118, 255, 0},  {80, 17, 255, 0},   {85, 0, 255, 1},    {96, 0, 255, 52},
    {112, 0, 255, 158}, {128, 0, 255, 247}, {131, 0, 253, 255}, {144, 0, 181, 255}, {160, 0, 60, 255},
    {171, 0, 1, 255},   {176, 16, 0, 255},  {192, 110, 0, 255}, {208, 215, 0, 255}, {214, 242, 0, 255},
    {218, 255, 0, 254}, {224, 255, 0, 224}, {240, 255, 0, 101}, {255, 255, 0, 4},
};

static const std::vector<point> up_points = {
    {0, 0},     {16, 23},   {32, 46},   {48, 71},   {64, 98},   {80, 128},  {96, 157},
    {112, 183}, {128, 206}, {144, 225}, {160, 236}, {176, 245}, {192, 249}, {208, 252},
    {224, 254}, {240, 254}, {241, 255}, {255, 255},
};

static const std::vector<point> down_points = {
    {0, 0},    {16, 0},    {32, 0},    {48, 0},    {52, 0},    {53, 1},    {64, 2},
    {80, 8},   {96, 16},   {112, 31},  {128, 45},  {144, 66},  {160, 93},  {176, 121},
    {192, 153}, {208, 183}, {224, 212}, {240, 237}, {255, 255},
};

static void bytes(FILE* f, const char* head, const std::vector<int>& v)
{
    fprintf(f, "%s = {\n", head);
    for (int i = 0; i < 256; i += 16) {
        fprintf(f, "   ");
        for (int k = i; k < i + 16; k++)
            fprintf(f, " %3d,", v[k]);
        fprintf(f, "\n");
    }
    fprintf(f, "};\n");
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <file.cpp>\n", argv[0]);
        return 2;
    }
    std::vector<int> wheel[3];
    for (int c = 0; c < 3; c++) {
        std::vector<point> p;
        for (const auto& w : wheel_points)
            p.push_back({(double)w[0], (double)w[1 + c]});
        wheel[c] = wheel_channel(p);
    }
    std::vector<int> up = curve(up_points), down = curve(down_points);
    // The brightening curve never falls below the identity, the darkening
    // curve never rises above it.
    for (int i = 0; i < 256; i++) {
        up[i] = up[i] < i ? i : up[i];
        down[i] = down[i] > i ? i : down[i];
    }

    FILE* f = fopen(argv[1], "wb");
    if (!f) {
        fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    fprintf(f, "// Made by tools/colourgen: the hue wheel and the tone curves through their\n"
               "// fixed entries. Not edited by hand.\n"
               "#include \"mixer/colour_tables.h\"\n\n");
    fprintf(f, "const uint8_t hue_palette[256][3] = {\n");
    for (int i = 0; i < 256; i += 4) {
        fprintf(f, "   ");
        for (int k = i; k < i + 4; k++)
            fprintf(f, " {%3d, %3d, %3d},", wheel[0][k], wheel[1][k], wheel[2][k]);
        fprintf(f, "\n");
    }
    fprintf(f, "};\n\n");
    bytes(f, "const uint8_t tone_curve_up[256]", up);
    fprintf(f, "\n");
    bytes(f, "const uint8_t tone_curve_down[256]", down);
    return fclose(f) == 0 ? 0 : 1;
}
