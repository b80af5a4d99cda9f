#include "keys/u_macro_items.h"

std::optional<TMacroItemText> FindMacroItem(QStringView text, qsizetype position) {
    const qsizetype start = text.indexOf(u'{', position);
    if (start < 0)
        return std::nullopt;
    TMacroItemText item;
    item.Start = start;
    const qsizetype close = text.indexOf(u'}', start + 1);
    item.Closed = close >= 0;
    item.End = item.Closed ? close + 1 : text.size();
    item.Item = text.sliced(start, item.End - start);
    qsizetype body = start + 1;
    item.Press = body < text.size() && text[body] == u'-';
    item.Release = body < text.size() && text[body] == u'+';
    if (item.Press || item.Release)
        ++body;
    if (item.Closed)
        item.Body = text.sliced(body, std::max<qsizetype>(close - body, 0));
    return item;
}
