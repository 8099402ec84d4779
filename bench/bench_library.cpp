// Building the library tree over a library of 2,000 items in 200 folders (200 folders under the
// root, 10 items in each), every one of them loaded by the two-level build. One item in ten is a custom presentation with a lifetime, so the lifetime filter reads
// 200 heads per build. Reports the model alone and the model with the tree widget.
#include "document/kvp_file.h"
#include "library/librarytree.h"
#include "library/librarytreewidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray customPresentation() {
    tv::PresentationHeader h;
    h.startDate = QStringLiteral("01012020");
    h.endDate = QStringLiteral("31122099");
    tv::RecordBlock block;
    block.header = tv::storedHeader(h);
    block.slides.resize(1);
    block.groups.resize(1);
    return tv::writeRecordBlock(block) + QByteArray(4096, 'P');
}

const QString& libraryRoot() {
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString r = dir.path() + QStringLiteral("/Library");
        const QByteArray kvp = customPresentation();
        const char* kinds[] = {".ppt", ".doc", ".xls", ".kv3", ".kv4", ".ppt", ".ppt", ".doc", ".ppt", ".kvp"};
        int items = 0;
        for (int a = 0; a < 200; ++a) {
            const QString folder = QStringLiteral("%1/Deck set %2").arg(r).arg(a);
            QDir().mkpath(folder);
            for (int i = 0; i < 10; ++i) {
                QFile f(QStringLiteral("%1/Item %2%3").arg(folder).arg(i).arg(QLatin1String(kinds[i])));
                if (!f.open(QIODevice::WriteOnly)) std::abort();
                f.write(i == 9 ? kvp : QByteArray(4096, 'x'));
                ++items;
            }
            // A companion beside each Word document, never listed.
            QFile companion(QStringLiteral("%1/Item 1.ppw").arg(folder));
            if (!companion.open(QIODevice::WriteOnly)) std::abort();
        }
        std::printf("library: %d items in 200 folders under %s\n", items, qPrintable(r));
        return r;
    }();
    return root;
}

void BM_BuildModel(benchmark::State& state) {
    const QString root = libraryRoot();
    tv::LibraryTreeModel model;
    for (auto _ : state) {
        model.build(root);
        benchmark::DoNotOptimize(model.size());
    }
    state.counters["nodes"] = model.size();
}
BENCHMARK(BM_BuildModel)->Unit(benchmark::kMillisecond);

void BM_BuildTreeWidget(benchmark::State& state) {
    const QString root = libraryRoot();
    tv::LibraryTreeWidget tree;
    tree.resize(300, 800);
    tree.show();
    for (auto _ : state) {
        tree.buildTree(root);
        QApplication::processEvents();  // let the view lay itself out and paint
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
    state.counters["nodes"] = tree.libraryModel().size();
}
BENCHMARK(BM_BuildTreeWidget)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.fonts.warning=false");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
