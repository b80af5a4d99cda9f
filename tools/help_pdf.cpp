// Renders the user's guide from Markdown into the PDF that "Help" opens.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

// Checks the arguments, opens the guide, sets up the A4 page and the text defaults, then prints
// the document to the writer. The exit code is 2 for a wrong argument count and 1 when the guide
// cannot be opened.
int main(int argc, char* argv[]) {
    // Must exist before any font or text layout is used, since Qt's font database depends on it.
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: help_pdf GUIDE.md OUTPUT.pdf\n");
        return 2;
    }
    QFile guide(QString::fromLocal8Bit(argv[1]));
    if (!guide.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "help_pdf: cannot read %s\n", argv[1]);
        return 1;
    }

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("TD3 Quillex App Help"));
    pdf.setCreator(QStringLiteral("Quillex"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
    // Dots per inch: the 170 mm between the side margins become about 2008 units.
    pdf.setResolution(300);

    QTextDocument document;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(QStringLiteral("code { font-family: monospace; }"));
    // Pictures are named beside the guide.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(guide).absolutePath() + u'/'));
    document.setMarkdown(QString::fromUtf8(guide.readAll()));
    // The document has no page size of its own, so print() splits it to fit the writer's pages.
    document.print(&pdf);
    return 0;
}
