// A trial layout read as mirant-batch reads one, without the pages: the file,
// its usual columns, the codes' check and the label table. Timed from outside
// by layout_ratio.sh, which compares an XLSX with the same plots as CSV.
#include "AppError.h"
#include "LabelTable.h"
#include "LayoutImport.h"
#include "TrialLayout.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: layout_read LAYOUT\n");
        return 2;
    }
    try {
        const QString path = QString::fromLocal8Bit(argv[1]);
        const TrialLayout layout = LayoutReader::read(path);
        LabelTable table(QStringLiteral("cdsEtiqcolheita"));
        importLayout(table, layout, ColumnMapping::guessed(layout.columns()), path);
        std::printf("%d labels\n", table.recordCount());
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
