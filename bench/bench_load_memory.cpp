// Peak memory of loading a configuration: files of 1, 10 and 50 MB, made of
// short lines (the worst case per line: empty ones) or of one long macro line.
// Each load runs in a fresh process of this program, so that one measurement
// does not inherit another's peak; "x_file" is the memory the load added
// (peak resident size after it, less before it) over the file's size.
#include "config/u_file_service.h"
#include "config/u_log_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "peak_memory.h"
#include "temporary_drive.h"

#include <cstdio>
#include <cstring>

namespace {

QByteArray Content(qsizetype megabytes, bool oneLongLine) {
    const qsizetype size = megabytes * 1024 * 1024;
    if (!oneLongLine)
        return QByteArray(size, '\n');
    QByteArray line = "{lpedal}>";
    line.reserve(size);
    while (line.size() + 4 < size)
        line += "{a}";
    line.append('\n');
    return line;
}

// The child: loads the file and prints the peak before and after.
int LoadAndReport(const QString& path) {
    SetErrorBoxHandler({});
    const qint64 before = PeakResidentBytes();
    TFileService service;
    QString error;
    service.LoadFile(path, error);
    const qint64 after = PeakResidentBytes();
    std::printf("%lld %lld %d\n", static_cast<long long>(before), static_cast<long long>(after),
                error.isEmpty() ? 1 : 0);
    return 0;
}

void BM_LoadPeakMemory(benchmark::State& state) {
    const bool oneLongLine = state.range(1) != 0;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pedals.txt"));
    const QByteArray content = Content(state.range(0), oneLongLine);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            state.SkipWithError("cannot write the sample");
            return;
        }
    }
    double added = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), path});
        child.waitForFinished(-1);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 3 || figures[2] != "1" || figures[0].toLongLong() == 0) {
            state.SkipWithError("the load failed or this system does not report memory");
            return;
        }
        added = double(figures[1].toLongLong() - figures[0].toLongLong());
    }
    state.counters["added_MB"] = added / (1024 * 1024);
    state.counters["x_file"] = added / double(content.size());
    state.SetLabel(oneLongLine ? "one long line" : "empty lines");
}

} // namespace

BENCHMARK(BM_LoadPeakMemory)
    ->ArgsProduct({{1, 10, 50}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const TTemporaryDrive drive;
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return LoadAndReport(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
