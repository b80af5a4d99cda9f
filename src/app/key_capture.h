#pragma once

#include <QObject>
#include <QtGlobal>

class QMenu;
class QWidget;
class TEditSession;

// Takes the keys of one window to the edit session while an input is edited:
// watches the window and every control on it, and a popup menu of it while it
// is open, so that a modifier pressed or released there is still seen. Keys
// typed into other windows (dialogs) never reach it. While editing, the
// window's shortcuts get only the editing commands' chords; every other key
// is the macro's. The chord that types the next key as it is lets any chord,
// its own included, into the macro.
class TKeyCapture : public QObject {
    Q_OBJECT
public:
    TKeyCapture(TEditSession& session, QWidget* window);

    // A popup whose modifier keys the edit must see while it is open; its
    // other keys (arrows, Return) stay its own.
    void WatchPopup(QMenu* menu);
    // Off while a dialog of the window takes the keys.
    void SetEnabled(bool enabled) { Enabled = enabled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEditSession& Session;
    QWidget* Window;
    bool Enabled = true;
    bool TypeNextKey = false; // the next key goes into the macro, command or not
    quint16 ReleasedCode = 0; // the last key up, and when
    quint64 ReleasedTime = 0;
};
