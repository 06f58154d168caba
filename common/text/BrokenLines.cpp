#include "BrokenLines.h"

#include <QStringList>

void BrokenLines::add(int line, QString problem)
{
    // A file broken on every line keeps ten messages, not millions.
    if (m_first.size() < named)
        m_first.emplace_back(line, std::move(problem));
    ++m_count;
}

QString BrokenLines::text() const
{
    QStringList parts;
    for (const auto &[line, problem] : m_first)
        parts << QStringLiteral("line %1: %2").arg(line).arg(problem);
    if (m_count > m_first.size())
        parts << QStringLiteral("and %1 more").arg(m_count - m_first.size());
    return parts.join(QStringLiteral("; "));
}
