#include "Mathematik/VectorRegisters.h"
#include "Mathematik/WorkerPool.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace
{
// Paints a small picture as a window or a worker painting bands of one does; Qt leaves the upper
// halves of the vector registers in use where it takes its AVX2 paths. Where it took none, one
// 256-bit instruction leaves them so; called only where the processor has AVX.
void PaintLeavingUpperHalvesInUse()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::red);
        painter.drawEllipse(QRectF(4, 4, 50, 40));
    }
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
#endif
}

// How often the program's work found the upper halves in use where it started.
struct TStarts
{
    std::atomic<int> Total{0};
    std::atomic<int> InUse{0};

    void Look()
    {
        Total.fetch_add(1);
        if (UpperVectorHalvesInUse().value_or(false))
            InUse.fetch_add(1);
    }
};

struct TComputingStart
{
    std::string Name;
    // Starts work that calls AStarts.Look() first, after a paint on the calling thread.
    std::function<void(TStarts& AStarts)> Start;
};

// Where the program's own computing starts after Qt painted: the analyses on the main thread run
// in an event's handler, those on several threads in parts on the worker pool, whose parts may
// paint themselves (bands of a picture) before the next part on their thread.
const TComputingStart CComputingStarts[] = {
    {"an event delivered through the application object",
     [](TStarts& AStarts)
     {
         // As a queued signal reaches a window's slot.
         QObject receiver;
         QMetaObject::invokeMethod(
             &receiver, [&AStarts] { AStarts.Look(); }, Qt::QueuedConnection);
         QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall);
     }},
    {"parts on the worker pool after parts that painted",
     [](TStarts& AStarts)
     {
         TWorkerPool& pool = TWorkerPool::Instance();
         pool.Run(4 * pool.Concurrency(),
                  [&AStarts](std::size_t)
                  {
                      AStarts.Look();
                      PaintLeavingUpperHalvesInUse();
                  });
     }},
    {"the only part of a batch, run by the caller",
     [](TStarts& AStarts) { TWorkerPool::Instance().Run(1, [&AStarts](std::size_t) { AStarts.Look(); }); }},
    {"a range too short to share, run by the caller", [](TStarts& AStarts)
     { TWorkerPool::Instance().RunRanges(10, 100, [&AStarts](std::size_t, std::size_t) { AStarts.Look(); }); }},
};
} // namespace

// A paint leaves the upper halves of the vector registers in use, which makes all later SSE
// arithmetic several times slower on processors with AVX-512; wherever the program's computing
// starts after it, they are clear.
TEST(VectorRegistersTest, ComputingStartsWithTheUpperHalvesClear)
{
    if (!UpperVectorHalvesInUse().has_value())
        GTEST_SKIP() << "This processor does not report whether the upper halves of the vector registers are in "
                        "use (no AVX, or no XGETBV with ECX=1): nothing to check here.";
    for (const TComputingStart& start : CComputingStarts)
    {
        SCOPED_TRACE(start.Name);
        PaintLeavingUpperHalvesInUse();
        ASSERT_EQ(UpperVectorHalvesInUse(), true) << "the paint left them clear: the test shows nothing";
        TStarts starts;
        start.Start(starts);
        EXPECT_GT(starts.Total.load(), 0);
        EXPECT_EQ(starts.InUse.load(), 0) << "of " << starts.Total.load() << " starts";
    }
}
