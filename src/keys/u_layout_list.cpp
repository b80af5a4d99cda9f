#include "keys/u_layout_list.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// A <configItem>'s name and description; the reader is left at its end.
TLayoutChoice ReadConfigItem(QXmlStreamReader& xml) {
    TLayoutChoice item;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("name"))
            item.Name = xml.readElementText().trimmed();
        else if (xml.name() == QLatin1String("description"))
            item.Caption = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    return item;
}

// A <variantList>: each variant named after its layout, "de(nodeadkeys)".
void ReadVariants(QXmlStreamReader& xml, const QString& layout, QList<TLayoutChoice>& list) {
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("variant")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("configItem")) {
                xml.skipCurrentElement();
                continue;
            }
            const TLayoutChoice variant = ReadConfigItem(xml);
            if (!variant.Name.isEmpty())
                list.append({layout + u'(' + variant.Name + u')',
                             variant.Caption.isEmpty() ? variant.Name : variant.Caption});
        }
    }
}

void ReadLayout(QXmlStreamReader& xml, QList<TLayoutChoice>& list) {
    QString name;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("configItem")) {
            TLayoutChoice layout = ReadConfigItem(xml);
            name = layout.Name;
            if (layout.Caption.isEmpty())
                layout.Caption = layout.Name;
            if (!name.isEmpty())
                list.append(layout);
        } else if (xml.name() == QLatin1String("variantList") && !name.isEmpty()) {
            ReadVariants(xml, name, list);
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

QList<TLayoutChoice> ReadLayoutList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QList<TLayoutChoice> list;
    // <xkbConfigRegistry><layoutList><layout>...: the models and options
    // beside the layouts are not wanted.
    if (!xml.readNextStartElement())
        return {};
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("layoutList")) {
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("layout"))
                ReadLayout(xml, list);
            else
                xml.skipCurrentElement();
        }
    }
    // A file cut short is not the desktop's list.
    return xml.hasError() ? QList<TLayoutChoice>() : list;
}

const QList<TLayoutChoice>& InstalledLayouts() {
    // Where libxkbcommon finds xkeyboard-config.
    static const QList<TLayoutChoice> layouts = ReadLayoutList(
        qEnvironmentVariable("XKB_CONFIG_ROOT", QStringLiteral("/usr/share/X11/xkb")) +
        QStringLiteral("/rules/evdev.xml"));
    return layouts;
}
