/*
 * Checks that label stocks match where glabels 3 puts the labels, for a glabels template file and
 * for stocks built from a StockDefinition. Each stock's template goes into a private
 * XDG_CONFIG_HOME. glabels-3-batch prints it with outlines. mirant-batch reads the same template
 * through StockCatalogue and prints a framed design with one CSV row per label. outlines() reduces
 * each PDF's first page to label rectangles in the same row-then-column order, so the two lists
 * can be compared index by index.
 */
#include "MissingTool.h"
#include "PaperSizes.h"
#include "StockCatalogue.h"
#include "StockDefinition.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

// A stock of glabels' own kind of file, and one defined in the design window,
// print where glabels 3 prints their labels: glabels-3-batch draws each label's
// outline, mirant-batch a frame along each label's edge, and the two PDFs'
// outlines are compared page by page.

namespace {

// The mirant batch program's path, fixed at build time.
const QString program = QStringLiteral(BATCH_PROGRAM);

// Returns empty bytes when the file cannot be opened, so a missing file looks the same as an empty
// one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first. A write that takes fewer bytes than given counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// The first page's outlines, sorted by row then column: paths that meet (a
// frame's four sides) are one.
QList<QRectF> outlines(const QString &pdf)
{
    // The script prints one JSON array of [x, y, width, height] boxes per page, one page per line.
    // If it fails or runs past 60 s, the list comes back empty and the later size comparisons
    // fail.
    QProcess read;
    read.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(OUTLINES_SCRIPT), pdf});
    if (!read.waitForFinished(60000) || read.exitCode() != 0)
        return {};
    const QByteArray firstPage = read.readAllStandardOutput().split('\n').constFirst();
    QList<QRectF> boxes;
    for (const QJsonValue &box : QJsonDocument::fromJson(firstPage).array()) {
        const QJsonArray b = box.toArray();
        QRectF path(b[0].toDouble(), b[1].toDouble(), b[2].toDouble(), b[3].toDouble());
        // Paths within 0.3 of each other count as touching, so the separate strokes of one frame
        // become a single rectangle.
        const QRectF reach = path.adjusted(-0.3, -0.3, 0.3, 0.3);
        // Walks backwards so takeAt does not shift the entries still to visit. The new path
        // absorbs every earlier box that its own widened rectangle reaches.
        for (qsizetype i = boxes.size() - 1; i >= 0; --i)
            if (reach.intersects(boxes[i].adjusted(-0.3, -0.3, 0.3, 0.3)))
                path = path.united(boxes.takeAt(i));
        boxes << path;
    }
    std::sort(boxes.begin(), boxes.end(), [](const QRectF &a, const QRectF &b) {
        // Tops less than 0.5 apart count as one row and are then ordered left to right. This puts
        // glabels' labels and mirant's frames in the same order.
        return std::abs(a.y() - b.y()) > 0.5 ? a.y() < b.y() : a.x() < b.x();
    });
    return boxes;
}

// Returns an empty string on success. Otherwise it returns a message naming the program and, on
// failure, its standard error, ready for QVERIFY2. The wait is capped at 120 s.
QString run(const QString &command, const QStringList &arguments, const QProcessEnvironment &environment,
            const QString &folder)
{
    QProcess p;
    p.setProcessEnvironment(environment);
    p.setWorkingDirectory(folder);
    p.start(command, arguments);
    if (!p.waitForFinished(120000))
        return QStringLiteral("%1 did not finish").arg(command);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(command, QString::fromLocal8Bit(p.readAllStandardError()));
    return {};
}

// Two columns by five rows on US-Letter. The columns span 10.5 + 98.5 + 95 = 204 mm of the paper's
// 215.9. The rows span 12.7 + 4 × 50.8 + 48 = 263.9 mm of its 279.4. The gaps are 3.5 mm across
// and 2.8 mm down.
StockDefinition definedSheet()
{
    StockDefinition d;
    d.name = QStringLiteral("Station Letter 2x5");
    d.kind = StockKind::Sheet;
    d.paper = QStringLiteral("US-Letter");
    d.width = 95;
    d.height = 48;
    d.corner = 2;
    d.columns = 2;
    d.rows = 5;
    d.left = 10.5;
    d.top = 12.7;
    d.pitchAcross = 98.5;
    d.pitchDown = 50.8;
    return d;
}

