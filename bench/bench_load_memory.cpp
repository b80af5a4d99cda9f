// Loading a configuration as the window does (the file read, the inputs'
// key lists made, the check run), at 1, 10, 60 and 100 MB: bytes a second
// and peak memory. Files of empty lines (the worst case per line), of input
// lines, of mixed lines (notes, blank lines, single actions with CR LF,
// macros short and long, unknown tags) and of one long macro line. 60 MB is
// near the most a configuration may hold (64 MiB); a 100 MB file is refused
// unread, which the figures show costs nothing. Each load runs in a fresh
// process of this program, so that one measurement does not inherit
// another's peak: "peak_MB" is the process's peak resident size, "added_MB"
// what the load added to it, "x_file" that over the file's size.
#include "config/u_configuration.h"
#include "config/u_log_files.h"
#include "keys/u_key_service.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "peak_memory.h"
#include "temporary_drive.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace {

enum class TContent { EmptyLines, InputLines, Mixed, OneLongLine };

const char* const InputNames[] = {"lpedal", "mpedal", "rpedal", "jack1", "jack2", "jack3", "jack4"};

// A line of mixed content, of a kind picked at random.
QByteArray MixedLine(std::mt19937& random) {
    static const char* const keys[] = {"a",      "b",      "return", "space",   "f5",
                                       "-shift", "+shift", "lmouse", "delay125"};
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    const QByteArray input = InputNames[pick(7)];
    const int kind = pick(1000);
    if (kind < 300)
        return "# a note about the pedal, kept as it is\n";
    if (kind < 400)
        return "\n";
    if (kind < 600)
        return '[' + input + "]>[" + keys[pick(5)] + "]\r\n";
    QByteArray line = '{' + input + "}>";
    if (kind < 850) {
        for (int i = pick(40); i >= 0; --i)
            line += QByteArray("{") + keys[pick(9)] + '}';
    } else if (kind < 995) {
        return "[unknown] something else\n";
    } else {
        for (int i = 100 + pick(4000); i > 0; --i)
            line += "{a}{b}{-shift}{c}{+shift}";
    }
    return line + '\n';
}

QByteArray Content(qsizetype megabytes, TContent kind) {
    const qsizetype size = megabytes * 1000 * 1000;
    QByteArray content;
    content.reserve(size + 200000);
    switch (kind) {
    case TContent::EmptyLines: return QByteArray(size, '\n');
    case TContent::InputLines:
        for (int i = 0; content.size() < size; i = (i + 1) % 7)
            content += QByteArray("{") + InputNames[i] + "}>{a}\n";
        return content;
    case TContent::Mixed: {
        std::mt19937 random(35);
        while (content.size() < size)
            content += MixedLine(random);
        return content;
    }
    case TContent::OneLongLine:
        content = "{lpedal}>";
        while (content.size() + 4 < size)
            content += "{a}";
        return content + '\n';
    }
    return content;
}

// The child: loads the file and prints the peak before and after, the time
// taken and whether it loaded.
int LoadAndReport(const QString& path) {
    SetErrorBoxHandler({});
    SetReportsEnabled(false);
    const TKeyService keys;
    TConfiguration document(keys);
    const qint64 before = PeakResidentBytes();
    QElapsedTimer timer;
    timer.start();
    QString error;
    const bool loaded = document.Load(path, error) == TConfiguration::TLoad::Loaded;
    const qsizetype findings = loaded ? document.Check().size() : 0;
    const qint64 nanoseconds = timer.nsecsElapsed();
    const qint64 after = PeakResidentBytes();
    std::printf("%lld %lld %lld %d %lld\n", static_cast<long long>(before),
                static_cast<long long>(after), static_cast<long long>(nanoseconds), loaded ? 1 : 0,
                static_cast<long long>(findings));
    return 0;
}

void BM_Load(benchmark::State& state) {
    const auto kind = static_cast<TContent>(state.range(1));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pedals.txt"));
    const QByteArray content = Content(state.range(0), kind);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            state.SkipWithError("cannot write the sample");
            return;
        }
        // A file written a moment ago is held a while before it is read, in
        // case its writer is not done: not what is measured here.
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                         QFileDevice::FileModificationTime);
    }
    double peak = 0;
    double added = 0;
    bool loaded = false;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load"), path});
        child.waitForFinished(-1);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 5 || figures[0].toLongLong() == 0) {
            state.SkipWithError("the load did not run or this system does not report memory");
            return;
        }
        state.SetIterationTime(double(figures[2].toLongLong()) / 1e9);
        peak = double(figures[1].toLongLong());
        added = double(figures[1].toLongLong() - figures[0].toLongLong());
        loaded = figures[3] == "1";
    }
    state.SetBytesProcessed(state.iterations() * content.size());
    state.counters["peak_MB"] = peak / (1000 * 1000);
    state.counters["added_MB"] = added / (1000 * 1000);
    state.counters["x_file"] = added / double(content.size());
    static const char* const labels[] = {"empty lines", "input lines", "mixed lines",
                                         "one long line"};
    state.SetLabel(std::string(labels[state.range(1)]) + (loaded ? "" : ", refused"));
}

} // namespace

BENCHMARK(BM_Load)
    ->ArgNames({"MB", "content"})
    ->ArgsProduct({{1, 10, 60, 100}, {0, 1, 2, 3}})
    ->Iterations(1)
    ->UseManualTime()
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
