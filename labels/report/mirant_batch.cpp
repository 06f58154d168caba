// mirant-batch: the label job without windows, for breeding pipelines.
#include "AppError.h"
#include "CsvImport.h"
#include "DataSetConnection.h"
#include "LabelOrdering.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "ProgramFolder.h"
#include "ReportModel.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

namespace {

// One entry per --model value: the name compared with the argument, the label table the CSV is
// imported into, the project file looked for in relatorios/ when --project is absent, the object
// name the dataset connection is given, and the heading flag handed to ImportaCSV.
struct Model
{
    const char *name;
    const char *table;
    const char *projectFile;
    const char *connection;
    bool firstLineIsHeading;
    // With 0 here, --order pages is refused before any file is read.
    int labelsPerPage; // of the page-by-page order; 0 = alphabetical only
};

// Only the matrix entry has labelsPerPage 0, so only it refuses --order pages.
const Model models[] = {
    {"strips", "cdsTempDados", "relatorio_etiq_inicio.rav", "RvDataSetConnection1", false, 11},
    {"harvest", "cdsEtiqcolheita", "relatorio_etiqcolheita.rav", "RvdscColheita", false, 12},
    {"matrix", "cdsEtiqMatricial", "relatorio_lenzimatricial.rav", "RvDataSetConnMatricial", true, 0},
};

// Each carriage return becomes a newline before the text is written in the local 8-bit encoding,
// and one newline is always appended.
void print(FILE *to, const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fputs(line.toLocal8Bit().constData(), to);
    std::fputc('\n', to);
}

// Exit code 2 is used only for argument errors; an AppError raised while loading or rendering
// gives 1, and success gives 0.
int usage(const QString &why)
{
    print(stderr, QStringLiteral("mirant-batch: %1\nusage: mirant-batch --model strips|harvest|matrix "
                                 "[--order alpha|pages] --out FILE.pdf [--project FILE.rav] INPUT.csv")
                      .arg(why));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and PDF need a GUI application, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption modelOption(QStringLiteral("model"), QStringLiteral("strips, harvest or matrix"), QStringLiteral("model"));
    // "alpha" is the option's default value, so value(orderOption) is never empty when --order is
    // absent.
    const QCommandLineOption orderOption(QStringLiteral("order"), QStringLiteral("alpha (default) or pages"), QStringLiteral("order"), QStringLiteral("alpha"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("the PDF to write"), QStringLiteral("file"));
    const QCommandLineOption projectOption(QStringLiteral("project"), QStringLiteral("report project (default: the model's, in relatorios/ beside the program)"), QStringLiteral("file"));
    parser.addOptions({modelOption, orderOption, outOption, projectOption});
    parser.addPositionalArgument(QStringLiteral("INPUT.csv"), QStringLiteral("the plots, one per line"));
    // parse() fails on an unknown option or an option that is missing its value, and reports it
    // through usage() with exit code 2.
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    // --help is checked only after a successful parse, and it prints to stdout with exit code 0.
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, parser.helpText());
        return 0;
    }

    const Model *model = nullptr;
    // The loop does not break, but each name is distinct, so at most one entry matches; a missing
    // or unknown --model leaves model null.
    for (const Model &m : models)
        if (parser.value(modelOption) == QLatin1String(m.name))
            model = &m;
    if (!model)
        return usage(QStringLiteral("--model must be strips, harvest or matrix"));
    const QString order = parser.value(orderOption);
    if (order != QLatin1String("alpha") && order != QLatin1String("pages"))
        return usage(QStringLiteral("--order must be alpha or pages"));
    if (order == QLatin1String("pages") && model->labelsPerPage == 0)
        return usage(QStringLiteral("the matrix model orders alphabetically only"));
    // An option given with no value is a parse error, so isEmpty() catches only an explicitly
    // empty value such as --out "".
    if (!parser.isSet(outOption) || parser.value(outOption).isEmpty())
        return usage(QStringLiteral("--out is missing"));
    if (parser.positionalArguments().size() != 1)
        return usage(QStringLiteral("give one INPUT.csv"));

    try {
        // A given --project is resolved against the current directory; otherwise the default path
        // is made by plain concatenation onto programFolder().
        const QString projectPath = parser.isSet(projectOption)
                                        ? QFileInfo(parser.value(projectOption)).absoluteFilePath()
                                        : programFolder() + QStringLiteral("relatorios/")
                                              + QLatin1String(model->projectFile);
        const ProjectModel project = loadProjectFile(projectPath);
        const Report &report = project.reportToRun();

        // The rows are ordered before the connection is built, so the renderer reads them in their
        // final order.
        LabelTable table(QLatin1String(model->table));
        ImportaCSV(table, QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath(),
                   model->firstLineIsHeading);
        if (order == QLatin1String("pages"))
            orderPageByPage(table, model->labelsPerPage);
        else
            orderAlphabetically(table);

        // A report must name exactly this connection object name or none at all; with none, the
        // renderer gets no row source (nullptr) and the printed count is 0.
        DataSetConnection connection;
        connection.setObjectName(QLatin1String(model->connection));
        connection.setDataSet(&table);
        if (!report.connection.isEmpty() && report.connection != connection.objectName())
            throw AppError(QStringLiteral("The report \"%1\" takes its rows from the dataset "
                                          "connection \"%2\", which does not exist.")
                               .arg(report.name, report.connection));
        const LabelRenderer pages(report, report.connection.isEmpty() ? nullptr : &connection);
        const QString out = parser.value(outOption);
        // written is the number of pages written. For example, 30 records at 11 labels a page on 3
        // pages gives labels = min(30, 33) = 30; if only 2 pages were written, it gives min(30,
        // 22) = 22.
        const int written = pages.writePdf(out);
        // Only the labels on the pages written: the line must never claim more.
        const int labels = report.connection.isEmpty()
                               ? 0
                               : std::min<qint64>(table.recordCount(),
                                                  qint64(written) * report.labelsPerPage());
        print(stdout, QStringLiteral("%1 label%2 on %3 page%4 written to %5")
                          .arg(labels).arg(labels == 1 ? "" : "s")
                          .arg(written).arg(written == 1 ? "" : "s")
                          .arg(out));
        return 0;
    } catch (const AppError &e) {
        print(stderr, QStringLiteral("mirant-batch: ") + e.message());
        return 1;
    }
}
