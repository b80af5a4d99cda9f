#include "keys/u_macro_items.h"

#include <algorithm>

std::optional<TMacroItemText> FindMacroItem(QStringView text, qsizetype position) {
    // Items are a few characters long: a plain scan finds their ends sooner
    // than a search made for long texts.
    const auto begin = text.begin();
    const auto open = std::find(begin + position, text.end(), u'{');
    if (open == text.end())
        return std::nullopt;
    const auto close = std::find(open + 1, text.end(), u'}');
    TMacroItemText item;
    item.Start = open - begin;
    item.Closed = close != text.end();
    item.End = item.Closed ? close + 1 - begin : text.size();
    item.Item = text.sliced(item.Start, item.End - item.Start);
    qsizetype body = item.Start + 1;
    item.Press = body < text.size() && text[body] == u'-';
    item.Release = body < text.size() && text[body] == u'+';
    if (item.Press || item.Release)
        ++body;
    if (item.Closed)
        item.Body = text.sliced(body, std::max<qsizetype>(close - begin - body, 0));
    return item;
}
