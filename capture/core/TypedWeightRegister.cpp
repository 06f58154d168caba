/*
 * Builds and edits the typed-weight register's text. Static helpers give the header block, the
 * starting text, record lines and the counter. The instance turns the line ends of any text it
 * takes into CR LF, appends lines so that each starts on its own, and loads or saves through
 * LineList.
 */
#include "TypedWeightRegister.h"

#include "LineList.h"

#include <QFileInfo>

namespace {

const QString crlf = QStringLiteral("\r\n");

QString headerLine3(int indent)
{
    return QString(indent, u' ') + QStringLiteral("BALANÇAS SHIMADZU UX8200S ");
}

const QString headerLine2 =
    QStringLiteral("  ----------------- SISTEMA PARA COLETA DE DADOS   ----------------- ");

bool endsWithBreak(const QString &text)
{
    return text.endsWith(u'\n');
}

} // namespace

QStringList TypedWeightRegister::headerBlock()
{
    return {QString(), headerLine2, headerLine3(20), QString()};
}

QString TypedWeightRegister::initialText()
{
    return LineList::joined({QString(), headerLine2, headerLine3(22), QString()});
}

QString TypedWeightRegister::recordLine(const QString &plot, const QString &weight)
{
    return QStringLiteral("PARCELA   -   ") + plot + QStringLiteral("\t\tPESO   -   ") + weight;
}

QString TypedWeightRegister::counterText(qsizetype lineCount)
{
    // The 4 is the size of the header block, so a text of 6 lines counts 2 records.
    return QStringLiteral("Número de registros -> ") + QString::number(lineCount - 4);
}

TypedWeightRegister::TypedWeightRegister(const QString &text)
{
    setText(text);
}

void TypedWeightRegister::setText(const QString &text)
{
    // Text with no line break is kept as it stands. Other text is split and joined with CR LF, and
    // a trailing break comes back as one CR LF; for example "a\nb\n" becomes "a\r\nb\r\n".
    if (!text.contains(u'\r') && !text.contains(u'\n')) {
        m_text = text;
        return;
    }
    m_text = LineList::split(text).join(crlf);
    if (text.endsWith(u'\r') || text.endsWith(u'\n'))
        m_text += crlf;
}

qsizetype TypedWeightRegister::lineCount() const
{
    return LineList::split(m_text).size();
}

QString TypedWeightRegister::append(const QString &line)
{
    // Empty text, or text that ends in a break, takes the line followed by CR LF; otherwise the
    // break goes first. For example, appending "x" to "a" gives "a\r\nx" and returns "\r\nx".
    const QString added = m_text.isEmpty() || endsWithBreak(m_text) ? line + crlf : crlf + line;
    m_text += added;
    return added;
}

void TypedWeightRegister::appendHeader()
{
    for (const QString &line : headerBlock())
        append(line);
}

void TypedWeightRegister::clear()
{
    m_text.clear();
    appendHeader();
}

void TypedWeightRegister::load(const QString &path)
{
    // A missing file leaves the text empty, which TypedWeighing::load then fills with the header.
    if (!QFileInfo::exists(path)) {
        m_text.clear();
        return;
    }
    setText(LineList::textFromBytes(LineList::readFile(path)));
}

void TypedWeightRegister::save(const QString &path) const
{
    LineList::saveText(path, m_text);
}

