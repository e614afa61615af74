// The kit's frame driver without GL: the cursor values, the first elapsed
// time, Escape, the window taken once, unattached frames and frames from
// another thread.
#include <gtest/gtest.h>

#include <thread>

#include "app/gl_window.h"
#include "demokit/demo/kit3d_demo.h"
#include "demokit/demo/kit3d_framework.h"
#include "platform/plat_clock.h"
#include "platform/plat_window.h"
#include "tests/stdout_capture.h"

using namespace kit3d;

namespace {

// Steps the frame driver with a scene that only records its calls and a cursor reader that returns
// chosen values, so no GL or real window is needed. A step reads the cursor into the framework's
// input, hands that input to the scene and draws it with the six values. Some tests wire a local
// kit3d_framework by hand; others go through the host's calls, which share one process-wide
// framework. The fixture therefore restores the globals it replaces and detaches after each test.
struct counting_scene : kit3d_scene {
    int32_t draws = 0;
    int32_t last_scene = -1;
    float last_values[5] = {};
    void draw_frame(int32_t scene, float position, float time, float p1, float p2, float p3) override
    {
        draws++;
        last_scene = scene;
        const float v[5] = {position, time, p1, p2, p3};
        for (int i = 0; i < 5; i++)
            last_values[i] = v[i];
    }
};

int32_t cursor_x, cursor_y;
// The cursor hook is a plain function pointer without a context argument, so its inputs and its
// record of calls live at namespace scope.
std::vector<plat_window*> cursor_windows;

void fake_cursor(plat_window* w, int32_t* x, int32_t* y)
{
    cursor_windows.push_back(w);
    *x = cursor_x;
    *y = cursor_y;
}

struct FrameworkTest : ::testing::Test {
    counting_scene scene;
    kit3d_demo demo;
    plat_window* saved_handle = nullptr;
    void (*saved_cursor)(plat_window*, int32_t*, int32_t*) = nullptr;

    void SetUp() override
    {
        saved_handle = gl_window_handle;
        saved_cursor = kit3d_cursor_read;
        kit3d_cursor_read = fake_cursor;
        cursor_windows.clear();
        cursor_x = cursor_y = 0;
    }
    void TearDown() override
    {
        kit3d_cursor_read = saved_cursor;
        gl_window_handle = saved_handle;
        // The process-wide framework may still point at scene and demo, which are destroyed with
        // the fixture.
        kit3d_detach();
    }
    // f attached to the scene and demo on this thread.
    void attach(kit3d_framework& f)
    {
        // Setting the fields directly bypasses kit3d_attach and its frame size check. The owner
        // must be the stepping thread.
        f.scene = &scene;
        f.target = &demo;
        f.owner = std::this_thread::get_id();
    }
};

}  // namespace

TEST_F(FrameworkTest, CursorBecomesTheMouseValues)
{
    // The cursor is scaled as if the window were 800 x 600: x * 7 / 400 and (y - 300) * 7 / 300.
    // So (800, 600) gives (14, 7), and (-40, -30) gives about (-0.7, -7.7) with no clamping. The
    // last row is computed in float and then widened, to match exactly.
    struct {
        int32_t x, y;
        double mouse_x, mouse_y;
    } cases[] = {
        {400, 300, 7.0, 0.0},
        {0, 0, 0.0, -7.0},
        {800, 600, 14.0, 7.0},
        {-40, -30, (double)(-40.0f * 7.0f / 400.0f), (double)(-330.0f * 7.0f / 300.0f)},
    };
    kit3d_framework f;
    attach(f);
    for (const auto& c : cases) {
        cursor_x = c.x;
        cursor_y = c.y;
        f.step_frame(1, 0, 0, 0, 0, 0);
        EXPECT_EQ(f.input.mouse_x, c.mouse_x) << c.x;
        EXPECT_EQ(f.input.mouse_y, c.mouse_y) << c.y;
        EXPECT_EQ(f.input.cursor_x, (float)c.x);
        EXPECT_EQ(f.input.cursor_y, (float)c.y);
        EXPECT_EQ(scene.input, &f.input);
    }
    EXPECT_LT(f.input.mouse_x, 0.0);
    EXPECT_LT(f.input.mouse_y, -7.0);
    EXPECT_EQ(scene.draws, 4);
    EXPECT_EQ(f.frame_count, 4);
}

