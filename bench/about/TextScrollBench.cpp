// One tick of the about box's rolling credits: the scroll moves and the frame is composed, as the
// timer does 18 times a second. Run on the offscreen platform: bench_text_scroll.
#include "utl/about/WTextScrollCtrl.h"
#include "utl/dialog/ControlId.h"

#include <QApplication>
#include <QFrame>

#include <benchmark/benchmark.h>

namespace {

constexpr int FrameId = 1001;
constexpr int PictureId = 165;

// About 1.6 MB of credits: names in paragraphs of a few lines, like a long list of contributors.
QString Credits(qsizetype bytes)
{
    QString text;
    for (int i = 0; text.size() < bytes; ++i)
        text += QStringLiteral("Contributor number %1 who helped with the family-tree database\n").arg(i);
    return text;
}

void TickAndCompose(benchmark::State &state)
{
    QWidget window;
    auto *frame = new QFrame(&window);
    frame->setGeometry(10, 10, 500, 300);
    UtlSetControlId(frame, FrameId);
    WTextScrollCtrl control;
    control.Setup(&window, FrameId, Credits(state.range(0)), 0, Qt::black, nullptr, true, PictureId, 3, true);
    for (auto _ : state) {
        control.Tick();
        benchmark::DoNotOptimize(control.ComposeFrame().constBits());
    }
    state.SetLabel(QString::number(control.Scroll().TextHeight()).toStdString() + " px of text");
}
BENCHMARK(TickAndCompose)->Arg(2 * 1024)->Arg(1600 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
