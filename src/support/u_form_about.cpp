/*
 * Builds the About dialog and works out the texts it shows. The constructor places the controls at
 * fixed pixel positions, then calls FormCreate, which applies the font and fills in the title and
 * both versions. The firmware version is read when a dialog is constructed, so a drive connected
 * later shows up only in a new dialog. A click on the web-site label reaches lblWebsiteClick
 * through the event filter, because a plain label has no click signal.
 */
#include "support/u_form_about.h"

#include "config/u_const.h"
#include "config/u_file_service.h"
#include "quillex_version.h"
#include "support/contrast.h"
#include "support/set_form_font.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr qint64 VersionFileReadLimit = 4096;

// The maker's contacts, as supplied with the product.
const char* const MakerName = "Dorvane Corporation";
const char* const MakerWebsite = "www.dorvane.com";
const char* const MakerPhone1 = "+1 800 555 0142";
const char* const MakerPhone2 = "+1 212 555 0199";

// Sizes the label to its text in the font it has at that moment, so a later change of font or text
// needs another adjustSize().
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLabel* MakeCentredLabel(QWidget* parent, const char* name, QRect geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

QString VersionText(const std::optional<TVersionNumbers>& version) {
    if (!version)
        return QStringLiteral("No build information available");
    return QStringLiteral("%1.%2.%3.%4")
        .arg((*version)[0])
        .arg((*version)[1])
        .arg((*version)[2])
        .arg((*version)[3]);
}

// Decided when the program is compiled: only the major number is tested, so the other three must
// be defined along with it.
std::optional<TVersionNumbers> ApplicationVersion() {
#if defined(QUILLEX_VERSION_MAJOR)
    return TVersionNumbers{QUILLEX_VERSION_MAJOR, QUILLEX_VERSION_MINOR, QUILLEX_VERSION_PATCH,
                           QUILLEX_VERSION_TWEAK};
#else
    return std::nullopt;
#endif
}

std::optional<QString> FirmwareVersion(const QString& versionFilePath) {
    if (!QFileInfo(versionFilePath).isFile())
        return std::nullopt;
    QFile file(versionFilePath);
    // A file that cannot be opened counts the same as a missing one.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The version is on the second line; a huge or endless file is not read
    // past what two such lines can need.
    const QList<QByteArray> lines = SplitLines(file.read(VersionFileReadLimit)).ToList();
    if (lines.size() < 2)
        return std::nullopt;
    const QString line = QString::fromUtf8(lines[1]);
    const auto digit =
        std::find_if(line.begin(), line.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // "Firmware 2.10 beta" gives "2.10 beta": only what stands before the first digit is cut.
    return digit == line.end() ? line : line.sliced(digit - line.begin());
}

QString WebsiteAddress(const QString& text) {
    return text.startsWith(QStringLiteral("http"), Qt::CaseSensitive)
               ? text
               : QStringLiteral("http://") + text;
}

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(416, 245);
    QFont windowFont = font();
    windowFont.setPixelSize(13);
    setFont(windowFont);

    lblTitle = MakeCentredLabel(this, "lblTitle", QRect(43, 16, 331, 17));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblVersion = MakeCentredLabel(this, "lblVersion", QRect(18, 32, 381, 17));
    lblFirmware = MakeCentredLabel(this, "lblFirmware", QRect(-1, 50, 417, 17));

    Label3 = MakeLabel(this, "Label3", QString::fromLatin1(MakerName), 19, 96);
    QFont larger = Label3->font();
    larger.setPixelSize(16);
    Label3->setFont(larger);
    Label3->adjustSize();
    lblWebsite = MakeLabel(this, "lblWebsite", QString::fromLatin1(MakerWebsite), 19, 116);
    QFont underlined = lblWebsite->font();
    underlined.setUnderline(true);
    lblWebsite->setFont(underlined);
    QPalette link = lblWebsite->palette();
    // The system's highlight colour may be too pale for text on the window, so it is darkened
    // towards ReadableContrast.
    link.setColor(QPalette::WindowText, DarkenedForContrast(link.color(QPalette::Highlight),
                                                            link.color(QPalette::Window)));
    lblWebsite->setPalette(link);
    lblWebsite->setCursor(Qt::PointingHandCursor);
    lblWebsite->setAccessibleName(QStringLiteral("Open the maker's web site"));
    // Sends the label's events through eventFilter() first; without it a click would do nothing.
    lblWebsite->installEventFilter(this);
    Label4 = MakeLabel(this, "Label4", QStringLiteral("Phone :"), 19, 134);
    lblVersion1 = MakeLabel(this, "lblVersion1", QString::fromLatin1(MakerPhone1), 80, 134);
    lblVersion2 = MakeLabel(this, "lblVersion2",
                            QStringLiteral("or ") + QString::fromLatin1(MakerPhone2), 80, 151);

    bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setGeometry(333, 208, 70, 25);
    bOk->setDefault(true);
    connect(bOk, &QPushButton::clicked, this, &TFormAbout::bOkClick);

    // Must come last: it sets texts on the labels and the face on every control made above.
    FormCreate();
}

void TFormAbout::FormCreate() {
    // Only the face changes; the bold, the underline and the pixel sizes set in the constructor
    // stay.
    SetFormFont(this, QStringLiteral("Helvetica"));
    lblTitle->setText(Locations().AppTitleMac);
    lblVersion->setText(QStringLiteral("Version : ") + VersionText(ApplicationVersion()));
    const std::optional<QString> firmware = FirmwareVersion(Locations().VersionFilePath);
    lblFirmware->setText(QStringLiteral(u"Pedal \u2013 Firmware version : ") +
                         firmware.value_or(QStringLiteral("not found")));
    // These were sized before the face changed, and a wider face would be cut off. The centred
    // labels have fixed boxes and need none of this.
    for (QLabel* label : {Label3, lblWebsite, Label4, lblVersion1, lblVersion2})
        label->adjustSize();
}

void TFormAbout::bOkClick() {
    accept();
}

void TFormAbout::lblWebsiteClick() {
    QDesktopServices::openUrl(QUrl(WebsiteAddress(lblWebsite->text())));
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the release, as a button does, and returns true so that the label does not handle
    // the event as well.
    if (watched == lblWebsite && event->type() == QEvent::MouseButtonRelease) {
        lblWebsiteClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
