/*
 * A pull parser over a QIODevice. fill() keeps unread bytes in a buffer that grows by 1 MiB reads
 * and drops what has been consumed. next() classifies what starts at m_pos as text, comment,
 * processing instruction, CDATA, document type or tag. Names and a start tag's remaining text are
 * views into that buffer, valid only until next() reads on. decode() expands entities into a byte
 * array, while a nesting depth and m_failed record input that ends early, closes too many elements
 * or holds a bad entity.
 */
#include "SheetXml.h"

#include <QIODevice>

#include <cstring>

namespace {

constexpr qsizetype chunk = 1 << 20;

QByteArrayView localName(QByteArrayView qualified)
{
    // The last colon counts, so "x:row" gives "row" and a name without one is kept whole.
    const qsizetype colon = qualified.lastIndexOf(':');
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void appendUtf8(QByteArray &out, uint code)
{
    // Callers have rejected 0, surrogates and values above 0x10FFFF; for example 0xE9 becomes the
    // two bytes C3 A9.
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

// Keeps at least `wanted` bytes from the position in the buffer, reading on.
bool SheetXml::fill(qsizetype wanted)
{
    // Consumed bytes are removed before reading, so m_pos becomes 0 and views into the buffer may
    // no longer hold; a read of 0 or less marks the device ended for good.
    while (m_buffer.size() - m_pos < wanted && !m_ended) {
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + chunk);
        const qint64 read = m_device.read(m_buffer.data() + had, chunk);
        m_buffer.resize(had + std::max<qint64>(read, 0));
        if (read <= 0)
            m_ended = true;
    }
    return m_buffer.size() - m_pos >= wanted;
}

void SheetXml::decode(QByteArrayView raw, QByteArray &out)
{
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            // The run up to the next entity at once.
            const void *amp = std::memchr(raw.data() + i, '&', std::size_t(raw.size() - i));
            const qsizetype end = amp ? static_cast<const char *>(amp) - raw.data() : raw.size();
            out.append(raw.sliced(i, end - i));
            i = end - 1;
            continue;
        }
        const qsizetype end = raw.indexOf(';', i);
        // An '&' with no ';' after it fails the document and stops, leaving out partly written.
        if (end < 0) {
            m_failed = true;
            return;
        }
        const QByteArrayView entity = raw.sliced(i + 1, end - i - 1);
        if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "amp")
            out += '&';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.startsWith('#')) {
            bool ok = false;
            // "#x41" reads as hex and "#65" as decimal, both giving 'A'; an empty or non-numeric
            // reference fails the conversion.
            const uint code = entity.startsWith("#x") ? entity.sliced(2).toUInt(&ok, 16) : entity.sliced(1).toUInt(&ok, 10);
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                m_failed = true;
                return;
            }
            appendUtf8(out, code);
        } else {
            m_failed = true;
            return;
        }
        i = end;
    }
}

QByteArray SheetXml::attribute(QByteArrayView name) const
{
    // m_tag: the start tag's text after its name, up to the closing ">".
    const QByteArrayView tag = m_tag;
    qsizetype i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !isSpace(tag[i]))
            ++i;
        // Attributes match by local name, so a prefixed "r:id" is found as "id".
        const QByteArrayView attributeName = localName(tag.sliced(nameStart, i - nameStart));
        while (i < tag.size() && (isSpace(tag[i]) || tag[i] == '='))
            ++i;
        // A name without a quoted value, or an unclosed quote, ends the search with an empty
        // result.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return {};
        const char quote = tag[i++];
        const qsizetype valueEnd = tag.indexOf(quote, i);
        if (valueEnd < 0)
            return {};
        if (attributeName == name) {
            QByteArray value;
            // decode is non-const because it can set m_failed, hence the cast.
            const_cast<SheetXml *>(this)->decode(tag.sliced(i, valueEnd - i), value);
            return value;
        }
        i = valueEnd + 1;
    }
    return {};
}

