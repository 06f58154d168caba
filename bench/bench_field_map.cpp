// The field map of 5,000 plots: one repaint of the map (goal: under 16 ms, a
// frame at 60 Hz), and the whole road after a register: the model read again,
// the cells set, the map repainted (goal: well under the 100 ms a register may
// take to show). Against 500 plots, so the ratio shows how it grows.
#include "ColumnMapping.h"
#include "FieldMapView.h"
#include "FieldMapWindow.h"
#include "LineList.h"
#include "RegisterMemory.h"
#include "Registers.h"
#include "TrialLayout.h"
#include "TrialPlots.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const QSize mapSize(800, 640);

int columnsFor(int plots) { return int(std::ceil(std::sqrt(plots * 1.25))); }

QString code(int plot) { return QStringLiteral("BENCH_PLOT_%1").arg(plot, 5, 10, QLatin1Char('0')); }

void BM_Repaint(benchmark::State &state)
{
    const auto plots = int(state.range(0));
    const int columns = columnsFor(plots);
    QList<FieldMapView::Cell> cells;
    for (int i = 0; i < plots; ++i) {
        // Two plots in three weighed, a few marked and outlined.
        const QColor fill = i % 3 ? QColor::fromHsv(i % 360, 200, 200) : QColor();
        cells << FieldMapView::Cell{i / columns + 1, i % columns + 1, fill, {}, i == plots / 2, i % 97 == 0};
    }
    FieldMapView view;
    view.resize(mapSize);
    view.setCells(cells);
    QImage image(mapSize, QImage::Format_RGB32);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_Repaint)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_AfterRegister(benchmark::State &state)
{
    const auto plots = int(state.range(0));
    const int columns = columnsFor(plots);
    QByteArray csv = "plot_name,plot_number,row_number,col_number\r\n";
    QStringList lines{RegisterMemory::lastUpdateLine(u" at "), RegisterMemory::bannerLine()};
    for (int i = 0; i < plots; ++i) {
        csv += QStringLiteral("%1,%2,%3,%4\r\n").arg(code(i)).arg(i + 1).arg(i / columns + 1).arg(i % columns + 1).toUtf8();
        if (i % 3)
            lines << RegisterMemory::registerLine(code(i), QStringLiteral("%1.50").arg(i % 40 + 10));
    }
    QTemporaryDir dir;
    LineList::save(dir.filePath(QStringLiteral("memoria.txt")), lines);
    Registers registers(dir.path());
    registers.start();
    TrialLayout layout = LayoutReader::fromBytes(csv, QStringLiteral("bench.csv"));
    const TrialPlots trial(QStringLiteral("bench.csv"), std::move(layout),
                           ColumnMapping::guessed({"plot_name", "plot_number", "row_number", "col_number"}));
    tarvel::FieldMapWindow window(trial, registers, QStringLiteral("kg"), nullptr);
    auto *view = window.findChild<FieldMapView *>(QStringLiteral("Map"));
    view->resize(mapSize);
    QImage image(mapSize, QImage::Format_RGB32);
    for (auto _ : state) {
        window.model().refresh();
        view->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_AfterRegister)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
