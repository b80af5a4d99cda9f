#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <iterator>

// The lines of a configuration file, kept as one block of bytes in which every
// line is followed by LF: a file of millions of short lines then costs its own
// size and nothing per line, and the block is exactly what a save writes.
class TLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QByteArrayView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QByteArrayView;

        const_iterator() = default;
        const_iterator(const char* at, const char* end);
        QByteArrayView operator*() const { return QByteArrayView(At, LineEnd); }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return At == other.At; }

    private:
        const char* At = nullptr;
        const char* LineEnd = nullptr;
        const char* End = nullptr;
    };

    const_iterator begin() const;
    const_iterator end() const;

    // A line must not hold a line end of its own; if it does, it reads back as
    // several lines, as the saved file would.
    void Append(QByteArrayView line);
    void Clear() { Block.clear(); }
    void Reserve(qsizetype bytes) { Block.reserve(bytes); }
    void Squeeze() { Block.squeeze(); }
    bool IsEmpty() const { return Block.isEmpty(); }
    qsizetype Count() const { return Block.count('\n'); }

    // Every line followed by LF.
    const QByteArray& Bytes() const { return Block; }
    QList<QByteArray> ToList() const;

private:
    friend class TLineSplitter;
    QByteArray Block;
};

// Splits text into lines at LF, CR LF or a lone CR, fed in pieces of any size
// (a CR LF may be cut between two). A final line end does not start another
// line, and no text gives no lines.
class TLineSplitter {
public:
    explicit TLineSplitter(TLines& lines) : Lines(lines) {}
    void Feed(QByteArrayView chunk);
    void Finish();

private:
    TLines& Lines;
    bool AfterCr = false; // a CR ended the last piece; an LF that opens the next is its pair
};

TLines SplitLines(QByteArrayView content);
