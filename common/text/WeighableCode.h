#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// What the weighing program takes as a plot code, the one rule both programs
// follow: labels are checked against it before they are printed, scans when
// they are recorded.
namespace WeighableCode {

inline constexpr int minimumLength = 8;

enum class Problem {
    None,
    // Refused by the weighing program.
    Space,
    TooShort,
    NotInCodePage,
    // Taken, but not recorded as printed.
    Invisible,    // a no-break space, tab, control or format character: a scanner cannot type it as printed
    NoCapital,    // a letter whose capital the register file lacks (µ): kept small among capitals
};
// The first reason the weighing program would refuse the code, or not record it
// exactly as printed.
Problem problemOf(QStringView code);
inline bool refused(Problem p) { return p == Problem::Space || p == Problem::TooShort || p == Problem::NotInCodePage; }

// A code as the plot-code field types a scan of it without a trial layout:
// capitals, except where the register file has no capital for the letter (µ stays µ).
QString scanned(QStringView code);

} // namespace WeighableCode

// The codes of a whole job or layout, each with the plot it belongs to: codes
// the weighing program refuses or would not record as printed, and codes two
// different plots share once typed in capitals. The same plot listed twice may
// repeat its code.
class CodeCheck
{
public:
    // `row` is the file's line or row; `plot` names the plot the row stands for.
    void add(QStringView code, QStringView plot, int row);

    bool sharesCodes() const { return !m_shared.empty(); }
    // Codes the weighing program refuses, or records otherwise than printed.
    bool hasUnweighable() const { return hasRefused() || !m_invisible.empty() || !m_noCapital.empty(); }
    bool hasRefused() const { return !m_space.empty() || !m_short.empty() || !m_lacking.empty(); }
    // "ECP_1 (rows 3, 9), ECP_a2 and ECP_A2 (rows 4, 5), ...", each code as the
    // file spells it; `rows` is the word for the file's rows ("rows", "lines").
    QString sharedText(const QString &rows) const;
    // "a space in the code (rows 4, 7); fewer than 8 characters (row 2); characters
    // outside Western European text (row 5: "Ω" in P_Ω1)", then what would be
    // recorded otherwise than printed.
    QString unweighableText(const QString &rows) const;
    // The refused part of it alone, and the invisible characters alone: with a
    // trial layout the case is kept, so only those two matter there.
    QString refusedText(const QString &rows) const;
    QString invisibleText(const QString &rows) const;

private:
    struct Seen
    {
        QString plot;
        QString spelling; // empty where it is the key
        int row;
        int shared; // index into m_shared, -1 while no other plot has the code
    };
    struct Shared
    {
        QStringList spellings;
        std::vector<int> rows;
    };
    QHash<QString, Seen> m_seen; // by scanned code
    std::vector<Shared> m_shared;
    std::vector<int> m_space, m_short, m_invisible, m_noCapital;
    struct Lacking
    {
        int row;
        QString characters, code;
    };
    std::vector<Lacking> m_lacking; // named with what they lack: a scan cannot show it
};
