// Loading and saving a large configuration: long macro lines between many note
// lines, at two sizes ten times apart, so that any growth per line shows. Both
// sizes are larger than the processor's caches, so that they compare like with
// like.
#include "config/u_file_service.h"
#include "config/u_log_files.h"

#include "temporary_drive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QByteArray LargeConfiguration(qsizetype megabytes) {
    const QByteArray tags[] = {"{lpedal}>", "{mpedal}>", "[rpedal]>", "{jack1}>",
                               "{jack2}>",  "{jack3}>",  "{jack4}>"};
    QByteArray macro;
    while (macro.size() < 16 * 1024)
        macro += "{-shift}{h}{+shift}{e}{l}{l}{o}{space}{-win}{c}{+win}{d125}{lmouse}";
    const QByteArray note = "# A note the device keeps: which pedal does what, and why it was "
                            "set up this way.";
    QByteArray content;
    content.reserve(megabytes * 1024 * 1024 + macro.size() * 2);
    for (int block = 0; content.size() < megabytes * 1024 * 1024; ++block) {
        content += tags[block % 7] + macro + '\n';
        for (int i = 0; i < 200; ++i)
            content += note + '\n';
    }
    return content;
}

QString BenchFolder() {
    // A memory file system, when there is one, measures the code, not the disk.
    return QDir(QStringLiteral("/dev/shm")).exists()
               ? QStringLiteral("/dev/shm/quillex-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/quillex-XXXXXX");
}

// A configuration of the given size in a fresh folder, removed afterwards.
struct TSample {
    explicit TSample(benchmark::State& state)
        : Folder(BenchFolder()), Path(Folder.filePath(QStringLiteral("pedals.txt"))),
          Content(LargeConfiguration(state.range(0))) {
        QFile file(Path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Content) != Content.size())
            state.SkipWithError("cannot write the sample");
    }
    QTemporaryDir Folder;
    QString Path;
    QByteArray Content;
};

void BM_LoadFile(benchmark::State& state) {
    const TSample sample(state);
    for (auto _ : state) {
        TFileService service;
        QString error;
        service.LoadFile(sample.Path, error);
        benchmark::DoNotOptimize(service.Lines().Bytes().size());
        if (!error.isEmpty())
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * sample.Content.size());
}

void BM_SaveFile(benchmark::State& state) {
    const TSample sample(state);
    TFileService service;
    QString error;
    service.LoadFile(sample.Path, error);
    if (!error.isEmpty())
        state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!service.SaveFile(error))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * sample.Content.size());
}

} // namespace

// 60 MB stays under the 64 MiB a configuration may hold.
BENCHMARK(BM_LoadFile)->Arg(6)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveFile)->Arg(6)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();
int main(int argc, char** argv) {
    // By default glibc hands the memory of a freed configuration back to the
    // kernel, and the next load pays to fault tens of megabytes in again (on a
    // virtual machine that costs more than the load itself). Keeping it measures
    // the loader, as a program that loads once and keeps what it read would see.
    // Run with QUILLEX_BENCH_DEFAULT_MALLOC=1 to see the other figure.
#if defined(__GLIBC__)
    if (qEnvironmentVariableIsEmpty("QUILLEX_BENCH_DEFAULT_MALLOC")) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
#endif
    const TTemporaryDrive drive;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