// A roll stock: only the label size, corner and the 3 mm gap are set, and the other fields keep
// StockDefinition's defaults.
StockDefinition definedRoll()
{
    StockDefinition d;
    d.name = QStringLiteral("Station Roll 50x25");
    d.width = 50;
    d.height = 25;
    d.corner = 1.5;
    d.gap = 3;
    return d;
}

} // namespace

class TestStockGlabels : public QObject
{
    Q_OBJECT

private slots:
    // Each paper a template may name has the size glabels' own list gives it.
    void papersAsGlabelsSizesThem()
    {
        QFile list(QStringLiteral("/usr/share/libglabels-3.0/templates/paper-sizes.xml"));
        if (!list.open(QIODevice::ReadOnly))
            FAIL_MISSING_TOOL("glabels' paper-sizes.xml is missing (Debian package glabels-data; ./dev installs it)");
        // Takes the last two characters as the unit. "in" multiplies by 25.4, so "8.5in" gives
        // 215.9 mm. Any other suffix leaves the number as it is, read as millimetres.
        const auto millimetres = [](QStringView length) {
            const double inches = length.endsWith(u"in") ? 25.4 : 1;
            return length.chopped(2).toDouble() * inches;
        };
        QMap<QString, QSizeF> glabels;
        QXmlStreamReader xml(&list);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Paper-size")
                glabels.insert(xml.attributes().value(QLatin1String("id")).toString(),
                               QSizeF(millimetres(xml.attributes().value(QLatin1String("width")).trimmed()),
                                      millimetres(xml.attributes().value(QLatin1String("height")).trimmed())));
        }
        // An empty map would mean the XML held no Paper-size element, which would make the loop
        // below prove nothing.
        QVERIFY(!glabels.isEmpty());
        for (const QString &name : PaperSizes::names()) {
            QVERIFY2(glabels.contains(name), qPrintable(name));
            // value_or gives an empty size for a name PaperSizes cannot size, so that name fails
            // the comparison instead of crashing.
            QCOMPARE(PaperSizes::size(name).value_or(QSizeF()), glabels[name]);
        }
    }

    void printsInGlabelsRectangles_data()
    {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        // As glabels 3's template designer saves it: lengths in points and inches,
        // its own elements beside the label.
        QTest::newRow("glabels user template") << "Station Seed-3x8" << "Station_Seed-3x8.template" << QByteArray("<?xml version=\"1.0\"?>\n<Glabels-templates xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
                      R"(  <Template brand="Station" part="Seed-3x8" size="A4" description="Seed bags">)" "\n"
                      R"(    <Meta category="user-defined"/>)" "\n"
                      R"(    <Label-rectangle id="0" width="1.9685in" height="70.866pt" round="3pt" x_waste="0pt" y_waste="0pt">)" "\n"
                      R"(      <Markup-margin size="5pt"/>)" "\n"
                      R"(      <Layout nx="3" ny="8" x0="56.693pt" y0="15mm" dx="170.079pt" dy="93.543pt"/>)" "\n"
                      "    </Label-rectangle>\n  </Template>\n</Glabels-templates>\n");

        // These rows hold whatever StockDefinition writes as its template, so this test also
        // checks the files the window saves.
        for (const StockDefinition &d : {definedSheet(), definedRoll()})
            QTest::newRow(qPrintable(QStringLiteral("defined in the window: ") + d.name)) << d.name << d.fileName() << d.templateFile();
    }

    void printsInGlabelsRectangles()
    {
        QFETCH(QString, stock);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        const QString glabels = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
        if (glabels.isEmpty())
            FAIL_MISSING_TOOL("glabels-3-batch is missing (Debian package glabels; ./dev installs it)");
        QTemporaryDir dir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // glabels and the catalogue below both look up user templates under this folder, so only
        // the row's template is added to what they find.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("DISPLAY")); // glabels-3-batch draws without one
        QVERIFY(writeFile(dir.filePath(QStringLiteral("config/libglabels/templates/")) + file, bytes));

        // glabels: the template as its document carries it, each label's outline.
        const qsizetype from = bytes.indexOf("<Template "), to = bytes.indexOf("</Template>") + 11;
        // The 11 added to `to` is the length of "</Template>". A missing close tag gives -1 + 11 =
        // 10, which the check rejects because `from` lies past the XML prolog.
        QVERIFY(from > 0 && to > from);
        // The template is wrapped in a document with an empty Objects element, so glabels draws
        // nothing on the labels but their outlines.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("labels.glabels")),
                          "<?xml version=\"1.0\"?>\n<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
                              + bytes.mid(from, to - from) + "\n<Objects id=\"0\" rotate=\"False\"/>\n</Glabels-document>\n"));
        QString failed = run(glabels, {"--outline", "-o", "glabels.pdf", "labels.glabels"}, environment, dir.path());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        // mirant: the stock read from the user's glabels folder, a frame on each label.
        const LabelStock *read = nullptr;
        // The catalogue is built in this process, so the variable is also set here before
        // StockCatalogue::standard() runs.
        qputenv("XDG_CONFIG_HOME", environment.value(QStringLiteral("XDG_CONFIG_HOME")).toLocal8Bit());
        const StockCatalogue catalogue = StockCatalogue::standard();
        read = catalogue.find(stock);
        QVERIFY(read);
        QByteArray csv;
        // One CSV row per label on a page fills exactly the first page. Plots are numbered from
        // 1001.
        for (int i = 0; i < read->labelsPerPage(); ++i)
            csv += "LOC;T1;" + QByteArray::number(1001 + i) + ";A;1;2026\r\n";
        QVERIFY(writeFile(dir.filePath(QStringLiteral("plots.csv")), csv));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("frame.json")),
                          R"({"format": "mirant-label-design", "version": 1, "stock": ")" + stock.toUtf8()
                              + R"(", "frame": true, "texts": [{"field": "Parcela", "x": 5, "y": 5, "width": 20, "height": 5}]})"));
        failed = run(program, {"--design", "frame.json", "--out", "mirant.pdf", "plots.csv"}, environment, dir.path());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        const QList<QRectF> theirs = outlines(dir.filePath(QStringLiteral("glabels.pdf")));
        const QList<QRectF> ours = outlines(dir.filePath(QStringLiteral("mirant.pdf")));
        // glabels' count anchors the comparison. A stock read with the wrong layout then fails
        // here before any geometry is compared.
        QCOMPARE(theirs.size(), read->labelsPerPage());
        QCOMPARE(ours.size(), theirs.size());
        // The frame is a 0.2 mm line inside the label's edge, the outline on it.
        for (qsizetype i = 0; i < ours.size(); ++i) {
            // Widening mirant's frame by half its 0.2 mm line moves it out to the label's edge,
            // where glabels draws its outline.
            const QRectF frame = ours[i].adjusted(-0.1, -0.1, 0.1, 0.1);
            // The worst of the four edge differences must stay under 0.1.
            const double off = std::max({std::abs(frame.left() - theirs[i].left()), std::abs(frame.top() - theirs[i].top()),
                                         std::abs(frame.right() - theirs[i].right()), std::abs(frame.bottom() - theirs[i].bottom())});
            QVERIFY2(off < 0.1, qPrintable(QStringLiteral("label %1: ours (%2, %3, %4 x %5), glabels' (%6, %7, %8 x %9)")
                                               .arg(i + 1).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                               .arg(theirs[i].x()).arg(theirs[i].y()).arg(theirs[i].width()).arg(theirs[i].height())));
        }
    }
};

// GUI-less main: nothing here needs widgets, only QProcess and files.
QTEST_GUILESS_MAIN(TestStockGlabels)
#include "tst_stock_glabels.moc"
