#pragma once

#include "RegisterFile.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

// What a line of the memory gives back for the register table.
struct RegisterEntry
{
    QString plot;
    QString yield;
};

// The lasting record of registers: a two-line header (last update, banner) and one
// line per register, kept as memoria.txt in the program's folder.
class RegisterMemory
{
public:
    static constexpr int headerCount = 2;
    static constexpr int lastUpdateLabelLength = 100;

    static QString bannerLine();
    // What the memory holds before the file is read.
    static QStringList initialLines();
    // "Last update in database: " + short date + separator + long time (no zone name).
    static QString lastUpdateLine(QStringView separator, const QDateTime &now = QDateTime::currentDateTime());
    static QString registerLine(const QString &code, const QString &weight);
    // Cuts at white space and control characters; a double-quoted item may hold them.
    static QStringList items(QStringView text);
    // A line in the register layout gives back its code and weight exactly;
    // any other line gives its third and sixth item, empty where it has none.
    static RegisterEntry entryOf(const QString &line);

    explicit RegisterMemory(const QString &folder);

    QString filePath() const { return m_file.path(); }
    // memoria.txt, or the recovery file that stands in for it.
    QString savePath() const { return m_file.savePath(); }
    bool recovering() const { return m_file.recovering(); }
    bool redirected() const { return m_file.redirected(); }
    // For a program folder that cannot be written: the memory is read from and saved
    // to a recovery file in folder, continued by later runs.
    void writeInto(const QString &folder) { m_file.redirectInto(folder); }

    // A missing file is a first start and leaves the memory empty; blank lines after
    // the header are dropped. A file that
    // cannot be read throws and keeps the initial lines; from then on the memory
    // is written to a recovery file beside it so that the unreadable one is never replaced.
    void load();
    void save();

    const QStringList &lines() const { return m_lines; }
    qsizetype count() const { return m_lines.size(); }
    QString line(qsizetype index) const { return m_lines.value(index); }
    void append(const QString &line);
    // An empty memory gets the text as its only line.
    void setFirstLine(const QString &line);
    void removeAt(qsizetype index);
    void clear();
    // Last-update line with " às " and the banner.
    void startFresh();
    // Every line followed by CR LF.
    QString text() const;

    qsizetype registerCount() const { return m_lines.size() - headerCount; }
    QString counterText() const;
    QString lastUpdateLabel() const;

    // Removes the register line a row came from (never a header line) and
    // returns how many lines went: 1, or 0 when the memory holds no such line.
    int DeletePlotLines(const QString &ownLine);

private:
    const QByteArray &encodedTail();

    RegisterFile m_file;
    QStringList m_lines;
    // Lines after the first as they go to the file: an insert rewrites line 0 and
    // appends one line, so a save need not encode every register again.
    QByteArray m_tail;
    bool m_tailValid = false;
    bool m_modified = false;
};
