#pragma once

// A fresh pedal drive in a temporary folder for each test, with the failure
// reports' error box recorded instead of shown, and the main window on it.

#include "app/u_form_keypress.h"
#include "config/u_const.h"
#include "config/u_log_files.h"

#include "file_contents.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TTestDrive {
public:
    TTestDrive() {
        Root = Dir.path() + u'/';
        QDir().mkpath(Root + QStringLiteral("active"));
        InitLocations(Root + QStringLiteral("Quillex.app/Contents/MacOS/quillex"), {});
        SetErrorBoxHandler([this](const QString& message) { ErrorBoxes.append(message); });
    }
    ~TTestDrive() { SetErrorBoxHandler({}); }

    QString PedalsPath() const { return Locations().PedalsFilePath; }

    void WritePedals(const QByteArray& content) const { WriteAll(PedalsPath(), content); }
    QByteArray ReadPedals() const { return ReadAll(PedalsPath()); }
    QStringList Reports() const {
        return QDir(Root + QStringLiteral("Logs")).entryList(QDir::Files);
    }

    // The main window, shown and then opening this drive's configuration.
    std::unique_ptr<TFormKeyPress> OpenWindow() const {
        auto window = std::make_unique<TFormKeyPress>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        window->LoadConfiguration(PedalsPath());
        return window;
    }

    QTemporaryDir Dir;
    QString Root;
    QStringList ErrorBoxes;
};
