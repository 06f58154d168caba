#pragma once

#include <QString>
#include <QStringList>

// The typed-weight window's register: plain text with CR LF between lines,
// laid out as a four-line header block and record lines. The user may edit
// it freely, so everything here works on whatever text it holds.
class TypedWeightRegister
{
public:
    // The header block the program writes (line 3 with 20 leading spaces).
    static QStringList headerBlock();
    // What the register holds before the memory file is read (line 3 with 22 spaces).
    static QString initialText();
    static QString recordLine(const QString &plot, const QString &weight);
    static QString counterText(qsizetype lineCount);

    explicit TypedWeightRegister(const QString &text = initialText());

    const QString &text() const { return m_text; }
    // Any line end (CR LF, LF, CR) becomes CR LF.
    void setText(const QString &text);

    // A final line break opens no further line; an empty text has none.
    qsizetype lineCount() const;
    // "Número de registros -> " + (line count - 4), negative below four lines.
    QString counterText() const { return counterText(lineCount()); }

    // The line starts on a line of its own; returns what was added to the text.
    QString append(const QString &line);
    void appendHeader();
    // Empty, then the header block.
    void clear();

    // Replaces the text with the file's; a missing file reads as empty (a first start).
    void load(const QString &path);                 // throws AppError::cannotOpen
    void save(const QString &path) const;           // atomic; throws AppError::cannotCreate

private:
    QString m_text;
};
