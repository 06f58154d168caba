#include "RegisterMemory.h"

#include "AppError.h"
#include "CaptureFiles.h"
#include "CodePage.h"
#include "LineList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

const QString plotPrefix = QStringLiteral("PLOT   -   ");
const QString yieldInfix = QStringLiteral("\t\tYIELD   -   ");

// The locale's long time format names the time zone; the line never carried one.
QString timeFormatWithoutZone(const QString &format)
{
    // Drops each unquoted run of t together with the spaces before it, or after it when the run
    // opens the format: "h:mm:ss AP t" gives "h:mm:ss AP". Text inside single quotes passes
    // unchanged.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
        } else if (!quoted && c == u't') {
            while (i + 1 < format.size() && format[i + 1] == u't')
                ++i;
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            if (out.isEmpty()) {
                while (i + 1 < format.size() && format[i + 1].isSpace())
                    ++i;
            }
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

// Bytes the line takes in the code page: one per character, a surrogate pair being one.
qsizetype encodedSize(QStringView line)
{
    // Counts UTF-16 units, then takes one off for each well-formed surrogate pair; a lone
    // surrogate still counts as one.
    qsizetype size = line.size();
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if (line[i].isHighSurrogate() && line[i + 1].isLowSurrogate()) {
            --size;
            ++i;
        }
    }
    return size;
}

} // namespace

QString RegisterMemory::bannerLine()
{
    return QStringLiteral("  ----------------- DATA STORAGE SYSTEM FOR ELECTRONIC SCALES ----------------- ");
}

QStringList RegisterMemory::initialLines()
{
    return {QString(),
            QStringLiteral("  ----------------- SISTEMA PARA COLETA DE DADOS DE BALAN\u00C7AS ELETR\u00D4NICAS ----------------- "),
            QString()};
}

