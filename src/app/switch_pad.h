#pragma once

#include "session/u_key_route.h"
#include "session/u_switch_test.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class QInputEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;
class TConfiguration;
class TKeyService;

// "Test the switch": a window that takes every key, key release and click
// that arrives in it, shows each press of the switch as a line in the boxes'
// notation, and says which input sent it. Nothing typed here reaches the main
// window or the configuration. Escape closes it only when pressed twice, as
// one Escape may be what a pedal sends.
class TSwitchPad : public QDialog {
    Q_OBJECT
public:
    TSwitchPad(const TKeyService& keys, const TConfiguration& document, QWidget* parent);
    ~TSwitchPad() override;

    // Shown in front with the keys, fresh when it was closed.
    void Open();
    // The lines shown again, as the keys are shown now (by another layout).
    void ShowLinesAgain();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Takes a key or a click of the switch; true when it was one.
    bool Take(QEvent* event);
    quint64 EventTime(const QInputEvent& event);
    void Show(TSwitchTest::TChange change);
    void NewTester();
    void ShowLines();
    QString LineHtml(const TSwitchLine& line, const TInputLists& inputs) const;
    // -1 for a key that reads the line before, 1 the one after, else 0.
    static int ReadingStep(const QKeyEvent& key);
    void ReadLine(int step);
    // The inputs as the window holds them now.
    TInputLists InputLists() const;

    const TKeyService& Keys;
    const TConfiguration& Document;
    std::unique_ptr<TSwitchTest> Tester;
    std::unique_ptr<TKeyRoute> Route; // the editor's way from key events to keys, to Tester
    QElapsedTimer Clock;              // for events the platform gives no time
    quint64 MadeUpTime = 0;
    quint64 LinesTold = 0;                 // the number of the last line said
    TSpokenNotes NotesTold;                // the notes said once a test
    quint64 Reading = 0;                   // the line read last, by its number
    quint64 ShownFirst = 0, ShownLast = 0; // the lines in the box, by number
    bool ShownLastClosed = false;          // the last shown whole: it stays as it is
    QLabel* lblPadStatus = nullptr;
    QTextEdit* memoPadLines = nullptr;
    QPushButton* bPadClose = nullptr;
    QTimer* tmrPadIdle = nullptr;
    QTimer* tmrPadHoldEnd = nullptr;
    QTimer* tmrPadDraw = nullptr;
    QElapsedTimer Drawn; // since the lines were last drawn
};
