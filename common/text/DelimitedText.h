#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstring>

// Delimited text, read by one reader for both kinds of file the programs take.
// What they share: a record ends at CR LF, LF or a lone CR; a field ends at a
// separator or a record's end; inside quotes "" is one quote. Their rules differ
// only in the dialect:
//
// |               | six-field label file (sixField)            | trial layout (layout)                        |
// |---------------|--------------------------------------------|----------------------------------------------|
// | separators    | ";" or TAB                                 | the header's most used of TAB, ";", ","      |
// | line ends     | always, quotes or not                      | outside quotes only                          |
// | open quote    | an ordinary character                      | runs to the text's end: unclosedQuote()      |
// | double quote  | opens a field only when the closing quote  | a field starting with one runs to its        |
// |               | stands right before a separator or the     | closing quote, across separators and line    |
// |               | line's end; else an ordinary character     | breaks; text after the closing quote is kept |
//
// It reads bytes (code page or UTF-8: separators and quotes are ASCII) after the
// decoding of TextEncoding. A NUL does not end the text.
namespace DelimitedText {

struct Dialect
{
    enum class LineEnds { Always, OutsideQuotes };
    enum class Quotes { ClosedBeforeFieldEnd, ToClosingQuote };

    std::array<bool, 256> separators{};
    LineEnds lineEnds = LineEnds::Always;
    Quotes quotes = Quotes::ClosedBeforeFieldEnd;

    static Dialect sixField();
    // The separator is the one the text's header line uses most, outside quotes;
    // blank lines before it do not count.
    static Dialect layout(QByteArrayView text);
};

class Reader
{
public:
    // A field: a run of the text, or (after unquoting) the reader's own bytes.
    struct Field
    {
        qsizetype start = 0, size = 0;
        bool own = false;
    };

    Reader(QByteArrayView text, qsizetype start, const Dialect &dialect)
        : m_text(text), m_pos(start), m_ends(dialect.separators), m_lineEnds(dialect.lineEnds),
          m_quotes(dialect.quotes)
    {
        m_ends['\n'] = m_ends['\r'] = true;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    qsizetype position() const { return m_pos; }
    int line() const { return m_line; }
    // The last field read opened a quote that the text never closes.
    bool unclosedQuote() const { return m_unclosed; }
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
            if (c != '\n' && c != '\r')
                continue;
            if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                ++m_pos;
            ++m_line;
            return;
        }
    }

    // The next field; the position is left on the byte that ended it.
    Field field()
    {
        Field f{m_pos, 0, false};
        m_unclosed = false;
        const bool isQuoted = m_pos < m_text.size() && m_text[m_pos] == '"' && quoted(f);
        const qsizetype rest = m_pos;
        const char *text = m_text.data();
        while (m_pos < m_text.size() && !m_ends[static_cast<unsigned char>(text[m_pos])])
            ++m_pos;
        if (!isQuoted) {
            f.size = m_pos - f.start;
            return f;
        }
        if (m_pos == rest)
            return f;
        // Text after the closing quote belongs to the field.
        if (!f.own) {
            m_own = m_text.sliced(f.start, f.size).toByteArray();
            f.own = true;
        }
        m_own.append(m_text.sliced(rest, m_pos - rest));
        return f;
    }

private:
    bool endsField(qsizetype i) const
    {
        return i >= m_text.size() || m_ends[static_cast<unsigned char>(m_text[i])];
    }

    // Reads the field whose opening quote is at the position into f, or leaves
    // both alone when the dialect takes this quote as an ordinary character.
    bool quoted(Field &f)
    {
        const qsizetype n = m_text.size();
        Field value{m_pos + 1, 0, false};
        int lines = 0;
        qsizetype from = value.start;
        for (;;) {
            const void *hit = std::memchr(m_text.data() + from, '"', std::size_t(n - from));
            const qsizetype q = hit ? static_cast<const char *>(hit) - m_text.data() : n;
            for (qsizetype i = from; i < q; ++i) {
                const char c = m_text[i];
                if (c != '\n' && c != '\r')
                    continue;
                if (m_lineEnds == Dialect::LineEnds::Always)
                    return false;
                lines += c == '\n' || i + 1 >= n || m_text[i + 1] != '\n';
            }
            const bool doubled = q + 1 < n && m_text[q + 1] == '"';
            if (!doubled && m_quotes == Dialect::Quotes::ClosedBeforeFieldEnd && (q >= n || !endsField(q + 1)))
                return false;
            if (doubled || value.own) {
                if (!value.own) {
                    m_own.clear();
                    value.own = true;
                }
                m_own.append(m_text.sliced(from, q - from));
            }
            if (!doubled) {
                m_unclosed = q >= n;
                value.size = q - value.start;
                f = value;
                m_pos = std::min(q + 1, n);
                m_line += lines;
                return true;
            }
            m_own.append('"');
            from = q + 2;
        }
    }

    QByteArrayView m_text;
    qsizetype m_pos;
    std::array<bool, 256> m_ends; // the bytes that end an unquoted field
    Dialect::LineEnds m_lineEnds;
    Dialect::Quotes m_quotes;
    int m_line = 1;
    bool m_unclosed = false;
    QByteArray m_own;
};

} // namespace DelimitedText
