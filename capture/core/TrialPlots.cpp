/*
 * Builds lookups over a trial layout: checks its codes, keeps the walk order, hashes the file with
 * SHA-256, and maps each code to its row both exactly and case-folded. find answers exact scans,
 * caseTwin finds spellings that differ only in case, and weighed marks the plots that the register
 * table already holds.
 */
#include "TrialPlots.h"

#include "RegisterTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

TrialPlots::TrialPlots(const QString &fileName, TrialLayout layout, const ColumnMapping &mapping)
    : m_fileName(fileName), m_mapping(mapping), m_layout(std::move(layout))
{
    const MappedLayout mapped(m_layout, mapping, fileName);
    checkLayoutCodes(mapped, fileName);
    m_walk = mapped.walkOrder(fileName);
    QFile file(fileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The hash is taken only when the file can be read; otherwise m_sha256 stays empty.
    if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
        m_sha256 = QString::fromLatin1(hash.result().toHex());
    m_codes.reserve(mapped.rowCount());
    m_rows.reserve(mapped.rowCount());
    for (int row = 0; row < mapped.rowCount(); ++row) {
        m_codes << mapped.code(row);
        // QHash::insert replaces an existing key, so a repeated code maps to its last row.
        m_rows.insert(m_codes.back(), row);
        m_folded.insert(m_codes.back().toCaseFolded(), row);
    }
}

QString TrialPlots::name() const
{
    return m_source.isEmpty() ? QFileInfo(m_fileName).fileName() : m_source;
}

int TrialPlots::find(const QString &code) const
{
    return m_rows.value(code, -1);
}

int TrialPlots::caseTwin(const QString &code) const
{
    // An exact match is never reported as a case twin.
    if (find(code) >= 0)
        return -1;
    return m_folded.value(code.toCaseFolded(), -1);
}

QList<bool> TrialPlots::weighed(const RegisterTable &table) const
{
    // One flag per plot; table rows whose full code is not in the layout are skipped.
    QList<bool> result(plotCount(), false);
    for (int row = 0; row < table.rowCount(); ++row) {
        if (const int plot = find(table.row(row).fullPlot); plot >= 0)
            result[plot] = true;
    }
    return result;
}
