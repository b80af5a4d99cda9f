/*
 * Turns configuration text into one block where LF closes every line, and walks that block line by
 * line without copying. The splitter writes straight into the TLines it was given, so Feed may run
 * many times, followed by Finish. The iterator relies on the closing LF and points into the block,
 * so it does not outlive a change to it.
 */
#include "config/u_lines.h"

#include <cstring>

TLines::const_iterator::const_iterator(const char* at, const char* end) : At(at), End(end) {
    if (At != End)
        LineEnd = static_cast<const char*>(std::memchr(At, '\n', End - At));
}

TLines::const_iterator& TLines::const_iterator::operator++() {
    // Past the LF lies the next line or exactly End, where nothing is left to search.
    At = LineEnd + 1;
    LineEnd = At == End ? nullptr : static_cast<const char*>(std::memchr(At, '\n', End - At));
    return *this;
}

TLines::const_iterator TLines::begin() const {
    return const_iterator(Block.constData(), Block.constData() + Block.size());
}

TLines::const_iterator TLines::end() const {
    const char* end = Block.constData() + Block.size();
    return const_iterator(end, end);
}

void TLines::Append(QByteArrayView line) {
    Block.append(line).append('\n');
}

QList<QByteArray> TLines::ToList() const {
    QList<QByteArray> lines;
    for (QByteArrayView line : *this)
        lines.append(line.toByteArray());
    return lines;
}

void TLineSplitter::Feed(QByteArrayView chunk) {
    if (AfterCr && !chunk.isEmpty()) {
        if (chunk.front() == '\n')
            chunk = chunk.sliced(1);
        AfterCr = false;
    }
    QByteArray& block = Lines.Block;
    // Most files have no CR at all: those go in as they are.
    while (!chunk.isEmpty()) {
        const qsizetype cr = chunk.indexOf('\r');
        if (cr < 0) {
            block.append(chunk);
            return;
        }
        block.append(chunk.first(cr)).append('\n');
        chunk = chunk.sliced(cr + 1);
        // This CR may be half of a CR LF cut in two: "a\r" then "\nb" gives a and b, with no empty
        // line between.
        if (chunk.isEmpty())
            AfterCr = true;
        else if (chunk.front() == '\n')
            chunk = chunk.sliced(1);
    }
}

void TLineSplitter::Finish() {
    QByteArray& block = Lines.Block;
    if (!block.isEmpty() && !block.endsWith('\n'))
        block.append('\n');
    AfterCr = false;
}

TLines SplitLines(QByteArrayView content) {
    TLines lines;
    TLineSplitter splitter(lines);
    splitter.Feed(content);
    splitter.Finish();
    return lines;
}
