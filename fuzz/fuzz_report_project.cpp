// Report project reader: any bytes either give a project or an AppError with a
// message; a project that its rows accept then draws its first and last page.
#include "AppError.h"
#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "PagePainter.h"
#include "ReportModel.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

static LabelTable *table;
static DataSetConnection *connection;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: among the exit handlers it would outlive Qt's thread storage
    // while it removes the label font that painting registered.
    static const auto *app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
    table = new LabelTable(QStringLiteral("cdsTempDados"));
    for (int i = 0; i < 14; ++i)
        table->appendTexts(u"LDN", u"ECP", QString::number(1000 + i), u"TRAT-A", u"1", u"2024");
    connection = new DataSetConnection;
    connection->setObjectName(QStringLiteral("RvDataSetConnection1"));
    connection->setDataSet(table);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ProjectModel project;
    try {
        project = parseProject(bytes, QStringLiteral("/fuzz/relatorios/x.rav"));
    } catch (const AppError &e) {
        if (e.message().isEmpty())
            std::abort();
        return 0;
    }
    if (project.reports.isEmpty())
        std::abort();
    const Report &report = project.reportToRun();
    try {
        const LabelRenderer renderer(report, report.connection.isEmpty() ? nullptr : connection);
        const int pages = renderer.pageCount();
        if (pages < 1)
            std::abort();
        QImage image(48, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        PageDescription description;
        renderer.describePage(0, description);
        PagePainter::paint(painter, description);
        if (pages > 1) {
            renderer.describePage(pages - 1, description);
            PagePainter::paint(painter, description);
        }
    } catch (const AppError &e) {
        if (e.message().isEmpty())
            std::abort();
    }
    return 0;
}
