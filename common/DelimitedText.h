#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>

// The two dialects of delimited text the programs read, side by side. Both read
// bytes (code page or UTF-8: separators and quotes are ASCII) after the decoding
// of TextEncoding.
//
// |                  | six-field label file (SixFieldText)        | trial layout (LayoutFields)                  |
// |------------------|--------------------------------------------|----------------------------------------------|
// | separator        | ";" or any character below 32 (TAB, ...)   | the header's most used of TAB, ";", ","      |
// | line end         | CR LF, LF or a lone CR, always             | the same, except inside a quoted field       |
// | double quote     | opens a field only when the closing quote  | a field starting with one runs to its        |
// |                  | stands right before a separator or the     | closing quote, across separators and line    |
// |                  | line's end; else an ordinary character     | breaks; text after the closing quote is kept |
// | "" inside quotes | one quote                                  | one quote                                    |

namespace SixFieldText {

// Calls onLine(line) for each line; a final break opens no further line. Unlike
// LineList a NUL does not end the text: in a line it is a control character,
// so it separates fields.
template<typename OnLine>
void forEachLine(QByteArrayView text, OnLine onLine)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        onLine(text.sliced(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        onLine(text.sliced(start));
}

// The next field of a line (ProximoCampo): `position` counts characters from 1,
// is 0 before the first field and is left on the character that ended the field.
QByteArray field(QByteArrayView line, qsizetype &position);

} // namespace SixFieldText

// Fields as spreadsheets write them: a field that starts with a double quote runs
// to the closing one, "" inside it is one quote, and it may hold separators and
// line breaks; text after the closing quote is kept as it stands. Delimiters and
// quotes are ASCII, so UTF-8 and the code page are read alike, byte by byte.
class LayoutFields
{
public:
    // The separator the header line uses most, outside quotes: TAB, ";" or ",".
    // Blank lines before it do not count.
    static char delimiterOf(QByteArrayView text);

    // A field: a run of the text, or (after unquoting) the parser's own bytes.
    struct Field
    {
        qsizetype start = 0, size = 0;
        bool own = false;
    };

    LayoutFields(QByteArrayView text, qsizetype start, char delimiter)
        : m_text(text), m_pos(start), m_delimiter(delimiter)
    {
        for (const char c : {delimiter, '\n', '\r'})
            m_ends[static_cast<unsigned char>(c)] = true;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    qsizetype position() const { return m_pos; }
    int line() const { return m_line; }
    QByteArrayView bytes(const Field &f) const { return f.own ? QByteArrayView(m_own) : m_text.sliced(f.start, f.size); }

    // Calls onField(field) for each field of the next record.
    template<typename OnField>
    void record(OnField onField)
    {
        for (;;) {
            onField(field());
            if (m_pos >= m_text.size())
                return;
            const char c = m_text[m_pos++];
            if (c == m_delimiter)
                continue;
            // A line end: CR LF, LF or a lone CR.
            if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                ++m_pos;
            ++m_line;
            return;
        }
    }

private:
    Field field()
    {
        const qsizetype n = m_text.size();
        Field f;
        if (m_pos < n && m_text[m_pos] == '"')
            f = quoted();
        else
            f.start = m_pos;
        const qsizetype start = m_pos;
        const char *text = m_text.data();
        while (m_pos < n && !m_ends[static_cast<unsigned char>(text[m_pos])])
            ++m_pos;
        if (m_pos == start)
            return f;
        if (f.start == start) { // unquoted
            f.size = m_pos - start;
            return f;
        }
        // Text after the closing quote belongs to the field.
        if (!f.own) {
            m_own = m_text.sliced(f.start, f.size).toByteArray();
            f.own = true;
        }
        m_own.append(m_text.sliced(start, m_pos - start));
        return f;
    }

    Field quoted()
    {
        const qsizetype n = m_text.size();
        ++m_pos;
        Field f{m_pos, 0, false};
        qsizetype from = m_pos;
        for (;;) {
            const void *hit = std::memchr(m_text.data() + from, '"', std::size_t(n - from));
            const qsizetype q = hit ? static_cast<const char *>(hit) - m_text.data() : n;
            countLines(from, q);
            const bool doubled = q + 1 < n && m_text[q + 1] == '"';
            if (doubled || f.own) {
                if (!f.own) {
                    m_own.clear();
                    f.own = true;
                }
                m_own.append(m_text.sliced(from, q - from));
            }
            if (!doubled) {
                f.size = q - f.start;
                m_pos = std::min(q + 1, n);
                return f;
            }
            m_own.append('"');
            from = q + 2;
        }
    }

    void countLines(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i) {
            if (m_text[i] == '\n' || (m_text[i] == '\r' && (i + 1 >= m_text.size() || m_text[i + 1] != '\n')))
                ++m_line;
        }
    }

    QByteArrayView m_text;
    qsizetype m_pos;
    char m_delimiter;
    std::array<bool, 256> m_ends{}; // the bytes that end an unquoted field
    int m_line = 1;
    QByteArray m_own;
};

