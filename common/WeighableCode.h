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

enum class Problem { None, Space, TooShort, NotInCodePage };
// Why the weighing program would refuse the code.
Problem problemOf(QStringView code);
// A code as the plot-code field types a scan of it: capitals.
inline QString scanned(QStringView code) { return code.toString().toUpper(); }

} // namespace WeighableCode

// The codes of a whole job or layout, each with the plot it belongs to: codes
// the weighing program refuses, and codes two different plots share once typed
// in capitals. The same plot listed twice may repeat its code.
class CodeCheck
{
public:
    // `row` is the file's line or row; `plot` names the plot the row stands for.
    void add(QStringView code, QStringView plot, int row);

    bool sharesCodes() const { return !m_shared.empty(); }
    bool hasUnweighable() const { return !m_space.empty() || !m_short.empty() || !m_lacking.empty(); }
    // "ECP_1 (rows 3, 9), ...", each code in capitals; `rows` is the word for the
    // file's rows ("rows", "lines").
    QString sharedText(const QString &rows) const;
    // "a space in the code (rows 4, 7); fewer than 8 characters (row 2)".
    QString unweighableText(const QString &rows) const;

private:
    struct Seen
    {
        QString plot;
        int row;
        int shared; // index into m_shared, -1 while no other plot has the code
    };
    struct Shared
    {
        QString code;
        std::vector<int> rows;
    };
    QHash<QString, Seen> m_seen; // by scanned code
    std::vector<Shared> m_shared;
    std::vector<int> m_space, m_short, m_lacking;
};
