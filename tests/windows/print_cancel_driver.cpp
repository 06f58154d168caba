// Prints the harvest model's 60 plots (five pages) to the printer named first,
// twice: cancelled in the status window at page 3, then whole. The check around it
// looks at what the queue's device received.
//   print_cancel_driver PRINTER PROJECT_FILE
#include "AppError.h"
#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "ReportModel.h"
#include "ReportOutput.h"
#include "ScriptedReportDialogs.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: print_cancel_driver PRINTER PROJECT_FILE\n", stderr);
        return 2;
    }
    try {
        const Report report = loadProjectFile(QString::fromLocal8Bit(argv[2])).reportToRun();
        LabelTable table(QStringLiteral("cdsEtiqcolheita"));
        for (int i = 0; i < 60; ++i)
            table.appendTexts(u"LDN", u"ECP", QString::number(1001 + i), u"T", u"1", u"2026");
        DataSetConnection connection;
        connection.setDataSet(&table);
        const LabelRenderer pages(report, &connection);
        Delivery options;
        options.kind = Delivery::Kind::Printer;
        options.printerName = QString::fromLocal8Bit(argv[1]);
        ScriptedReportDialogs dialogs;
        dialogs.cancelStatusAtLine = 3;
        printReport(pages, ReportSettings(), options);
        std::printf("cancelled after %d status lines\n", int(dialogs.statusLines.size()));
        dialogs.cancelStatusAtLine = 0;
        printReport(pages, ReportSettings(), options);
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
