/*
 * Checks plot codes against the weighing program's rules and gathers the rows that fail them.
 * CodeCheck::add sorts each row into at most one problem list. It also tracks each capitalised
 * code with the first plot and row that had it, so codes shared by different plots can be
 * reported. The two text methods turn these lists into messages, showing at most twenty entries
 * and then "and N more".
 */
#include "WeighableCode.h"

#include "CodePage.h"

namespace {

constexpr std::size_t shownRows = 20;

// "rows 3, 9" or "row 3"; a long list ends in "and N more".
QString rowList(const std::vector<int> &rows, const QString &word)
{
    QStringList numbers;
    for (std::size_t i = 0; i < std::min(rows.size(), shownRows); ++i)
        numbers << QString::number(rows[i]);
    if (rows.size() > shownRows)
        numbers << QStringLiteral("and %1 more").arg(rows.size() - shownRows);
    // `word` is plural, and a single row drops its last letter: "rows" with [3] gives "row 3",
    // while 22 rows give the first 20 and then "and 2 more".
    return (rows.size() == 1 ? word.chopped(1) : word) + u' ' + numbers.join(QStringLiteral(", "));
}

} // namespace

namespace WeighableCode {

Problem problemOf(QStringView code)
{
    // The space test comes before length, so a short code with a space is listed only under Space.
    if (code.contains(u' '))
        return Problem::Space;
    if (code.size() < minimumLength)
        return Problem::TooShort;
    // The register file could not keep it.
    if (!CodePage::lacking(code).isEmpty())
        return Problem::NotInCodePage;
    return Problem::None;
}

} // namespace WeighableCode

void CodeCheck::add(QStringView code, QStringView plot, int row)
{
    switch (WeighableCode::problemOf(code)) {
    case WeighableCode::Problem::Space: m_space.push_back(row); break;
    case WeighableCode::Problem::TooShort: m_short.push_back(row); break;
    case WeighableCode::Problem::NotInCodePage: m_lacking.push_back(row); break;
    case WeighableCode::Problem::None: break;
    }
    auto seen = m_seen.find(WeighableCode::scanned(code));
    if (seen == m_seen.end()) {
        m_seen.insert(WeighableCode::scanned(code), {plot.toString(), row, -1});
        return;
    }
    // The same plot again, before any other plot has the code, is a repeat and not a clash. Once
    // the code is shared, every later row is listed, the same plot's included.
    if (seen->plot == plot && seen->shared < 0)
        return;
    if (seen->shared < 0) {
        // On the first clash, the first row seen opens the entry: plot A at row 3 and plot B at
        // row 9 give "CODE (rows 3, 9)".
        seen->shared = int(m_shared.size());
        m_shared.push_back({seen.key(), {seen->row}});
    }
    m_shared[std::size_t(seen->shared)].rows.push_back(row);
}

QString CodeCheck::sharedText(const QString &rows) const
{
    QStringList items;
    for (std::size_t i = 0; i < std::min(m_shared.size(), shownRows); ++i)
        items << QStringLiteral("%1 (%2)").arg(m_shared[i].code, rowList(m_shared[i].rows, rows));
    if (m_shared.size() > shownRows)
        items << QStringLiteral("and %1 more").arg(m_shared.size() - shownRows);
    return items.join(QStringLiteral(", "));
}

QString CodeCheck::unweighableText(const QString &rows) const
{
    QStringList items;
    if (!m_space.empty())
        items << QStringLiteral("a space in the code (%1)").arg(rowList(m_space, rows));
    if (!m_short.empty())
        items << QStringLiteral("fewer than %1 characters (%2)").arg(WeighableCode::minimumLength).arg(rowList(m_short, rows));
    if (!m_lacking.empty())
        items << QStringLiteral("characters outside Western European text (%1)").arg(rowList(m_lacking, rows));
    return items.join(QStringLiteral("; "));
}
