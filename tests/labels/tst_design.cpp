/*
 * Tests how a label design becomes a printable report project, and that the project prints what
 * the design shows. Each test builds a design on a stock from a catalogue, turns it into a project
 * with designProject or designedProject, parses that back into a Report, and checks the report's
 * items and places. The main test renders labels to a PDF and rasterises each page with pdftoppm.
 * It crops every label place with a margin and pads it on white, then has a python3 zxing-cpp
 * script read the symbols, and compares the codes, taken in the order the labels are used, with
 * the table's order. For rolls it also renders the ZPL through a node script and reads that back.
 * initTestCase saves two custom stocks into the temporary folder, and the "custom" rows of the
 * main test look them up there.
 */
#include "AppError.h"
#include "DataSetConnection.h"
#include "DesignFile.h"
#include "LabelDesign.h"
#include "LabelModel.h"
#include "LabelOrdering.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "PdfWriter.h"
#include "ReportModel.h"
#include "StockCatalogue.h"
#include "ZplWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Millimetres per inch, used to turn a resolution into dots per millimetre: 300 dpi gives 300 /
// 25.4 ≈ 11.81 dots per mm.
constexpr double inch = 25.4;
// The project is given this name as its connection, and each DataSetConnection gets it as its
// object name, so the two match.
const QString connectionName = QStringLiteral("RvDataSetConnection1");
// Folder of the installed glabels templates; the "installed" rows first check that it exists.
const QString debianTemplates = QStringLiteral("/usr/share/libglabels-3.0/templates");

// A symbol as zxing-cpp read it, its corners in millimetres on the page.
struct Symbol
{
    QString format;
    QString text;
    // In pixels of the image that was read; symbolInside divides them by the dots per mm and adds
    // the image's origin to get millimetres on the page.
    QList<QPointF> corners;
};

// The catalogue a row of the table takes its stock from.
StockCatalogue catalogueOf(const QString &source, const QString &customFolder)
{
    // "installed" reads the system templates, "custom" reads the folder initTestCase saved into,
    // and any other source (the "shipped" rows) reads the shipped folder.
    StockCatalogue catalogue;
    if (source == QLatin1String("installed"))
        catalogue.addFolder(debianTemplates);
    else if (source == QLatin1String("custom"))
        catalogue.addFolder(customFolder);
    else
        catalogue.addFolder(StockCatalogue::shippedFolder());
    return catalogue;
}

// Each image's symbols as zxing-cpp reads them, corners in pixels; none when the
// reader cannot run (a missing oracle: the caller fails).
std::optional<QList<QList<Symbol>>> readSymbols(const QStringList &images)
{
    // One run of the script for all images; it is expected to print one JSON array per image, one
    // per line, in the order the paths are given.
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(READ_SYMBOLS_SCRIPT)} + images);
    // Waits up to 300000 ms (five minutes). A timeout, crash or non-zero exit logs the script's
    // stderr and yields nullopt.
    if (!reader.waitForFinished(300000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning("%s", reader.readAllStandardError().constData());
        return std::nullopt;
    }
    const QList<QByteArray> lines = reader.readAllStandardOutput().split('\n');
    QList<QList<Symbol>> found;
    // Lines are paired with images by index; a trailing empty line after the last newline falls
    // outside images.size() and is ignored.
    for (qsizetype i = 0; i < images.size() && i < lines.size(); ++i) {
        QList<Symbol> symbols;
        // A line that is not a JSON array gives an empty array here, so that image counts as
        // showing no symbols rather than as a failure.
        for (const QJsonValue &v : QJsonDocument::fromJson(lines[i]).array()) {
            const QJsonObject o = v.toObject();
            Symbol symbol{o.value(QLatin1String("format")).toString(), o.value(QLatin1String("text")).toString(), {}};
            for (const QJsonValue &c : o.value(QLatin1String("corners")).toArray())
                symbol.corners.append(QPointF(c.toArray().at(0).toDouble(), c.toArray().at(1).toDouble()));
            symbols.append(symbol);
        }
        found.append(symbols);
    }
    // Fewer lines than images means the output was cut short, which is treated the same as the
    // reader failing.
    if (found.size() != images.size())
        return std::nullopt;
    return found;
}

// The image on a white ground `border` pixels wide: the quiet zone a symbol at
// the image's edge needs to be read.
QImage onWhite(const QImage &image, int border)
{
    // Grayscale ground grown by `border` on every side; at 300 dpi a 5 mm border is qRound(59.06)
    // = 59 px.
    QImage ground(image.width() + 2 * border, image.height() + 2 * border, QImage::Format_Grayscale8);
    ground.fill(Qt::white);
    QPainter painter(&ground);
    // The input's pixel (0, 0) lands at (border, border), so callers subtract `border` when they
    // work out where the padded image lies on the page.
    painter.drawImage(QPoint(border, border), image);
    return ground;
}

