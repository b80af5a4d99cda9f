#pragma once

// Stands in for the system's browser and document viewer: remembers what the
// program asked to open.

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit TUrlCatcher(const QString& scheme) : Scheme(scheme) {
        QDesktopServices::setUrlHandler(Scheme, this, "Open");
    }
    ~TUrlCatcher() override { QDesktopServices::unsetUrlHandler(Scheme); }

    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened.append(url); }

private:
    QString Scheme;
};
