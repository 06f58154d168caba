/*
 * Finds the first rule a plot code breaks and the capitalised form a scan would give it, and
 * gathers over a whole file the rows breaking each rule and the codes different plots share once
 * capitalised. CodeCheck::add files each row under its problem, then looks its scanned form up in
 * m_seen, where a second plot with the same key opens a Shared entry. The text methods turn these
 * lists into sentences, each naming at most twenty items before "and N more".
 */
#include "WeighableCode.h"

#include "CodePage.h"

#include <algorithm>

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
    // The singular drops the word's last character: with "rows", {3} gives "row 3", {3, 9} gives
    // "rows 3, 9", and 25 rows give twenty numbers, then "and 5 more".
    return (rows.size() == 1 ? word.chopped(1) : word) + u' ' + numbers.join(QStringLiteral(", "));
}

} // namespace

namespace WeighableCode {

namespace {

// Typed by no scanner as printed, or not seen in the field: a no-break space, a tab, a soft hyphen.
bool invisible(QChar c)
{
    const QChar::Category category = c.category();
    // isSpace catches tabs and no-break spaces here; a plain space never arrives, since problemOf
    // reports it first as Space.
    return c.isSpace() || category == QChar::Other_Control || category == QChar::Other_Format;
}

// The capital of a letter as the register file can keep it: the letter itself when it has none there.
QChar capital(QChar c)
{
    const QChar upper = c.toUpper();
    // The capital is used only when the code page can hold it; otherwise the letter stays as it
    // is, like the header's µ.
    return upper == c || CodePage::lacking(QStringView(&upper, 1)).isEmpty() ? upper : c;
}

} // namespace

Problem problemOf(QStringView code)
{
    // The checks run in a fixed order and the first one that fails wins, so a short code with a
    // space reports only Space.
    if (code.contains(u' '))
        return Problem::Space;
    if (code.size() < minimumLength)
        return Problem::TooShort;
    // The register file could not keep it.
    if (!CodePage::lacking(code).isEmpty())
        return Problem::NotInCodePage;
    if (std::any_of(code.begin(), code.end(), invisible))
        return Problem::Invisible;
    // A small letter that capital() leaves unchanged has no capital the code page holds.
    if (std::any_of(code.begin(), code.end(), [](QChar c) { return c.isLower() && capital(c) == c; }))
        return Problem::NoCapital;
    return Problem::None;
}

QString scanned(QStringView code)
{
    // capital() maps one QChar to one QChar, so the copy keeps the code's length and every slot is
    // written.
    QString typed(code.size(), Qt::Uninitialized);
    std::transform(code.begin(), code.end(), typed.begin(), capital);
    return typed;
}

} // namespace WeighableCode

void CodeCheck::add(QStringView code, QStringView plot, int row)
{
    switch (WeighableCode::problemOf(code)) {
    case WeighableCode::Problem::Space: m_space.push_back(row); break;
    case WeighableCode::Problem::TooShort: m_short.push_back(row); break;
    case WeighableCode::Problem::NotInCodePage: m_lacking.push_back({row, CodePage::lacking(code), code.toString()}); break;
    case WeighableCode::Problem::Invisible: m_invisible.push_back(row); break;
    case WeighableCode::Problem::NoCapital: m_noCapital.push_back(row); break;
    case WeighableCode::Problem::None: break;
    }
    // Codes are matched by their scanned form: "ECP_a2" for plot P1 on row 3 is stored under
    // "ECP_A2"; "ECP_A2" for P2 on row 4 then finds it, opens Shared entry 0 with "ECP_a2" and row
    // 3, and adds row 4 and "ECP_A2".
    const QString key = WeighableCode::scanned(code);
    auto seen = m_seen.find(key);
    if (seen == m_seen.end()) {
        // The spelling is kept only where it differs from the key; the Shared entry falls back to
        // the key when it is empty.
        m_seen.insert(key, {plot.toString(), key == code ? QString() : code.toString(), row, -1});
        return;
    }
    // A plot repeating its own code is ignored until another plot shares it; from then on every
    // row with this key is listed.
    if (seen->plot == plot && seen->shared < 0)
        return;
    if (seen->shared < 0) {
        seen->shared = int(m_shared.size());
        m_shared.push_back({{seen->spelling.isEmpty() ? seen.key() : seen->spelling}, {seen->row}});
    }
    Shared &shared = m_shared[std::size_t(seen->shared)];
    shared.rows.push_back(row);
    if (!shared.spellings.contains(code))
        shared.spellings << code.toString();
}

QString CodeCheck::sharedText(const QString &rows) const
{
    QStringList items;
    for (std::size_t i = 0; i < std::min(m_shared.size(), shownRows); ++i) {
        const QStringList &spellings = m_shared[i].spellings;
        // Several spellings read "A and B" or "A, B and C".
        const QString codes = spellings.size() == 1 ? spellings.constFirst()
                                                    : spellings.mid(0, spellings.size() - 1).join(QStringLiteral(", "))
                                                          + QStringLiteral(" and ") + spellings.constLast();
        items << QStringLiteral("%1 (%2)").arg(codes, rowList(m_shared[i].rows, rows));
    }
    if (m_shared.size() > shownRows)
        items << QStringLiteral("and %1 more").arg(m_shared.size() - shownRows);
    return items.join(QStringLiteral(", "));
}

QString CodeCheck::refusedText(const QString &rows) const
{
    QStringList items;
    if (!m_space.empty())
        items << QStringLiteral("a space in the code (%1)").arg(rowList(m_space, rows));
    if (!m_short.empty())
        items << QStringLiteral("fewer than %1 characters (%2)").arg(WeighableCode::minimumLength).arg(rowList(m_short, rows));
    if (!m_lacking.empty()) {
        QStringList named;
        // Each such code is named with its row and the characters the code page lacks;
        // rows.chopped(1) gives the singular, as in "row 5".
        for (std::size_t i = 0; i < std::min(m_lacking.size(), shownRows); ++i)
            named << QStringLiteral("%1 %2: \"%3\" in %4")
                         .arg(rows.chopped(1)).arg(m_lacking[i].row).arg(m_lacking[i].characters, m_lacking[i].code);
        if (m_lacking.size() > shownRows)
            named << QStringLiteral("and %1 more").arg(m_lacking.size() - shownRows);
        items << QStringLiteral("characters outside Western European text (%1)").arg(named.join(QStringLiteral("; ")));
    }
    return items.join(QStringLiteral("; "));
}

QString CodeCheck::invisibleText(const QString &rows) const
{
    if (m_invisible.empty())
        return {};
    return QStringLiteral("a no-break space, tab or other invisible character that a scanner does not type as "
                          "printed (%1)").arg(rowList(m_invisible, rows));
}

QString CodeCheck::unweighableText(const QString &rows) const
{
    QStringList items;
    // The refused and invisible parts come first and the small letters last, each only when it has
    // rows.
    for (const QString &item : {refusedText(rows), invisibleText(rows)}) {
        if (!item.isEmpty())
            items << item;
    }
    if (!m_noCapital.empty())
        items << QStringLiteral("a small letter without a capital in the register file, kept small among capitals "
                                "unless a trial layout is loaded (%1)").arg(rowList(m_noCapital, rows));
    return items.join(QStringLiteral("; "));
}
