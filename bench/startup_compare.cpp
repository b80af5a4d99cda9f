// Start-up against a bare Qt window: runs this program again and again as a
// bare QMainWindow with a label and as the Quillex main window on a sample
// pedal drive, each in a fresh process up to an idle window, and reports the
// medians of CPU time and peak memory and their ratios. Uses the platform of
// QT_QPA_PLATFORM (offscreen when unset; run it under Xvfb for X11). The bare
// window has the size of the main window.
#include "app/u_form_keypress.h"
#include "config/u_const.h"
#include "config/u_log_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "peak_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMiB() {
    return double(PeakResidentBytes()) / (1024 * 1024);
}

// Shows the window, lets every pending event run, and reports once idle.
int RunChild(int argc, char** argv, bool quillex, const QString& drive) {
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    if (quillex) {
        InitLocations(drive + QStringLiteral("/Quillex.app/Contents/MacOS/quillex"), {});
        auto* pedals = new TFormKeyPress;
        window.reset(pedals);
        pedals->show();
        pedals->LoadConfiguration(Locations().PedalsFilePath);
    } else {
        auto* bare = new QMainWindow;
        bare->setCentralWidget(new QLabel(QStringLiteral("Hello"), bare));
        // The same size: the window's own pixels are not what is compared.
        bare->resize(WindowSizeForScreen(bare->screen()->availableGeometry().size()));
        window.reset(bare);
        bare->show();
    }
    QTimer::singleShot(0, [] {
        QTimer::singleShot(200, [] {
            std::printf("%.4f %.2f\n", CpuSeconds(), PeakMiB());
            QCoreApplication::quit();
        });
    });
    return QApplication::exec();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 2 && std::strcmp(argv[1], "--bare") == 0)
        return RunChild(argc, argv, false, {});
    if (argc >= 3 && std::strcmp(argv[1], "--quillex") == 0)
        return RunChild(argc, argv, true, QString::fromLocal8Bit(argv[2]));

    QCoreApplication application(argc, argv);
    QTemporaryDir drive;
    QDir(drive.path()).mkpath(QStringLiteral("active"));
    QFile pedals(drive.filePath(QStringLiteral("active/pedals.txt")));
    if (!pedals.open(QIODevice::WriteOnly))
        return 1;
    pedals.write("[lpedal]>[escape]\n{mpedal}>{-win}{c}{+win}\n{rpedal}>{lmouse}{d125}{lmouse}\n"
                 "[jack1]>[a]\n[jack2]>\n[jack3]>\n[jack4]>\n");
    pedals.close();

    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 9;
    std::vector<double> cpu[2];
    std::vector<double> memory[2];
    for (int run = 0; run < runs; ++run) {
        for (int which = 0; which < 2; ++which) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        which == 0 ? QStringList{QStringLiteral("--bare")}
                                   : QStringList{QStringLiteral("--quillex"), drive.path()});
            child.waitForFinished(-1);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() != 2)
                return 1;
            cpu[which].push_back(figures[0].toDouble());
            memory[which].push_back(figures[1].toDouble());
        }
    }
    const double bareCpu = Median(cpu[0]), quillexCpu = Median(cpu[1]);
    const double bareMemory = Median(memory[0]), quillexMemory = Median(memory[1]);
    std::printf("%d runs each, medians, platform %s\n", runs,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("CPU to idle:  bare %.0f ms, Quillex %.0f ms, ratio %.2f\n", bareCpu * 1000,
                quillexCpu * 1000, quillexCpu / bareCpu);
    std::printf("Peak memory:  bare %.1f MiB, Quillex %.1f MiB, ratio %.2f\n", bareMemory,
                quillexMemory, quillexMemory / bareMemory);
    return 0;
}
