#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// The XML of a worksheet read as it streams in, without building names,
// attributes and texts as QStrings: a sheet of many plots is a million cells.
// Knows what sheets hold: elements (any prefix dropped), attributes, text with
// the five entities and character references, CDATA; comments and processing
// instructions are skipped. next() returns false at the end, and throws
// (through fail()) for text that is not well-formed as far as it looks.
class SheetXml
{
public:
    enum class Event { Start, End, Text };

    explicit SheetXml(QIODevice &device) : m_device(device) {}

    // The next event; false at the end of the document.
    bool next();
    Event event() const { return m_event; }
    // Start and End: the element's local name, valid until the next call of next().
    QByteArrayView name() const { return m_name; }
    // Start: an attribute's value, entities decoded; empty when it has none.
    QByteArray attribute(QByteArrayView name) const;
    // Text: decoded.
    const QByteArray &text() const { return m_text; }
    // Whether the document was cut off or its elements do not close.
    bool failed() const { return m_failed; }

private:
    bool fill(qsizetype wanted);
    void decode(QByteArrayView raw, QByteArray &out);

    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_ended = false; // the device gave all it has
    Event m_event = Event::Text;
    // Views into the buffer, which moves only while next() reads on.
    QByteArrayView m_name, m_tag;
    QByteArray m_text;
    bool m_pendingEnd = false; // a self-closing element's end comes next
    int m_depth = 0;
    bool m_failed = false;
};