QString RegisterMemory::lastUpdateLine(QStringView separator, const QDateTime &now)
{
    const QLocale locale = QLocale::system();
    return QStringLiteral("Last update in database: ") + locale.toString(now.date(), QLocale::ShortFormat)
        + separator.toString() + locale.toString(now.time(), timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString RegisterMemory::registerLine(const QString &code, const QString &weight)
{
    return plotPrefix + code + yieldInfix + weight;
}

QStringList RegisterMemory::items(QStringView text)
{
    QStringList result;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // A NUL ends the text, as it would end the string this rule was made for.
    const auto at = [&](qsizetype k) { return k < n ? text[k].unicode() : char16_t(0); };
    for (;;) {
        // Codes 1 to 32 separate items; a quoted item may hold them.
        while (at(i) >= 1 && at(i) <= 32)
            ++i;
        if (at(i) == 0)
            break;
        QString item;
        if (at(i) == u'"') {
            ++i;
            for (;;) {
                if (at(i) == 0)
                    break;
                if (at(i) == u'"') {
                    // Inside quotes a doubled quote stands for one, so "b ""c""" gives b "c". A
                    // quote left open takes the rest of the text.
                    if (at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (at(i) > 32)
                ++i;
            item = text.sliced(start, i - start).toString();
        }
        // An empty quoted item adds nothing and takes no position.
        if (!item.isEmpty())
            result.append(item);
    }
    return result;
}

RegisterEntry RegisterMemory::entryOf(const QString &line)
{
    if (line.startsWith(plotPrefix)) {
        const qsizetype infix = line.indexOf(yieldInfix, plotPrefix.size());
        if (infix >= 0)
            return {line.sliced(plotPrefix.size(), infix - plotPrefix.size()), line.sliced(infix + yieldInfix.size())};
    }
    // Any other layout falls back to items, with the third as code and the sixth as weight: "PLOT
    // - A1 YIELD - 12.5" gives A1 and 12.5. A shorter line gives empty parts.
    const QStringList parts = items(line);
    return {parts.value(2), parts.value(5)};
}

RegisterMemory::RegisterMemory(const QString &folder)
    : m_file(QDir(folder).filePath(CaptureFiles::memory))
    , m_lines(initialLines())
{
}

void RegisterMemory::load()
{
    const QString path = m_file.readPath();
    if (!QFileInfo::exists(path)) {
        clear();
        // The list is left empty and marked modified, so the next save creates the file.
        m_modified = true;
        return;
    }
    m_tailValid = false;
    try {
        m_lines = LineList::load(path);
        // A blank line holds no register: as a row it could never be deleted.
        const auto blank = [](const QString &line) {
            return std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() <= 32; });
        };
        // Blank lines are removed only from headerCount on; header lines keep their blanks.
        if (m_lines.size() > headerCount)
            m_lines.erase(std::remove_if(m_lines.begin() + headerCount, m_lines.end(), blank), m_lines.end());
        m_modified = false;
    } catch (const AppError &) {
        // Never let a later write take the place of registers we could not read.
        m_file.recoverFromUnreadable();
        // A recovery file is then written only once something changes (see save). The list keeps
        // what it held before the failed read.
        m_modified = false;
        throw;
    }
}

void RegisterMemory::save()
{
    // A run on a recovery file leaves nothing behind unless it changed something.
    if (recovering() && !m_modified && !QFileInfo::exists(savePath()))
        return;
    // An empty list writes an empty file.
    QByteArray bytes;
    if (!m_lines.isEmpty()) {
        const QByteArray &tail = encodedTail();
        const QByteArray first = CodePage::encode(m_lines.first());
        bytes.reserve(first.size() + 2 + tail.size());
        bytes += first;
        bytes += "\r\n";
        bytes += tail;
    }
    LineList::saveBytes(savePath(), bytes);
    m_modified = false;
}

const QByteArray &RegisterMemory::encodedTail()
{
    // Encoded once, then kept in step by append and removeAt; load drops it.
    if (!m_tailValid) {
        m_tail = CodePage::encode(LineList::joined(m_lines.mid(1)));
        m_tailValid = true;
    }
    return m_tail;
}

void RegisterMemory::append(const QString &line)
{
    if (m_tailValid && !m_lines.isEmpty()) {
        m_tail += CodePage::encode(line);
        m_tail += "\r\n";
    }
    m_lines.append(line);
    m_modified = true;
}

void RegisterMemory::setFirstLine(const QString &line)
{
    if (m_lines.isEmpty())
        m_lines.append(line);
    else
        m_lines[0] = line;
    m_modified = true;
}

void RegisterMemory::removeAt(qsizetype index)
{
    if (index < 0 || index >= m_lines.size())
        return;
    if (m_tailValid && index > 0) {
        qsizetype offset = 0;
        for (qsizetype i = 1; i < index; ++i)
            offset += encodedSize(m_lines[i]) + 2;
        m_tail.remove(offset, encodedSize(m_lines[index]) + 2);
    } else {
        m_tailValid = false;
    }
    m_lines.removeAt(index);
    m_modified = true;
}

void RegisterMemory::clear()
{
    m_lines.clear();
    m_tail.clear();
    m_tailValid = true;
    m_modified = true;
}

void RegisterMemory::startFresh()
{
    append(lastUpdateLine(u" \u00E0s "));
    append(bannerLine());
}

QString RegisterMemory::text() const
{
    return LineList::joined(m_lines);
}

QString RegisterMemory::counterText() const
{
    return QStringLiteral("Number of registers -> ") + QString::number(registerCount());
}

QString RegisterMemory::lastUpdateLabel() const
{
    return line(0).left(lastUpdateLabelLength);
}

int RegisterMemory::DeletePlotLines(const QString &ownLine)
{
    for (qsizetype i = headerCount; i < m_lines.size(); ++i) {
        // Only the first identical line past the header goes, and a duplicate stays for a later
        // call; the result is 1 or 0.
        if (m_lines[i] == ownLine) {
            removeAt(i);
            return 1;
        }
    }
    return 0;
}