// The one symbol whose corners all lie within `label` (mm, half a millimetre's
// leeway), the image's pixel (0, 0) lying at `origin` mm; a neighbour's symbol
// that shows beside the label is passed over. Empty when there is none; a
// second one is an error.
QString symbolInside(const QList<Symbol> &symbols, QPointF origin, double dots, const QRectF &label,
                     const QString &format, QString &error)
{
    QString own;
    for (const Symbol &symbol : symbols) {
        // A symbol with no corners never counts as inside; otherwise every one of its corners must
        // be inside.
        bool inside = !symbol.corners.isEmpty();
        for (const QPointF &c : symbol.corners)
            inside = inside && label.adjusted(-0.5, -0.5, 0.5, 0.5).contains(origin + c / dots);
        if (!inside)
            continue;
        // The loop goes on after an error, so `own` ends as the text of the last symbol inside,
        // and a later error message overwrites an earlier one.
        if (!own.isEmpty())
            error = QStringLiteral("two symbols on one label");
        if (symbol.format != format)
            error = QStringLiteral("a %1 instead of a %2").arg(symbol.format, format);
        own = symbol.text;
    }
    return own;
}

} // namespace

// m_tmp holds every file the tests write and lives for the whole run, so the custom stocks saved
// in initTestCase stay readable by later tests.
class TestDesign : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_custom; // the custom stocks' folder

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // The folder catalogueOf adds for the "custom" rows.
        m_custom = m_tmp.filePath(QStringLiteral("stocks"));
        // Two stocks of the station's own, through the folder the window saves them to.
        LabelStock round;
        round.brand = QStringLiteral("Station");
        round.part = QStringLiteral("Round 40");
        round.paper = QStringLiteral("A4");
        round.page = QSizeF(210, 297);
        round.shape = LabelShape::Round;
        round.label = QSizeF(40, 40);
        round.cornerRadius = 20;
        // The data rows expect this stock to give 24 labels per page.
        round.layouts = {StockLayout{4, 6, 10, 12, 50, 46}};
        saveCustomStock(round, m_custom);
        // The catalogue finds a stock by its brand and part joined by a space, as in "Station Tag
        // 60x40".
        saveCustomStock(LabelStock::roll(QStringLiteral("Station"), QStringLiteral("Tag 60x40"), QSizeF(60, 40), 2), m_custom);
    }

    // The default design on stocks of every kind: each label's symbol is read back
    // by zxing-cpp from the PDF, holds its plot's code, and lies inside the label's
    // box as the template places it. Dealt page by page, the first labels of all
    // pages, then the second ones, and so on, give the plots in order: sheets cut
    // and stacked, whatever their count of labels.
    void defaultDesignReadsBackInItsLabel_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("stock");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<bool>("pageByPage");
        // With start k, places 1 to k-1 of the first page are left empty.
        QTest::addColumn<int>("start"); // the first sheet's first free label
        // perPage is compared with the stock's own count, so each row also pins the template's
        // layout.
        QTest::newRow("A4, 8") << "shipped" << "Avery L7165" << 8 << false << 1;
        QTest::newRow("A4, 21, rounded corners") << "shipped" << "Avery L7160" << 21 << false << 1;
        QTest::newRow("A4, 21, cut and stack") << "shipped" << "Avery L7160" << 21 << true << 1;
        QTest::newRow("A4, 65") << "shipped" << "Avery L7651" << 65 << false << 1;
        QTest::newRow("A4, 65, cut and stack") << "shipped" << "Avery L7651" << 65 << true << 1;
        QTest::newRow("A4, 21, from label 5") << "shipped" << "Avery L7160" << 21 << false << 5;
        // Starts on place 40 of a 65-label sheet, so the first page holds only 26 labels.
        QTest::newRow("A4, 65, cut and stack from label 40") << "shipped" << "Avery L7651" << 65 << true << 40;
        QTest::newRow("Letter, 30") << "shipped" << "Avery 5160" << 30 << false << 1;
        QTest::newRow("Letter, 30, cut and stack") << "shipped" << "Avery 5160" << 30 << true << 1;
        QTest::newRow("roll 2x1 in") << "shipped" << "Roll 2x1in" << 1 << false << 1;
        QTest::newRow("roll 4x2 in") << "shipped" << "Roll 4x2in" << 1 << false << 1;
        QTest::newRow("roll 57x32 mm") << "shipped" << "Roll 57x32mm" << 1 << false << 1;
        QTest::newRow("strips, turned") << "shipped" << "mirant strips" << 11 << false << 1;
        QTest::newRow("installed A4, 21") << "installed" << "Avery L7160" << 21 << false << 1;
        QTest::newRow("installed Letter, 30") << "installed" << "Avery 5160" << 30 << false << 1;
        QTest::newRow("installed A4, 65") << "installed" << "Avery L7651" << 65 << false << 1;
        QTest::newRow("installed roll") << "installed" << "Dymo 11354" << 1 << false << 1;
        QTest::newRow("custom round labels") << "custom" << "Station Round 40" << 24 << false << 1;
        QTest::newRow("custom round labels, cut and stack") << "custom" << "Station Round 40" << 24 << true << 1;
        QTest::newRow("custom roll") << "custom" << "Station Tag 60x40" << 1 << false << 1;
    }
    void defaultDesignReadsBackInItsLabel()
    {
        QFETCH(QString, source);
        QFETCH(QString, stock);
        QFETCH(int, perPage);
        QFETCH(bool, pageByPage);
        QFETCH(int, start);
        // The oracles are part of the set-up: without them this test fails.
        QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/bin/python3")), "python3 is missing");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(), "pdftoppm (poppler-utils) is missing");
        if (source == QLatin1String("installed"))
            QVERIFY2(QFileInfo::exists(debianTemplates), "glabels-data is not installed");
        const StockCatalogue catalogue = catalogueOf(source, m_custom);
        const LabelStock *s = catalogue.find(stock);
        QVERIFY(s);
        // Checked before rendering, because the place arithmetic below relies on this count.
        QCOMPARE(s->labelsPerPage(), perPage);

        const LabelDesign design = defaultDesign(*s);
        // The same path the application takes: design, then project text, then parsed project,
        // then the report to run.
        const Report report = parseProject(designProject(design, *s, connectionName), QStringLiteral("design.rav")).reportToRun();
        // Sheets: a second page begun (a third dealt page by page, its last places
        // empty); rolls: two labels.
        const int labels = perPage == 1 ? 2 : pageByPage ? 2 * perPage + 3 : perPage + 1;
        LabelTable table(QStringLiteral("cds"));
        QStringList codes; // in the plots' order
        for (int i = 0; i < labels; ++i) {
            // Plot numbers from 1001 keep every code distinct. `codes` is filled before any
            // reordering, so it holds the plot order that the read-back must reproduce.
            table.appendTexts(u"LDN", u"E26", QString::number(1001 + i), u"Trat. A", u"2", u"2026");
            codes.append(table.text(i, LabelField::BarCode));
        }
        if (pageByPage)
            orderPageByPage(table, perPage, {}, {}, start);
        DataSetConnection connection;
        connection.setObjectName(connectionName);
        connection.setDataSet(&table);
        // Rendering begins at place `start`, so earlier places of the first page stay blank.
        const LabelRenderer pages(report, &connection, start);
        // Ceiling of (places skipped + labels) / perPage. For example, 65 per page, start 40, 133
        // labels gives (39 + 133 + 64) / 65 = 3; 21 per page, start 5, 22 labels gives 46 / 21 =
        // 2.
        const int pageCount = (start - 1 + labels + perPage - 1) / perPage;
        QCOMPARE(pages.pageCount(), pageCount);
        const QString pdf = m_tmp.filePath(QStringLiteral("labels.pdf"));
        // write returns the number of pages it wrote.
        QCOMPARE(PdfWriter(pages).write(pdf, 1, pages.pageCount()), pageCount);

        const int dpi = 300;
        const double dots = dpi / inch;
        // qRound(5 × 11.81) = 59 px.
        const int border = qRound(5 * dots); // white around a crop: the quiet zone at the page's edge
        const double around = 3; // mm of the page beside the label, where a symbol that spills would show
        // Each label's rectangle on the page in mm, indexed by place.
        const QList<QRectF> boxes = s->labelRectangles();
        // Crop i shows place i % perPage of page i / perPage.
        QStringList crops;       // page by page, label by label, every place
        QList<QPointF> origins;  // where each crop's pixel (0, 0) lies on the page, mm
        for (int p = 0; p < pageCount; ++p) {
            const QString base = m_tmp.filePath(QStringLiteral("page-%1").arg(p + 1));
            QProcess raster;
            raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                                                      QStringLiteral("-f"), QString::number(p + 1), QStringLiteral("-l"), QString::number(p + 1),
                                                      QStringLiteral("-singlefile"), pdf, base});
            QVERIFY(raster.waitForFinished(120000));
            const QImage page(base + QStringLiteral(".png"));
            QVERIFY(!page.isNull());
            for (int k = 0; k < perPage; ++k) {
                // The box is grown by 3 mm and clipped to the page, so a label at the page's edge
                // gives a crop that ends at the edge.
                const QRectF part = boxes[k].adjusted(-around, -around, around, around) & QRectF(QPointF(0, 0), s->page);
                // Millimetres are rounded to whole pixels, so the crop can be off its box by up to
                // half a pixel.
                const QRect px(qRound(part.x() * dots), qRound(part.y() * dots), qRound(part.width() * dots), qRound(part.height() * dots));
                crops.append(m_tmp.filePath(QStringLiteral("crop-%1-%2.png").arg(p).arg(k)));
                QVERIFY(onWhite(page.copy(px), border).save(crops.last()));
                // The padded crop's pixel (0, 0) lies `border` pixels above and left of the crop,
                // converted back to mm.
                origins.append(QPointF(px.x() - border, px.y() - border) / dots);
            }
        }
        const std::optional<QList<QList<Symbol>>> read = readSymbols(crops);
        QVERIFY2(read, "zxing-cpp for python3 (python3-zxing-cpp, python3-pil) cannot read");
        // Format names as zxing-cpp reports them; any symbology other than Qr is expected to read
        // as Code128.
        const QString format = design.symbol->symbology == Symbology::Qr ? QStringLiteral("QRCode") : QStringLiteral("Code128");
        // The code on each place of each page; empty where none was printed.
        QStringList onPlace;
        for (int i = 0; i < crops.size(); ++i) {
            QString error;
            // Every place is checked, empty ones included: a symbol in a place that should be
            // blank would show up as an extra code in the comparison below.
            onPlace.append(symbolInside(read->at(i), origins[i], dots, boxes[i % perPage], format, error));
            QVERIFY2(error.isEmpty(), qPrintable(QStringLiteral("place %1: %2").arg(i + 1).arg(error)));
        }
        // These places are all on the first page, so crop k is place k.
        for (int k = 0; k < start - 1; ++k) // used before
            QVERIFY2(onPlace[k].isEmpty(), qPrintable(QStringLiteral("place %1 was used before").arg(k + 1)));
        // Read in the order the labels are used: sheet by sheet, or place by place
        // over the cut stacks.
        QStringList used;
        // Cut and stack takes the place as the outer loop and the page as the inner one, index
        // b·perPage + a; with 21 per page and 3 pages that is 0, 21, 42, 1, 22, and so on.
        // Otherwise pages are read in order, place by place. Empty places are skipped either way.
        for (int a = 0; a < (pageByPage ? perPage : pageCount); ++a)
            for (int b = 0; b < (pageByPage ? pageCount : perPage); ++b) {
                const QString code = pageByPage ? onPlace[b * perPage + a] : onPlace[a * perPage + b];
                if (!code.isEmpty())
                    used.append(code);
            }
        // Compares the codes as used with the plot order.
        QCOMPARE(used, codes);

        // A roll goes to a label printer: its ZPL as a printer draws it (npm's
        // zpl-renderer-js), each label's symbol read back inside the label.
        if (s->kind() != StockKind::Roll)
            return;
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        QVERIFY2(!node.isEmpty(), "node (nodejs) is missing");
        QVERIFY2(QFileInfo::exists(QStringLiteral(ZPL_RENDERER_DIR "/node_modules/zpl-renderer-js")),
                 "zpl-renderer-js is missing: run tests/labels/zpl/install-renderer.sh BUILD_DIR");
        // 203 dots per inch is about 8 dots per mm (203 / 25.4 ≈ 7.99).
        const int printerDpi = 203, dotsPerMm = 8;
        const QString zpl = m_tmp.filePath(QStringLiteral("labels.zpl"));
        QCOMPARE(ZplWriter(pages, printerDpi).write(zpl, 1, pages.pageCount()), pageCount);
        const QString prefix = m_tmp.filePath(QStringLiteral("zpl"));
        QProcess draw;
        // The script gets the renderer's folder, the ZPL file, the label's width and height in mm,
        // the dots per mm and an output prefix. It writes one PNG per label, numbered from 000.
        draw.start(node, {QStringLiteral(RENDER_ZPL_SCRIPT), QStringLiteral(ZPL_RENDERER_DIR), zpl, QString::number(s->label.width()),
                          QString::number(s->label.height()), QString::number(dotsPerMm), prefix});
        QVERIFY(draw.waitForFinished(120000));
        QVERIFY2(draw.exitCode() == 0, draw.readAllStandardError().constData());
        QStringList drawn;
        for (int i = 0; i < labels; ++i) {
            // Zero-padded to three digits: label 0 is "<prefix>-000.png".
            const QImage label(QStringLiteral("%1-%2.png").arg(prefix).arg(i, 3, 10, QLatin1Char('0')));
            QVERIFY(!label.isNull());
            drawn.append(m_tmp.filePath(QStringLiteral("zpl-white-%1.png").arg(i)));
            // 5 × 8 = 40 px of white, which is 5 mm at 8 dots per mm.
            QVERIFY(onWhite(label.convertToFormat(QImage::Format_Grayscale8), 5 * dotsPerMm).save(drawn.last()));
        }
        const std::optional<QList<QList<Symbol>>> printed = readSymbols(drawn);
        QVERIFY2(printed, "zxing-cpp for python3 cannot read");
        for (int i = 0; i < labels; ++i) {
            QString error;
            // Each image is a whole label, so the label box starts at (0, 0) and the padded
            // image's origin lies at (-5, -5) mm. Label i must hold codes[i], since a roll has no
            // dealing.
            QCOMPARE(symbolInside(printed->at(i), QPointF(-5, -5), dotsPerMm, QRectF(QPointF(0, 0), s->label), format, error), codes[i]);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
    }

    // Every default item stays on its label, and the project places the labels
    // where the stock has them.
    void defaultDesignFitsItsLabel_data()
    {
        QTest::addColumn<QString>("stock");
        StockCatalogue catalogue;
        catalogue.addFolder(StockCatalogue::shippedFolder());
        // One row for each shipped stock.
        for (const LabelStock &s : catalogue.stocks())
            QTest::newRow(qPrintable(s.name())) << s.name();
    }
    void defaultDesignFitsItsLabel()
    {
        QFETCH(QString, stock);
        StockCatalogue catalogue;
        catalogue.addFolder(StockCatalogue::shippedFolder());
        // The rows come from this same folder, so every name is found.
        const LabelStock &s = *catalogue.find(stock);
        const LabelDesign design = defaultDesign(s);
        QCOMPARE(design.stock, stock);
        QVERIFY(design.symbol);
        QCOMPARE(design.symbol->field, DesignFields::code);
        // The default design puts the symbol on the code field and has six texts.
        QCOMPARE(design.texts.size(), 6);
        // itemsOffLabel gives an empty list when every item fits.
        QCOMPARE(itemsOffLabel(design, s.label), QStringList());
        const Report report = parseProject(designProject(design, s, connectionName), QStringLiteral("d.rav")).reportToRun();
        QCOMPARE(report.connection, connectionName);
        QCOMPARE(report.page.size(), s.page);
        QCOMPARE(report.labelSize, s.label);
        // Margins are zero because each place carries the label's absolute top-left on the page,
        // compared below.
        QCOMPARE(report.page.marginLeft, 0.0);
        QCOMPARE(report.page.marginTop, 0.0);
        QCOMPARE(report.labelsPerPage(), s.labelsPerPage());
        for (int k = 0; k < report.labelsPerPage(); ++k)
            QCOMPARE(report.places[k], s.labelRectangles()[k].topLeft());
        const QRectF label(QPointF(0, 0), s.label);
        for (const ReportItem &item : report.labelItems) {
            // labelBoxOf gives where the item lies on the label after its turn; the whole box must
            // stay inside the label.
            const QRectF box = labelBoxOf(item);
            QVERIFY2(label.contains(box), qPrintable(QStringLiteral("%1 (%2, %3, %4 x %5)").arg(item.column).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
            if (item.kind == ItemKind::Text)
                QVERIFY(item.fontSize >= 6);
        }
    }

    // A design's box is where the item lies on the label; the project gives the box
    // before its turn about the top-left corner.
    void turnedItemsKeepTheirPlace_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QRectF>("projectBox"); // x, y, width, height as the project has them
        // A box 5 wide and 30 tall at (10, 20) on the label.
        const QRectF onLabel(10, 20, 5, 30);
        QTest::newRow("upright") << 0 << onLabel;
        // At 90° the project anchors the box at its bottom-left corner (y 20 + 30 = 50), with
        // width and height swapped.
        QTest::newRow("reads upwards") << 90 << QRectF(10, 50, 30, 5);
        // At 180° it anchors the box at its bottom-right corner (15, 50), with the size unchanged.
        QTest::newRow("upside down") << 180 << QRectF(15, 50, 5, 30);
        // At 270° it anchors the box at its top-right corner (15, 20), with width and height
        // swapped.
        QTest::newRow("reads downwards") << 270 << QRectF(15, 20, 30, 5);
    }
    void turnedItemsKeepTheirPlace()
    {
        QFETCH(int, rotation);
        QFETCH(QRectF, projectBox);
        const LabelStock stock = LabelStock::roll(QStringLiteral("B"), QStringLiteral("P"), QSizeF(60, 60), 0);
        LabelDesign design;
        design.stock = stock.name();
        const QRectF onLabel(10, 20, 5, 30);
        // The text and the symbol share one box and turn, so both must map back alike.
        design.texts = {DesignText{QStringLiteral("Rep.: "), DesignFields::replication, onLabel, 0, Alignment::Left, false, rotation}};
        design.symbol = DesignSymbol{Symbology::DataMatrix, DesignFields::code, onLabel, rotation, 0.5, Alignment::Right};
        const Report report = parseProject(designProject(design, stock, connectionName), QStringLiteral("d.rav")).reportToRun();
        QCOMPARE(report.labelItems.size(), 2);
        for (const ReportItem &item : report.labelItems) {
            QCOMPARE(item.rotation, rotation);
            QCOMPARE(QRectF(item.x, item.y, item.width, item.height), projectBox);
            QCOMPARE(labelBoxOf(item), onLabel);
        }
        // The symbol comes first in labelItems and the texts follow.
        QCOMPARE(report.labelItems[0].kind, ItemKind::Barcode);
        QCOMPARE(report.labelItems[0].symbology, Symbology::DataMatrix);
        QCOMPARE(report.labelItems[0].alignment, Alignment::Right);
        QCOMPARE(report.labelItems[1].text, QStringLiteral("Rep.: "));
        QCOMPARE(report.labelItems[1].column, DesignFields::replication);
    }

    void textSizes_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<double>("points");
        QTest::newRow("given") << 9.0 << 20.0 << 0 << 9.0;
        // A size of 0 means the size is taken from the box; a 5 mm high box is expected to give
        // 11.5 pt.
        QTest::newRow("fits a 5 mm box") << 0.0 << 5.0 << 0 << 11.5;
        // Turned by 90°, the box's width of 5 mm stands for the height, so the 50 mm height has no
        // effect and the expected size is again 11.5 pt.
        QTest::newRow("turned: the box's width is its height") << 0.0 << 50.0 << 90 << 11.5;
        // A 1 mm box would give less than 6 pt; the size is held at 6.
        QTest::newRow("never under 6 pt") << 0.0 << 1.0 << 0 << 6.0;
    }
    void textSizes()
    {
        QFETCH(double, size);
        QFETCH(double, height);
        QFETCH(int, rotation);
        QFETCH(double, points);
        DesignText t;
        t.size = size;
        t.rotation = rotation;
        // Turned rows get a box 5 wide and `height` tall, unturned rows a box 50 wide.
        t.box = rotation ? QRectF(0, 0, 5, height) : QRectF(0, 0, 50, height);
        QCOMPARE(t.pointSize(), points);
    }

    // Fixed words alone, a frame inside the label's edge, cut marks on the page.
    void wordsFrameAndPageLines()
    {
        const LabelStock stock = LabelStock::roll(QStringLiteral("B"), QStringLiteral("P"), QSizeF(50, 30), 0);
        LabelDesign design;
        design.stock = stock.name();
        // An empty field makes it fixed words, at 10 pt, bold and centred.
        design.texts = {DesignText{QStringLiteral("Colheita"), {}, QRectF(1, 1, 20, 5), 10, Alignment::Center, true, 0}};
        design.frame = true;
        design.pageLines = {DesignLine{QRectF(0, -10, 0, 7), 0.2, true}};
        const Report report = parseProject(designProject(design, stock, connectionName), QStringLiteral("d.rav")).reportToRun();
        // One text and the frame's four sides.
        QCOMPARE(report.labelItems.size(), 5);
        QCOMPARE(report.labelItems[0].kind, ItemKind::StaticText);
        QCOMPARE(report.labelItems[0].text, QStringLiteral("Colheita"));
        QCOMPARE(report.labelItems[0].alignment, Alignment::Center);
        QVERIFY(report.labelItems[0].bold);
        const QRectF label(QPointF(0, 0), stock.label);
        for (int i = 1; i < 5; ++i) {
            const ReportItem &side = report.labelItems[i];
            QCOMPARE(side.kind, ItemKind::Line);
            // The ink of a side is its segment grown by half the line width on each side. It must
            // lie inside the label, with 1e-9 allowed for rounding, so the frame is drawn inset by
            // at least half its width.
            const QRectF ink = QRectF(side.x, side.y, side.width, side.height).normalized()
                                   .adjusted(-side.lineWidth / 2, -side.lineWidth / 2, side.lineWidth / 2, side.lineWidth / 2);
            QVERIFY(label.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(ink));
        }
        QCOMPARE(report.pageItems.size(), 1);
        // The page line keeps its dash and its y of -10 as the design gives them.
        QVERIFY(report.pageItems[0].dashed);
        QCOMPARE(report.pageItems[0].y, -10.0);
    }

    void designFileRoundTrip()
    {
        StockCatalogue catalogue;
        catalogue.addFolder(StockCatalogue::shippedFolder());
        LabelDesign design = defaultDesign(*catalogue.find(QStringLiteral("Avery L7160")));
        design.frame = true;
        // Quotes, a dash, a cedilla, fractional coordinates and a 270° turn all have to survive
        // saving and loading.
        design.texts.append(DesignText{QStringLiteral("Campo \"Norte\" – ç"), {}, QRectF(1.25, 2, 3, 4.1), 7.5, Alignment::Right, true, 270});
        design.symbol->symbology = Symbology::DataMatrix;
        design.symbol->alignment = Alignment::Left;
        design.pageLines = {DesignLine{QRectF(0.1, -10, 0, 7), 0.3, true}};
        const QString path = m_tmp.filePath(QStringLiteral("own.design"));
        saveDesignFile(design, path);
        QCOMPARE(loadDesignFile(path), design);
        // A design without a symbol must also round-trip.
        design.symbol.reset();
        saveDesignFile(design, path);
        QCOMPARE(loadDesignFile(path), design);
    }

    void damagedDesigns_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("what");
        // Each row gives the bytes and the end of the error message.
        QTest::newRow("not JSON") << QByteArray("{\"format\": ") << "unterminated object";
        QTest::newRow("a project") << QByteArray(R"({"format":"mirant-report-project","reports":[]})") << "it is not a label design";
        QTest::newRow("no stock") << QByteArray(R"({"format":"mirant-label-design"})") << "it names no stock";
        QTest::newRow("later version") << QByteArray(R"({"format":"mirant-label-design","version":2,"stock":"A B"})") << "version 2 is unknown";
        QTest::newRow("odd turn") << QByteArray(R"({"format":"mirant-label-design","stock":"A B","texts":[{"field":"Rep","rotation":45}]})")
                                  << "rotation 45 is not 0, 90, 180 or 270";
        QTest::newRow("unknown symbology") << QByteArray(R"({"format":"mirant-label-design","stock":"A B","symbol":{"symbology":"pdf417","width":5,"height":5}})")
                                           << "unknown symbology \"pdf417\"";
        QTest::newRow("unknown alignment") << QByteArray(R"({"format":"mirant-label-design","stock":"A B","symbol":{"align":"justify","width":5,"height":5}})")
                                           << "unknown alignment \"justify\"";
        QTest::newRow("symbol of no size") << QByteArray(R"({"format":"mirant-label-design","stock":"A B","symbol":{"symbology":"qr"}})")
                                           << "the symbol has no size or no field";
        QTest::newRow("negative box") << QByteArray(R"({"format":"mirant-label-design","stock":"A B","texts":[{"width":-1}]})")
                                      << "a box has a negative size";
        QTest::newRow("texts not a list") << QByteArray(R"({"format":"mirant-label-design","stock":"A B","texts":{}})") << "\"texts\" is not a list";
        QTest::newRow("size as text") << QByteArray(R"({"format":"mirant-label-design","stock":"A B","texts":[{"size":"big"}]})") << "\"size\" is not a number";
    }
    void damagedDesigns()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, what);
        try {
            parseDesign(bytes, QStringLiteral("/d/x.design"));
            QFAIL("no error");
        } catch (const AppError &e) {
            // The message names the file and ends with the row's reason and a full stop.
            QCOMPARE(e.message(), QStringLiteral("The label design \"/d/x.design\" is damaged: %1.").arg(what));
        }
    }

    void itemsOffTheLabel_data()
    {
        QTest::addColumn<QRectF>("symbol");
        QTest::addColumn<QRectF>("text");
        QTest::addColumn<QStringList>("off");
        // Edges count as on the label: the text runs from x 20 to 50 and y 25 to 30, touching the
        // right and bottom edges of a 50 × 30 label.
        QTest::newRow("all on it, edges included") << QRectF(0, 0, 20, 20) << QRectF(20, 25, 30, 5) << QStringList{};
        // 31 + 20 = 51 mm passes the 50 mm width.
        QTest::newRow("symbol over the right edge") << QRectF(31, 0, 20, 20) << QRectF(0, 25, 30, 5) << QStringList{"the symbol"};
        QTest::newRow("text above the top") << QRectF(0, 0, 20, 20) << QRectF(0, -1, 30, 5) << QStringList{"the text Rep.: [Rep]"};
        // The symbol is listed before the text.
        QTest::newRow("both") << QRectF(-5, 0, 20, 20) << QRectF(0, 26, 30, 5) << QStringList{"the symbol", "the text Rep.: [Rep]"};
    }
    void itemsOffTheLabel()
    {
        QFETCH(QRectF, symbol);
        QFETCH(QRectF, text);
        QFETCH(QStringList, off);
        StockCatalogue catalogue;
        // A catalogue holding the single roll "B P" that the design names.
        catalogue.addTemplates({{LabelStock::roll(QStringLiteral("B"), QStringLiteral("P"), QSizeF(50, 30), 2)}, {}, {}});
        LabelDesign design;
        design.stock = QStringLiteral("B P");
        design.symbol = DesignSymbol{Symbology::Qr, DesignFields::code, symbol, 0, 0.5};
        design.texts = {DesignText{QStringLiteral("Rep.: "), DesignFields::replication, text, 0, Alignment::Left, false, 0}};
        QCOMPARE(itemsOffLabel(design, QSizeF(50, 30)), off);
        if (off.isEmpty()) {
            // When every item fits, designedProject succeeds; otherwise it throws, naming the off
            // items joined by ", ".
            QCOMPARE(designedProject(design, catalogue, connectionName).reportToRun().labelItems.size(), 2);
            return;
        }
        try {
            designedProject(design, catalogue, connectionName);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("The label design puts %1 off the label of B P.").arg(off.join(QStringLiteral(", "))));
        }
    }

    // Today's six projects are designs on mirant's own stocks: the design's project
    // writes the very same PDF and ZPL, byte for byte.
    void shippedProjectsAreDesigns_data()
    {
        QTest::addColumn<QString>("model");
        // One row for each label model.
        for (const QString &name : LabelModels::names())
            QTest::newRow(qPrintable(name)) << name;
    }
    void shippedProjectsAreDesigns()
    {
        QFETCH(QString, model);
        const LabelModel &m = *LabelModels::named(model);
        const Report shipped = loadProjectFile(QStringLiteral(PROJECTS_DIR "/") + m.projectFileName()).reportToRun();
        StockCatalogue catalogue;
        catalogue.addFolder(StockCatalogue::shippedFolder());
        // The shipped report is turned back into a design on the stock "mirant <model>", then made
        // into a project again.
        const LabelDesign design = designOfReport(shipped, QStringLiteral("mirant ") + model);
        const Report designed = designedProject(design, catalogue, shipped.connection).reportToRun();
        QCOMPARE(designed.labelsPerPage(), shipped.labelsPerPage());

        LabelTable table(QStringLiteral("cds"));
        // Thirty rows with accents, slashes and semicolons, so the text handling is part of what
        // must match.
        for (int i = 0; i < 30; ++i)
            table.appendTexts(u"São João", u"ENSAIO-MILHO", QString::number(1001 + i), u"Trat. A/B; longo", u"2", u"2026");
        DataSetConnection connection;
        connection.setObjectName(shipped.connection);
        connection.setDataSet(&table);
        // For each report the PDF and ZPL bytes are joined, so one comparison covers both outputs.
        QByteArray files[2];
        const Report *reports[2] = {&shipped, &designed};
        for (int r = 0; r < 2; ++r) {
            const LabelRenderer pages(*reports[r], &connection);
            const QString pdf = m_tmp.filePath(QStringLiteral("model-%1.pdf").arg(r));
            QVERIFY(PdfWriter(pages).write(pdf, 1, pages.pageCount()) > 0);
            const QString zpl = m_tmp.filePath(QStringLiteral("model-%1.zpl").arg(r));
            // ZPL at 300 dpi.
            QVERIFY(ZplWriter(pages, 300).write(zpl, 1, pages.pageCount()) > 0);
            for (const QString &path : {pdf, zpl}) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                files[r] += file.readAll();
            }
        }
        // QVERIFY rather than QCOMPARE, so a mismatch does not print the whole file.
        QVERIFY(files[0] == files[1]);
    }

    void reportsThatAreNoDesigns()
    {
        Report report;
        report.name = QStringLiteral("R");
        ReportItem symbol;
        symbol.kind = ItemKind::Barcode;
        // A report with two symbols has no design; neither does one whose only item is a line.
        report.labelItems = {symbol, symbol};
        QVERIFY_THROWS_EXCEPTION(AppError, designOfReport(report, QStringLiteral("B P")));
        ReportItem line;
        line.kind = ItemKind::Line;
        report.labelItems = {line};
        QVERIFY_THROWS_EXCEPTION(AppError, designOfReport(report, QStringLiteral("B P")));
    }

    // A design names its stock; one the catalogue lacks is said by name.
    void designOnItsStock()
    {
        StockCatalogue catalogue;
        catalogue.addFolder(StockCatalogue::shippedFolder());
        LabelDesign design = defaultDesign(*catalogue.find(QStringLiteral("Avery L7651")));
        const ProjectModel project = designedProject(design, catalogue, connectionName);
        QCOMPARE(project.reportToRun().labelsPerPage(), 65);
        QCOMPARE(project.reportToRun().connection, connectionName);
        // A stock name the catalogue lacks makes designedProject throw with that name.
        design.stock = QStringLiteral("Avery 99999");
        try {
            designedProject(design, catalogue, connectionName);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("The label stock \"Avery 99999\" is not in the catalogue."));
        }
    }

    void missingDesignFile()
    {
        // Loading a file that does not exist throws AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, loadDesignFile(m_tmp.filePath(QStringLiteral("none.design"))));
    }
};

QTEST_MAIN(TestDesign)
#include "tst_design.moc"