bool SheetXml::next()
{
    // A self-closing start was reported last time; its End comes now with the same name, as m_name
    // still points at it and the buffer has not moved.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_event = Event::End;
        --m_depth;
        return true;
    }
    for (;;) {
        if (!fill(1)) {
            // Running out of input ends the document, but counts as a failure while elements
            // remain open.
            m_failed = m_failed || m_depth != 0;
            return false;
        }
        const char *data = m_buffer.constData();
        if (data[m_pos] != '<') {
            // Text up to the next tag.
            qsizetype end;
            for (;;) {
                const void *lt = std::memchr(data + m_pos, '<', std::size_t(m_buffer.size() - m_pos));
                if (lt) {
                    end = static_cast<const char *>(lt) - data;
                    break;
                }
                // No '<' buffered: ask for all that is buffered plus one more chunk and search
                // again; text running to the end of input is taken whole. data is fetched again
                // because the buffer may have moved.
                if (!fill(m_buffer.size() - m_pos + chunk) && m_ended) {
                    end = m_buffer.size();
                    break;
                }
                data = m_buffer.constData();
            }
            m_text.clear();
            decode(QByteArrayView(data + m_pos, end - m_pos), m_text);
            m_pos = end;
            m_event = Event::Text;
            return true;
        }
        // Comments, CDATA and processing instructions end with their own marks.
        const auto skipTo = [&](const char *mark, qsizetype from) -> qsizetype {
            for (;;) {
                const qsizetype at = QByteArrayView(m_buffer).indexOf(mark, m_pos + from);
                if (at >= 0)
                    return at;
                if (!fill(m_buffer.size() - m_pos + chunk) && m_ended)
                    return -1;
            }
        };
        // Nine bytes are enough to recognise "<![CDATA[", the longest opener checked.
        fill(9);
        const QByteArrayView head = QByteArrayView(m_buffer).sliced(m_pos);
        const bool markup = head.size() > 1 && (head[1] == '!' || head[1] == '?');
        if (markup && (head.startsWith("<!--") || head.startsWith("<?"))) {
            const bool comment = head.startsWith("<!--");
            const qsizetype end = skipTo(comment ? "-->" : "?>", 2);
            if (end < 0) {
                m_failed = true;
                return false;
            }
            m_pos = end + (comment ? 3 : 2);
            continue;
        }
        if (markup && head.startsWith("<![CDATA[")) {
            const qsizetype end = skipTo("]]>", 9);
            if (end < 0) {
                m_failed = true;
                return false;
            }
            // CDATA text is copied as it stands, without entity decoding.
            m_text = QByteArrayView(m_buffer).sliced(m_pos + 9, end - m_pos - 9).toByteArray();
            m_pos = end + 3;
            m_event = Event::Text;
            return true;
        }
        if (markup) { // a document type: not in sheets, skipped whole
            const qsizetype end = skipTo(">", 2);
            if (end < 0) {
                m_failed = true;
                return false;
            }
            m_pos = end + 1;
            continue;
        }
        // A tag: up to its ">", which may not stand inside a quoted value.
        qsizetype end = -1;
        // Quote state is not kept across refills, so each pass rescans from just after the '<';
        // scanned is rebuilt from an offset because fill may move m_pos.
        for (qsizetype scanned = m_pos + 1;;) {
            char quote = 0;
            qsizetype i = scanned;
            for (; i < m_buffer.size(); ++i) {
                const char c = m_buffer[i];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    end = i;
                    break;
                }
            }
            if (end >= 0)
                break;
            // Start over after more arrives: the buffer may move.
            const qsizetype offset = scanned - m_pos;
            if (!fill(m_buffer.size() - m_pos + chunk) && m_ended) {
                m_failed = true;
                return false;
            }
            scanned = m_pos + offset;
        }
        const QByteArrayView tag = QByteArrayView(m_buffer).sliced(m_pos + 1, end - m_pos - 1);
        m_pos = end + 1;
        if (tag.startsWith('/')) {
            m_name = localName(tag.sliced(1).trimmed());
            m_event = Event::End;
            // Only the depth is checked here: one end tag more than there are open elements fails.
            if (--m_depth < 0) {
                m_failed = true;
                return false;
            }
            return true;
        }
        // For "<c r="A1"/>" the slash is left out of the body and the End is queued through
        // m_pendingEnd.
        const bool selfClosing = tag.endsWith('/');
        const QByteArrayView body = selfClosing ? tag.chopped(1) : tag;
        qsizetype nameEnd = 0;
        while (nameEnd < body.size() && !isSpace(body[nameEnd]))
            ++nameEnd;
        // A tag with nothing before its first space, such as "< a>" or "<>", fails.
        if (nameEnd == 0) {
            m_failed = true;
            return false;
        }
        m_name = localName(body.first(nameEnd));
        // The text after the name, leading space included, is what attribute() parses.
        m_tag = body.sliced(nameEnd);
        m_event = Event::Start;
        ++m_depth;
        m_pendingEnd = selfClosing;
        return true;
    }
}