TEST_F(FrameworkTest, DrawsWithTheSixValuesAndCountsTheStartUpTime)
{
    kit3d_framework f;
    // Read after f is constructed, so f's start-up time covers the whole wait of at least 30 ms.
    uint64_t start = plat_time_us();
    while (plat_time_us() - start < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    attach(f);
    f.step_frame(9, 1.5f, 2.5f, 0.1f, 0.2f, 0.3f);
    EXPECT_GE(f.elapsed, 0.03f);
    EXPECT_EQ(scene.last_scene, 9);
    const float want[5] = {1.5f, 2.5f, 0.1f, 0.2f, 0.3f};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(scene.last_values[i], want[i]);
    float first = f.elapsed;
    f.step_frame(9, 0, 0, 0, 0, 0);
    EXPECT_GE(f.elapsed, first);
    EXPECT_LT(f.elapsed - first, 1.0f);
}

TEST_F(FrameworkTest, EscapeSkipsTheWholeStep)
{
    kit3d_framework f;
    attach(f);
    // 27 is Escape. While it is set, a step returns without counting, timing or drawing; clearing
    // it lets the next step run normally.
    f.input.keys[27] = 1;
    f.step_frame(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(f.frame_count, 0);
    EXPECT_EQ(scene.draws, 0);
    EXPECT_EQ(f.elapsed, 0.0f);
    f.input.keys[27] = 0;
    f.step_frame(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(f.frame_count, 1);
    EXPECT_EQ(scene.draws, 1);
}

TEST_F(FrameworkTest, WindowTakenOnce)
{
    kit3d_framework f;
    attach(f);
    // Made-up handles; fake_cursor stores the pointer without dereferencing it.
    plat_window* a = reinterpret_cast<plat_window*>(0x100);
    plat_window* b = reinterpret_cast<plat_window*>(0x200);
    gl_window_handle = a;
    f.step_frame(1, 0, 0, 0, 0, 0);
    gl_window_handle = b;
    f.step_frame(1, 0, 0, 0, 0, 0);
    // The first step keeps the handle it finds, so the later change to b is ignored.
    EXPECT_EQ(f.window, a);
    EXPECT_EQ(cursor_windows, (std::vector<plat_window*>{a, a}));
}

TEST_F(FrameworkTest, UnattachedOnlyCountsAndTimes)
{
    kit3d_framework f;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    f.step_frame(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(f.frame_count, 1);
    EXPECT_GE(f.elapsed, 0.002f);
    EXPECT_TRUE(cursor_windows.empty());
    EXPECT_EQ(f.frame_pixels(), nullptr);
    // The process-wide framework through the host's calls, no GL anywhere.
    kit3d_detach();
    // The shared framework keeps its count between tests, so only the increase is checked.
    int32_t before = framework.frame_count;
    kit3d_run_frame(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(framework.frame_count, before + 1);
    EXPECT_EQ(kit3d_frame_pixels(), nullptr);
}

TEST_F(FrameworkTest, PixelsOnlyAfterAnEndedFrameOnTheAttachedThread)
{
    demo.width = KIT3D_FRAME_W;
    demo.height = KIT3D_FRAME_H;
    // Buffer, size and frames_ended are filled in by hand in place of a real GL frame.
    demo.pixels[0] = new uint8_t[(size_t)KIT3D_FRAME_W * KIT3D_FRAME_H * 4]();
    EXPECT_TRUE(kit3d_attach(&scene, &demo));
    EXPECT_EQ(kit3d_frame_pixels(), nullptr);  // no frame ended yet
    demo.frames_ended = 1;
    EXPECT_EQ(kit3d_frame_pixels(), demo.pixels[0]);
    EXPECT_EQ(kit3d_frame_pixels(), demo.pixels[0]);

    int32_t before = framework.frame_count;
    // Starts non-null, so the null seen after the join must come from the other thread's call.
    uint8_t* elsewhere = reinterpret_cast<uint8_t*>(1);
    std::thread other([&] {
        kit3d_run_frame(1, 0, 0, 0, 0, 0);
        elsewhere = kit3d_frame_pixels();
    });
    other.join();
    EXPECT_EQ(elsewhere, nullptr);
    // A frame from the wrong thread is not even counted, whereas an unattached one is.
    EXPECT_EQ(framework.frame_count, before);
    EXPECT_EQ(scene.draws, 0);

    kit3d_run_frame(4, 0, 0, 0, 0, 0);
    EXPECT_EQ(scene.draws, 1);
    EXPECT_EQ(scene.last_scene, 4);
    kit3d_detach();
    EXPECT_EQ(kit3d_frame_pixels(), nullptr);
}

// The host copies KIT3D_FRAME_W x KIT3D_FRAME_H pixels: a demo of another
// size is refused with a line and hands out nothing; one that changes size
// after the attach stops handing out its pixels.
TEST_F(FrameworkTest, DemoOfAnotherSizeIsRefused)
{
    demo.pixels[0] = new uint8_t[(size_t)KIT3D_FRAME_W * KIT3D_FRAME_H * 4]();
    // With a buffer and an ended frame in place, the size is the only reason left for a refusal.
    demo.frames_ended = 1;
    // Includes sizes one row short and one column over, since width and height must both match
    // exactly.
    const int32_t sizes[][2] = {{640, 480}, {KIT3D_FRAME_W, KIT3D_FRAME_H - 1}, {KIT3D_FRAME_W + 1, KIT3D_FRAME_H}, {0, 0}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
        demo.width = s[0];
        demo.height = s[1];
        StdoutCapture out;
        EXPECT_FALSE(kit3d_attach(&scene, &demo));
        EXPECT_EQ(out.lines(), std::vector<std::string>{"kit3d_attach: refused, the demo's frame is " +
                                                        std::to_string(s[0]) + " x " + std::to_string(s[1]) +
                                                        ", not 1280 x 720."});
        EXPECT_EQ(kit3d_frame_pixels(), nullptr);
        EXPECT_EQ(framework.target, nullptr);
    }
    demo.width = KIT3D_FRAME_W;
    demo.height = KIT3D_FRAME_H;
    EXPECT_TRUE(kit3d_attach(&scene, &demo));
    EXPECT_EQ(kit3d_frame_pixels(), demo.pixels[0]);
    // The size is checked again whenever pixels are requested, not just at the attach.
    demo.width = 640;
    EXPECT_EQ(kit3d_frame_pixels(), nullptr);
    kit3d_detach();
}

TEST(PlatWindowCursor, NoWindowGivesTheOrigin)
{
    // Non-zero at the start, so the zeros show that the outputs are written even though the call
    // returns -1.
    int32_t x = 5, y = 6;
    EXPECT_EQ(plat_window_cursor(nullptr, &x, &y), -1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    kit3d_cursor_read(nullptr, &x, &y);  // the framework's own reader
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}
