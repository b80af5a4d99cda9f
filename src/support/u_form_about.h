#pragma once

#include <QDialog>

#include <array>
#include <optional>

class QLabel;
class QPushButton;

// The application's title and version, the foot switch's firmware version read
// from the drive, and the maker's contacts.
class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblFirmware;
    QLabel* Label3;
    QLabel* lblWebsite;
    QLabel* Label4;
    QLabel* lblVersion1;
    QLabel* lblVersion2;
    QPushButton* bOk;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void bOkClick();
    void lblWebsiteClick();
};

using TVersionNumbers = std::array<int, 4>;

// "1.2.0.0", or "No build information available" without version numbers.
QString VersionText(const std::optional<TVersionNumbers>& version);

// The version this program was built with.
std::optional<TVersionNumbers> ApplicationVersion();

// The firmware version from the drive's version file: its second line from
// the first digit on (or all of it without a digit); none when the file is
// missing or has fewer than two lines.
std::optional<QString> FirmwareVersion(const QString& versionFilePath);

// The address to open for the web-site text: "http://" goes in front unless
// the text already starts with "http".
QString WebsiteAddress(const QString& text);
