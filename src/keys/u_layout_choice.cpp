#include "keys/u_layout_choice.h"

#include "keys/u_keyboard_layout.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace {

const QString LayoutKey = QStringLiteral("keyboard/layout");

QSettings Settings() {
    return QSettings(QStringLiteral("Quillex"), QStringLiteral("Quillex"));
}

// The first layout of a comma-separated list, with its variant: "de(nodeadkeys)".
QString FirstLayout(const QString& layouts, const QString& variants) {
    const QString layout = layouts.section(u',', 0, 0).trimmed();
    const QString variant = variants.section(u',', 0, 0).trimmed();
    if (layout.isEmpty())
        return {};
    return variant.isEmpty() ? layout : layout + u'(' + variant + u')';
}

} // namespace

QString DesktopLayoutName(const TDesktopSettings& settings) {
    if (const QString set =
            FirstLayout(settings.Environment.value(QStringLiteral("XKB_DEFAULT_LAYOUT")),
                        settings.Environment.value(QStringLiteral("XKB_DEFAULT_VARIANT")));
        !set.isEmpty())
        return set;
    QFile file(settings.SystemKeyboard);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString layouts, variants;
    static const QRegularExpression setting(
        QStringLiteral("^\\s*(XKBLAYOUT|XKBVARIANT)\\s*=\\s*\"?([^\"]*)\"?\\s*$"));
    for (const QString& line : QString::fromUtf8(file.read(4096)).split(u'\n')) {
        const QRegularExpressionMatch match = setting.match(line);
        if (match.hasMatch())
            (match.captured(1) == QLatin1String("XKBLAYOUT") ? layouts : variants) =
                match.captured(2);
    }
    return FirstLayout(layouts, variants);
}

QString SwayLayoutName(const QString& config) {
    // "input ID SETTING VALUE" on a line, or "input ID {" ... "}" around
    // lines "SETTING VALUE"; the ID may be quoted.
    static const QRegularExpression line(QStringLiteral(
        "^\\s*(?:input\\s+(?:\"[^\"]*\"|\\S+)\\s+)?(xkb_layout|xkb_variant|\\{|\\})\\s*(\\S*)"));
    QString layouts, variants;
    bool inInput = false;
    for (const QString& text : config.split(u'\n')) {
        const bool input = text.trimmed().startsWith(QLatin1String("input"));
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        const QString what = match.captured(1);
        if (what == QLatin1String("{")) {
            inInput = input;
            continue;
        }
        if (what == QLatin1String("}")) {
            // One input's settings are one keyboard's.
            if (inInput && !layouts.isEmpty())
                break;
            inInput = false;
            continue;
        }
        if (!input && !inInput)
            continue;
        const QString value = match.captured(2).remove(u'"');
        if (what == QLatin1String("xkb_layout") && layouts.isEmpty())
            layouts = value;
        else if (what == QLatin1String("xkb_variant") && variants.isEmpty())
            variants = value;
    }
    return FirstLayout(layouts, variants);
}

TFoundLayout
FindComputerLayout(const std::function<std::shared_ptr<const TKeyboardLayout>()>& display,
                   const TDesktopSettings& settings) {
    if (auto layout = display ? display() : nullptr)
        return {std::move(layout), {}};
    const QString name = DesktopLayoutName(settings);
    if (auto layout = name.isEmpty() ? nullptr : TKeyboardLayout::FromName(name))
        return {std::move(layout), {}};
    return {nullptr,
            name.isEmpty()
                ? QStringLiteral("the computer's keyboard layout is not known: keys are shown as "
                                 "on US keyboards")
                : QStringLiteral("the desktop's keyboard layout \"%1\" is not installed: keys "
                                 "are shown as on US keyboards")
                      .arg(name)};
}

QString ChosenLayoutName() {
    return Settings().value(LayoutKey).toString();
}

void KeepChosenLayoutName(const QString& name) {
    QSettings settings = Settings();
    if (name.isEmpty())
        settings.remove(LayoutKey);
    else
        settings.setValue(LayoutKey, name);
}

QString LayoutName(const TKeyboardLayout* layout) {
    return layout ? layout->Name() : QStringLiteral("English (US)");
}
