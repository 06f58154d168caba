#include "PageChoice.h"

#include <QPrintEngine>
#include <QPrinter>

#include <algorithm>

namespace {

// The CUPS options a print dialog stores on its printer, as name, value, name, ...
// (the CUPS print engine's own property; other engines have none).
const auto cupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QString cupsOption(QPrinter &printer, const QString &name)
{
    const QStringList options = printer.printEngine()->property(cupsOptionsProperty).toStringList();
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == name)
            return options[i + 1];
    }
    return {};
}

} // namespace

QList<int> PageChoice::pages(int pageCount) const
{
    QList<int> chosen;
    for (int page = 1; page <= pageCount; ++page) {
        if ((ranges.isEmpty() || ranges.contains(page)) && (set == Set::All || (page % 2 == 1) == (set == Set::Odd)))
            chosen.append(page);
    }
    if (reverse)
        std::reverse(chosen.begin(), chosen.end());
    return chosen;
}

PageChoice PageChoice::of(QPrinter &printer, bool rangeOffered)
{
    PageChoice choice;
    choice.reverse = printer.pageOrder() == QPrinter::LastPageFirst;
    if (printer.printRange() == QPrinter::PageRange)
        choice.ranges = printer.pageRanges();
    else // a range the dialog leaves to the CUPS server
        choice.ranges = QPageRanges::fromString(cupsOption(printer, QStringLiteral("page-ranges")));
    const QString set = cupsOption(printer, QStringLiteral("page-set"));
    choice.set = set == u"odd" ? Set::Odd : set == u"even" ? Set::Even : Set::All;
    // For a server that numbers the pages it is sent from 1, the dialog swaps odd and
    // even when the range it offered starts on an even page; the pages here keep
    // the report's own numbers.
    if (rangeOffered && printer.printRange() == QPrinter::PageRange && printer.fromPage() % 2 == 0 && choice.set != Set::All)
        choice.set = choice.set == Set::Odd ? Set::Even : Set::Odd;
    return choice;
}
