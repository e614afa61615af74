// The resize, median, sort and block swap kernels keep nothing between
// calls: four channels running them at once get what each gets alone
// (checked under ThreadSanitizer in the test pass).
#include <thread>

#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_block_swap.h"
#include "posteffects/kernels/pfx_k_median.h"
#include "posteffects/kernels/pfx_k_resize.h"
#include "posteffects/kernels/pfx_k_sort.h"

namespace {

typedef KernelTest KernelThreads;

// One channel's frame through the four kernels.
kframe work(const kframe& in, int c)
{
    kframe a = in, b = in, list(in.size());
    pfx_k_zoom_resize(b.data(), a.data(), 20 + 7 * c);
    pfx_k_median(a.data(), b.data(), 1 + 5 * c, c & 1);
    pfx_k_block_swap(b.data(), a.data(), list.data(), c % 3, 16 + c, 0, 200, c % 3, 23 + c);
    pfx_k_pixel_sort(b.data(), (uint8_t)c);
    return b;
}

TEST_F(KernelThreads, FourChannelsAtOnce)
{
    size(160, 120);
    kframe in[4], alone[4], together[4];
    for (int c = 0; c < 4; c++) {
        in[c] = random();
        alone[c] = work(in[c], c);
    }
    std::thread t[4];
    for (int c = 0; c < 4; c++)
        t[c] = std::thread([&, c] { together[c] = work(in[c], c); });
    for (auto& th : t)
        th.join();
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(together[c], alone[c]) << c;
}

}  // namespace
