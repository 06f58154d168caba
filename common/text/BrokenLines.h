#pragma once

#include <QString>

#include <utility>
#include <vector>

// The lines of a file that cannot be read as its format, each with what is wrong,
// told as one text: the first ten by number, then how many more.
class BrokenLines
{
public:
    static constexpr std::size_t named = 10;

    void add(int line, QString problem);
    bool isEmpty() const { return m_count == 0; }
    // "line 5000: a quote opens and never closes; line 5002: ...; and 3 more"
    QString text() const;

private:
    std::vector<std::pair<int, QString>> m_first;
    std::size_t m_count = 0;
};
