/*
 * Tests how label-stock templates in the glabels XML format are read into page and label geometry,
 * checked for fit, gathered into a catalogue, listed, searched and saved back. Template text goes
 * through readStockTemplates, which returns the stocks it accepted and a list of problems of the
 * form "file:line: reason". A StockCatalogue collects such results through addTemplates or
 * addFolder and answers find, listing, stocks and problems. Most rows build their XML with
 * templates(), whose fixed header decides the line numbers that the expected problems quote. All
 * lengths are compared in millimetres, within near's tolerance.
 */
#include "AppError.h"
#include "LabelStock.h"
#include "StockCatalogue.h"
#include "StockDefinition.h"
#include "StockTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

constexpr double inch = 25.4;
// A point is 1/72 inch, about 0.3528 mm, so 181.4 pt comes to about 63.99 mm.
constexpr double point = inch / 72;

QByteArray templates(const QByteArray &body)
{
    return "<?xml version=\"1.0\"?>\n<Glabels-templates>\n" + body + "\n</Glabels-templates>\n";
}

// An absolute tolerance of a millionth of a millimetre, because converting points and inches to
// millimetres rarely gives an exact double.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

// Two rectangles match when each of x, y, width and height is within near's tolerance.
bool nearRect(const QRectF &a, const QRectF &b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) && near(a.height(), b.height());
}

// The Debian folder of glabels' templates: the installed catalogue the tests read.
const QString debianTemplates = QStringLiteral("/usr/share/libglabels-3.0/templates");

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data only fills a table, and each of
// its rows runs once through the slot of the same name without the suffix, which reads the columns
// with QFETCH.
class TestStock : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs before every other test. Once test mode is on, QStandardPaths returns
    // test-only directories in place of the real ones, and glabelsUserTemplates later deletes a
    // whole folder recursively.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true); // the user's own stocks stay out of it
    }

    // Each row maps a length as written in a template to millimetres. Accepted units are mm, cm,
    // in, pt and pc in any case, and a bare number counts as points.
    void lengths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("mm"); // negative: no length
        QTest::newRow("millimetres") << "63.5mm" << 63.5;
        QTest::newRow("centimetres") << "2.5cm" << 25.0;
        QTest::newRow("inches") << "2.625in" << 2.625 * inch;
        QTest::newRow("points") << "12pt" << 12 * point;
        QTest::newRow("picas") << "1pc" << 12 * point;
        // 181.4 with no unit is read as points: 181.4 × 25.4 / 72 ≈ 63.99 mm.
        QTest::newRow("a bare number is points") << "181.4" << 181.4 * point;
        QTest::newRow("spaces around") << " 5 mm " << 5.0;
        QTest::newRow("unit in capitals") << "1IN" << inch;
        // An unknown unit gives no length at all rather than being read as points.
        QTest::newRow("unknown unit") << "5px" << -1.0;
        // glabels reads a unit without its number as no length (Debian's own
        // catalogue has round="in").
        QTest::newRow("a unit alone is none") << "in" << 0.0;
        // Spaces are trimmed before the unit is looked at, so " mm " is handled like "mm" and
        // yields zero.
        QTest::newRow("a unit alone, spaced") << " mm " << 0.0;
        QTest::newRow("words") << "wide" << -1.0;
        // Text that a number parser could read as infinity is still refused, as is "nan mm" below.
        QTest::newRow("infinite") << "inf" << -1.0;
        QTest::newRow("not a number") << "nan mm" << -1.0;
        // 1e308 is a finite double, but multiplied by 25.4 it overflows to infinity, so the
        // converted length must be refused as well.
        QTest::newRow("beyond doubles in inches") << "1e308in" << -1.0;
    }
    // A negative expected value means no length at all. Zero is a real result here, for a unit
    // standing alone, so absence is marked by the sign of the value rather than by zero.
    void lengths()
    {
        QFETCH(QString, text);
        QFETCH(double, mm);
        // The result is an optional, which separates "no length" from a length of zero.
        const std::optional<double> read = parseTemplateLength(text);
        if (mm < 0) {
            QVERIFY(!read);
        } else {
            QVERIFY(read);
            // On failure the message shows the value that was read.
            QVERIFY2(near(*read, mm), qPrintable(QString::number(*read)));
        }
    }

    // Each label shape and page kind as the format writes it, one template a row.
    void templateGeometry_data()
    {
        // Page and label sizes are in millimetres. Shape and kind are stored as int because the
        // enums are compared through int(...).
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QSizeF>("label");
        QTest::addColumn<double>("radius");
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QRectF>("last"); // the last label's box on the page
        // Three columns by seven rows make 21 labels. The last label sits in column 3, row 7: x =
        // (21.2 + 2 × 187.2) pt = 395.6 pt ≈ 139.56 mm and y = (43.9 + 6 × 108) pt = 691.9 pt ≈
        // 244.09 mm. Its round="5" gives a corner radius of 5 pt.
        QTest::newRow("rectangles on A4, lengths in points") << QByteArray(
            R"(<Template brand="B" part="1" size="A4" _description="Mailing labels">
                 <Meta category="label"/>
                 <Label-rectangle id="0" width="181.4" height="108" round="5">
                   <Markup-margin size="5"/>
                   <Layout nx="3" ny="7" x0="21.2" y0="43.9" dx="187.2" dy="108"/>
                 </Label-rectangle></Template>)")
            << QSizeF(210, 297) << QSizeF(181.4 * point, 108 * point) << 5 * point
            << int(LabelShape::Rectangle) << int(StockKind::Sheet) << 21
            << QRectF((21.2 + 2 * 187.2) * point, (43.9 + 6 * 108) * point, 181.4 * point, 108 * point);
        // A round label of radius 0.75 in fills a 1.5 in square, and its radius is expected as the
        // corner radius. The last of 4 × 5 = 20 labels is at x = 0.5 + 3 × 2 = 6.5 in and y = 0.75
        // + 4 × 2 = 8.75 in.
        QTest::newRow("round labels on US Letter, drawn in their square") << QByteArray(
            R"(<Template brand="B" part="1" size="US-Letter">
                 <Label-round id="0" radius="0.75in">
                   <Layout nx="4" ny="5" x0="0.5in" y0="0.75in" dx="2in" dy="2in"/>
                 </Label-round></Template>)")
            << QSizeF(8.5 * inch, 11 * inch) << QSizeF(1.5 * inch, 1.5 * inch) << 0.75 * inch
            << int(LabelShape::Round) << int(StockKind::Sheet) << 20
            << QRectF(6.5 * inch, 8.75 * inch, 1.5 * inch, 1.5 * inch);
        // size="Other" takes the page from its own width and height. An ellipse has no round
        // attribute, so its radius is 0, and the second label starts at 5 + 50 = 55 mm.
        QTest::newRow("ellipses on a page of its own size") << QByteArray(
            R"(<Template brand="B" part="1" size="Other" width="100mm" height="50mm">
                 <Label-ellipse id="0" width="40mm" height="20mm">
                   <Layout nx="2" ny="1" x0="5mm" y0="5mm" dx="50mm" dy="0"/>
                 </Label-ellipse></Template>)")
            << QSizeF(100, 50) << QSizeF(40, 20) << 0.0 << int(LabelShape::Ellipse) << int(StockKind::Sheet) << 2
            << QRectF(55, 5, 40, 20);
        // The page is exactly the label's size and holds one label, so the stock is expected to be
        // a roll. The 35 mm dy against a 32 mm label is the step from one label to the next.
        QTest::newRow("a roll: the page is the label, dy the step") << QByteArray(
            R"(<Template brand="B" part="1" size="Other" width="57mm" height="32mm">
                 <Label-rectangle id="0" width="57mm" height="32mm" round="1.5mm">
                   <Layout nx="1" ny="1" x0="0" y0="0" dx="57mm" dy="35mm"/>
                 </Label-rectangle></Template>)")
            << QSizeF(57, 32) << QSizeF(57, 32) << 1.5 << int(LabelShape::Rectangle) << int(StockKind::Roll) << 1
            << QRectF(0, 0, 57, 32);
        // One label the size of a named paper is a full sheet, not a roll.
        QTest::newRow("a full sheet of A4") << QByteArray(
            R"(<Template brand="B" part="1" size="A4">
                 <Label-rectangle id="0" width="210mm" height="297mm" round="0">
                   <Layout nx="1" ny="1" x0="0" y0="0" dx="210mm" dy="297mm"/>
                 </Label-rectangle></Template>)")
            << QSizeF(210, 297) << QSizeF(210, 297) << 0.0 << int(LabelShape::Rectangle) << int(StockKind::Sheet) << 1
            << QRectF(0, 0, 210, 297);
        // Two layouts interleave: the places run row by row over both.
        QTest::newRow("discs in two layouts") << QByteArray(
            R"(<Template brand="B" part="1" size="A4">
                 <Label-cd id="0" radius="58mm" hole="20mm">
                   <Layout nx="1" ny="2" x0="5mm" y0="5mm" dx="120mm" dy="171mm"/>
                   <Layout nx="1" ny="1" x0="89mm" y0="90mm" dx="120mm" dy="120mm"/>
                 </Label-cd></Template>)")
            << QSizeF(210, 297) << QSizeF(116, 116) << 58.0 << int(LabelShape::Disc) << int(StockKind::Sheet) << 3
            << QRectF(5, 176, 116, 116);
    }
    // Each row must read without problems into exactly one stock. The boxes from labelRectangles
    // must number labelsPerPage, and the last box must match the expected one.
    void templateGeometry()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QSizeF, page);
        QFETCH(QSizeF, label);
        QFETCH(double, radius);
        QFETCH(int, shape);
        QFETCH(int, kind);
        QFETCH(int, perPage);
        QFETCH(QRectF, last);
        // The file name passed here is the one problems would quote.
        const StockTemplates read = readStockTemplates(templates(xml), QStringLiteral("t.xml"));
        QCOMPARE(read.problems, QStringList());
        QCOMPARE(read.stocks.size(), 1);
        const LabelStock &s = read.stocks.constFirst();
        QVERIFY(near(s.page.width(), page.width()) && near(s.page.height(), page.height()));
        QVERIFY(near(s.label.width(), label.width()) && near(s.label.height(), label.height()));
        QVERIFY(near(s.cornerRadius, radius));
        QCOMPARE(int(s.shape), shape);
        QCOMPARE(int(s.kind()), kind);
        QCOMPARE(s.labelsPerPage(), perPage);
        const QList<QRectF> boxes = s.labelRectangles();
        QCOMPARE(boxes.size(), perPage);
        // On failure the message gives the last box's x and y.
        QVERIFY2(nearRect(boxes.constLast(), last), qPrintable(QStringLiteral("%1 %2").arg(boxes.constLast().x()).arg(boxes.constLast().y())));
        // With two layouts, the order ignores which layout a box came from. In the disc row,
        // layout 1 places boxes at y 5 and 176 and layout 2 at y 90, so the order is 5, 90, 176
        // and the last box is (5, 176).
        for (qsizetype i = 1; i < boxes.size(); ++i) // place order: top to bottom, then left to right
            QVERIFY(boxes[i - 1].y() < boxes[i].y() || (near(boxes[i - 1].y(), boxes[i].y()) && boxes[i - 1].x() < boxes[i].x()));
    }

    // A disc label knows its hole, centred in its box (a clipped disc's too); a box
    // on the label reaches into it or keeps clear, touching the rim is clear.
    void discHoles_data()
    {
        // Each box is in the label's own coordinates. overHole tells whether the box is expected
        // to reach into the 20.5 mm hole centred in the label.
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<bool>("overHole");
        // Two discs of radius 58 mm in one column; each label is the 116 mm square around its
        // disc, with the centre at (58, 58).
        const QByteArray cd = R"(<Label-cd id="0" radius="58mm" hole="20.5mm"><Layout nx="1" ny="2" x0="47mm" y0="5mm" dx="0" dy="120mm"/></Label-cd>)";
        // Width and height clip the disc to 116 × 80 mm, so the centre of the hole moves to (58,
        // 40).
        const QByteArray clipped = R"(<Label-cd id="0" radius="58mm" hole="20.5mm" width="116mm" height="80mm"><Layout/></Label-cd>)";
        // The box spans 50 to 66 on both axes, so it contains the centre at (58, 58).
        QTest::newRow("over the middle") << cd << QRectF(50, 50, 16, 16) << true;
        // The box's nearest point to the centre is (40, 58), 18 mm away, inside the 20.5 mm
        // radius.
        QTest::newRow("across the rim") << cd << QRectF(10, 50, 30, 10) << true;
        // Here the nearest point is (37, 58), 21 mm away, so the box is clear.
        QTest::newRow("beside the hole") << cd << QRectF(10, 50, 27, 10) << false;
        // The nearest point is (37.5, 58), exactly 20.5 mm away. Touching the rim counts as clear.
        QTest::newRow("touching the rim") << cd << QRectF(10, 50, 27.5, 10) << false;
        // The nearest corner (80, 80) is √(22² + 22²) ≈ 31.1 mm from the centre.
        QTest::newRow("in the corner of the square") << cd << QRectF(80, 80, 30, 30) << false;
        // The nearest corner (70, 70) is √(12² + 12²) ≈ 17.0 mm away, inside the hole.
        QTest::newRow("corner near the hole") << cd << QRectF(70, 70, 30, 30) << true;
        // On the clipped disc the box covers the moved centre at (58, 40).
        QTest::newRow("clipped disc, its middle") << clipped << QRectF(50, 35, 16, 10) << true;
        // The nearest point (58, 17) lies 23 mm from the centre at (58, 40), so the box is clear.
        QTest::newRow("clipped disc, its top") << clipped << QRectF(30, 2, 56, 15) << false;
    }
    // The hole's radius and centre are compared exactly, and holeUnder returns a null pointer when
    // the box keeps clear of every hole.
    void discHoles()
    {
        QFETCH(QByteArray, label);
        QFETCH(QRectF, box);
        QFETCH(bool, overHole);
        const StockTemplates read = readStockTemplates(templates(R"(<Template brand="B" part="CD" size="A4">)" + label + "</Template>"),
                                                       QStringLiteral("cd.xml"));
        QCOMPARE(read.problems, QStringList());
        const LabelStock &disc = read.stocks.constFirst();
        QCOMPARE(disc.holes.size(), 1);
        QCOMPARE(disc.holes[0].radius, 20.5);
        // The centre is half the label's width and height, so it also follows the clipped disc's
        // 80 mm height.
        QCOMPARE(disc.holes[0].centre, QPointF(disc.label.width() / 2, disc.label.height() / 2));
        QCOMPARE(disc.holeUnder(box) != nullptr, overHole);
        // Other labels have none.
        QVERIFY(LabelStock::roll(QStringLiteral("B"), QStringLiteral("R"), QSizeF(116, 116), 0).holeUnder(box) == nullptr);
    }

    // A bad template is left out with its line and reason; its neighbours are read.
    void badTemplatesAreLeftOut_data()
    {
        // Each bad template is read between two good ones. why is the exact reason expected after
        // the "file:line: " prefix.
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("why");
        QTest::newRow("unknown paper") << QByteArray(R"(<Template brand="X" part="1" size="Foolscap"><Label-rectangle width="1in" height="1in"><Layout/></Label-rectangle></Template>)")
                                       << "unknown paper \"Foolscap\"";
        QTest::newRow("no length") << QByteArray(R"(<Template brand="X" part="1" size="A4"><Label-rectangle width="wide" height="1in"><Layout/></Label-rectangle></Template>)")
                                   << "width \"wide\" is no length";
        QTest::newRow("negative length") << QByteArray(R"(<Template brand="X" part="1" size="A4"><Label-rectangle width="-1in" height="1in"><Layout/></Label-rectangle></Template>)")
                                         << "width \"-1in\" is no length";
        QTest::newRow("no layout") << QByteArray(R"(<Template brand="X" part="1" size="A4"><Label-rectangle width="1in" height="1in"/></Template>)")
                                   << "the label has no layout";
        QTest::newRow("no label") << QByteArray(R"(<Template brand="X" part="1" size="A4"><Meta category="label"/></Template>)")
                                  << "the template has no label";
        // A single layout count of 100000 is refused by itself, before any page total is reckoned.
        QTest::newRow("absurd count") << QByteArray(R"(<Template brand="X" part="1" size="A4"><Label-rectangle width="1in" height="1in"><Layout nx="100000"/></Label-rectangle></Template>)")
                                      << "nx \"100000\" is no count of labels";
        // Each layout is within range, but 100 × 100 + 1 = 10001 labels across both exceeds 10000
        // a page.
        QTest::newRow("absurd page") << QByteArray(R"(<Template brand="X" part="1" size="A4"><Label-rectangle width="1in" height="1in"><Layout nx="100" ny="100"/><Layout nx="1" ny="1"/></Label-rectangle></Template>)")
                                     << "more than 10000 labels a page";
        // A brand without a part is refused even though the template has no label to check.
        QTest::newRow("no part") << QByteArray(R"(<Template brand="X" size="A4"/>)") << "a template needs a brand and a part";
        // A hole radius equal to the disc radius is refused; the reason speaks of width.
        QTest::newRow("hole as wide as the disc") << QByteArray(R"(<Template brand="X" part="1" size="A4"><Label-cd radius="20mm" hole="20mm"><Layout/></Label-cd></Template>)")
                                                  << "the hole is as wide as the disc";
    }
    // Checks that one bad template costs only itself: the templates before and after it are still
    // read.
    void badTemplatesAreLeftOut()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, why);
        // The '%' placeholder is replaced to give the two good templates parts "1" and "2".
        const QByteArray good = R"(<Template brand="G" part="%" size="A4"><Label-rectangle width="1in" height="1in"><Layout/></Label-rectangle></Template>)";
        QByteArray before = good, after = good;
        const StockTemplates read = readStockTemplates(templates(before.replace('%', "1") + "\n" + bad + "\n" + after.replace('%', "2")),
                                                       QStringLiteral("t.xml"));
        // Exactly one problem is expected, at the bad template's line.
        QCOMPARE(read.problems, QStringList{QStringLiteral("t.xml:4: ") + why});
        QCOMPARE(read.stocks.size(), 2);
        // The second stock read is part "2", so reading went on past the bad template.
        QCOMPARE(read.stocks[1].part, QStringLiteral("2"));
    }

    // Labels over one another or off their page are refused with the reason;
    // labels that meet, or meet the page's edge to a rounding, fit.
    void stocksMustFit_data()
    {
        // Every row sits on an A4 page, 210 × 297 mm. An empty reason means the stock must be
        // accepted.
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QString>("why"); // empty: it fits
        // These labels would also run off the page (5 + 100 + 150 = 255 mm), but only the overlap
        // is expected as the reason.
        QTest::newRow("over their pitch across, off the page")
            << QByteArray(R"(<Label-rectangle width="150mm" height="40mm"><Layout nx="2" ny="7" x0="5mm" y0="5mm" dx="100mm" dy="40mm"/></Label-rectangle>)")
            << "labels 150 mm wide overlap at a pitch of 100 mm across";
        // Labels 40 mm high at a 39 mm step down overlap by 1 mm.
        QTest::newRow("over their pitch down")
            << QByteArray(R"(<Label-rectangle width="50mm" height="40mm"><Layout nx="2" ny="3" x0="5mm" y0="5mm" dx="60mm" dy="39mm"/></Label-rectangle>)")
            << "labels 40 mm high overlap at a pitch of 39 mm down";
        // A round label of radius 20 mm is 40 mm across, more than its 35 mm pitch.
        QTest::newRow("round labels over their pitch")
            << QByteArray(R"(<Label-round radius="20mm"><Layout nx="4" ny="1" x0="5mm" y0="5mm" dx="35mm" dy="0"/></Label-round>)")
            << "labels 40 mm wide overlap at a pitch of 35 mm across";
        // The third label ends at 5 + 2 × 70 + 70 = 215 mm, beyond the 210 mm width.
        QTest::newRow("past the right edge")
            << QByteArray(R"(<Label-rectangle width="70mm" height="40mm"><Layout nx="3" ny="1" x0="5mm" y0="5mm" dx="70mm" dy="40mm"/></Label-rectangle>)")
            << "labels reach 215 mm across a page 210 mm wide";
        // The third row ends at 5 + 2 × 100 + 100 = 305 mm, beyond 297 mm.
        QTest::newRow("past the bottom")
            << QByteArray(R"(<Label-rectangle width="70mm" height="100mm"><Layout nx="1" ny="3" x0="5mm" y0="5mm" dx="70mm" dy="100mm"/></Label-rectangle>)")
            << "labels reach 305 mm down a page 297 mm high";
        // Layout 1 covers x 5–105 and y 5–85. Layout 2's label at (40, 70), 50 × 40 mm, falls
        // within that area.
        QTest::newRow("two layouts on one place")
            << QByteArray(R"(<Label-rectangle width="50mm" height="40mm"><Layout nx="2" ny="2" x0="5mm" y0="5mm" dx="50mm" dy="40mm"/><Layout nx="1" ny="1" x0="40mm" y0="70mm"/></Label-rectangle>)")
            << "labels of layouts 1 and 2 overlap";
        // 3 × 70 = 210 mm and 10 × 29.7 = 297 mm, so the labels meet each other and exactly reach
        // the page's edges.
        QTest::newRow("labels that meet, filling the page")
            << QByteArray(R"(<Label-rectangle width="70mm" height="29.7mm"><Layout nx="3" ny="10" x0="0" y0="0" dx="70mm" dy="29.7mm"/></Label-rectangle>)")
            << "";
        // Labels 52 mm wide at a 51.86 mm pitch overlap by 0.14 mm, yet they are expected to fit.
        QTest::newRow("a maker's rounding over the pitch")
            << QByteArray(R"(<Label-rectangle width="52mm" height="30mm"><Layout nx="3" ny="1" x0="0" y0="0" dx="51.86mm" dy="0"/></Label-rectangle>)")
            << "";
        // 2.75591 in is about 70.00011 mm, so three labels reach about 210.0003 mm, a hair past
        // the edge, and still fit.
        QTest::newRow("inches rounded past the edge by a hair")
            << QByteArray(R"(<Label-rectangle width="2.75591in" height="1in"><Layout nx="3" ny="1" x0="0" y0="0" dx="2.75591in" dy="1in"/></Label-rectangle>)")
            << "";
        // The 116 mm squares overlap: the first is at 5–121 and the other at 89–205 across. The
        // disc centres (63, 63) and (147, 148) are about 119.5 mm apart, though, which is more
        // than 116, so the discs themselves keep clear.
        QTest::newRow("discs of two layouts, their squares over each other")
            << QByteArray(R"(<Label-cd radius="58mm" hole="20mm"><Layout nx="1" ny="2" x0="5mm" y0="5mm" dx="0" dy="171mm"/><Layout nx="1" ny="1" x0="89mm" y0="90mm"/></Label-cd>)")
            << "";
        // Layout 2's centre at (118, 118) is about 77.8 mm from (63, 63), less than 116, so the
        // discs overlap.
        QTest::newRow("discs of two layouts over each other")
            << QByteArray(R"(<Label-cd radius="58mm" hole="20mm"><Layout nx="1" ny="2" x0="5mm" y0="5mm" dx="0" dy="171mm"/><Layout nx="1" ny="1" x0="60mm" y0="60mm"/></Label-cd>)")
            << "labels of layouts 1 and 2 overlap";
        // Layout 1 ends at x 105, where layout 2 begins; edges that meet count as fitting.
        QTest::newRow("two layouts side by side")
            << QByteArray(R"(<Label-rectangle width="50mm" height="40mm"><Layout nx="2" ny="2" x0="5mm" y0="5mm" dx="50mm" dy="40mm"/><Layout nx="1" ny="2" x0="105mm" y0="5mm" dx="0" dy="40mm"/></Label-rectangle>)")
            << "";
        // With a single column, dx = 0 is no pitch at all, so it is not read as an overlap.
        QTest::newRow("one column, its pitch across unused")
            << QByteArray(R"(<Label-rectangle width="100mm" height="40mm"><Layout nx="1" ny="2" x0="5mm" y0="5mm" dx="0" dy="40mm"/></Label-rectangle>)")
            << "";
    }
    void stocksMustFit()
    {
        QFETCH(QByteArray, label);
        QFETCH(QString, why);
        const StockTemplates read = readStockTemplates(templates("<Template brand=\"X\" part=\"1\" size=\"A4\">" + label + "</Template>"),
                                                       QStringLiteral("t.xml"));
        if (why.isEmpty()) {
            QCOMPARE(read.problems, QStringList());
            QCOMPARE(read.stocks.size(), 1);
        } else {
            QCOMPARE(read.problems, QStringList{QStringLiteral("t.xml:3: ") + why});
            QVERIFY(read.stocks.isEmpty());
        }
    }

    // A refused stock is never listed, nor its equivalents.
    void unfitStockIsNotListed()
    {
        // Only the original is refused; its equivalent never gets geometry to copy.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("wide.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(templates(R"(<Template brand="Wide" part="150x40" size="A4">
            <Label-rectangle width="150mm" height="40mm"><Layout nx="2" ny="7" x0="5mm" y0="5mm" dx="100mm" dy="40mm"/></Label-rectangle></Template>
            <Template brand="Wide" part="copy" equiv="150x40"/>)"));
        file.close();
        StockCatalogue catalogue;
        catalogue.addFolder(dir.path());
        // Only the refusal is expected. The equivalent of a refused part adds no problem of its
        // own, and the path of the file read starts the message.
        QCOMPARE(catalogue.problems(), QStringList{file.fileName() + QStringLiteral(":3: labels 150 mm wide overlap at a pitch of 100 mm across")});
        QVERIFY(catalogue.stocks().isEmpty());
        QVERIFY(catalogue.listing(QStringLiteral("wide")).isEmpty());
    }

    // glabels 3 saves a user's template as BRAND_PART.template in its folder.
    void glabelsUserTemplates()
    {
        // The folder is emptied and then created again, so only this file is in it when the
        // catalogue reads.
        const QString folder = StockCatalogue::glabelsUserFolder();
        QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/Station_Seed-50x25.template"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The root here carries an XML namespace, the Other page is 28 mm high, and y0 of 1.5 mm
        // puts the 25 mm label 1.5 mm down.
        file.write("<?xml version=\"1.0\"?>\n<Glabels-templates xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
                   R"(<Template brand="Station" part="Seed-50x25" size="Other" width="50mm" height="28mm" description="Seed bags">)"
                   R"(<Meta category="user-defined"/>)"
                   R"(<Label-rectangle id="0" width="50mm" height="25mm" round="1mm" x_waste="0pt" y_waste="0pt">)"
                   R"(<Markup-margin size="1mm"/><Layout nx="1" ny="1" x0="0pt" y0="1.5mm" dx="0pt" dy="0pt"/>)"
                   "</Label-rectangle></Template>\n</Glabels-templates>\n");

        file.close();
        // The standard catalogue is read while the file still exists. The folder is removed
        // straight after, and the catalogue keeps the stock it read.
        const StockCatalogue catalogue = StockCatalogue::standard();
        QDir(folder).removeRecursively();
        // find takes the brand and the part joined by a space.
        const LabelStock *s = catalogue.find(QStringLiteral("Station Seed-50x25"));
        QVERIFY(s);
        QVERIFY(nearRect(s->labelRectangles().constFirst(), QRectF(0, 1.5, 50, 25)));
    }

    // Checks that XML with another root, and text that is not XML, give no stocks and no problems;
    // for the text that is not XML, only the stocks are checked.
    void otherXmlHoldsNoStocks()
    {
        const StockTemplates read = readStockTemplates("<?xml version=\"1.0\"?><Glabels-paper-sizes><Paper-size id=\"A4\"/></Glabels-paper-sizes>",
                                                       QStringLiteral("paper-sizes.xml"));
        QVERIFY(read.stocks.isEmpty());
        QVERIFY(read.problems.isEmpty());
        QVERIFY(readStockTemplates("not xml at all", QStringLiteral("x.xml")).stocks.isEmpty());
    }

    // An equivalent copies its original's geometry under its own part, even when
    // it comes first or its original is in another file; a missing original adds nothing.
    void equivalents()
    {
        // The first file holds only equivalents: one of a part not read yet, one of that
        // equivalent in turn, and one of a part that never appears.
        StockCatalogue catalogue;
        catalogue.addTemplates(readStockTemplates(templates(R"(<Template brand="Avery" part="L7160" equiv="7160"/>
            <Template brand="Avery" part="J8160" equiv="L7160" description="Inkjet"/>
            <Template brand="Avery" part="X1" equiv="nothing"/>)"), QStringLiteral("a.xml")));
        // No equivalent counts until its original has been read.
        QCOMPARE(catalogue.stocks().size(), 0);
        catalogue.addTemplates(readStockTemplates(templates(R"(<Template brand="Avery" part="7160" size="A4" description="Mailing">
            <Label-rectangle width="63.5mm" height="38.1mm" round="1.5mm"><Layout nx="3" ny="7" x0="7.21mm" y0="15.15mm" dx="66.04mm" dy="38.1mm"/></Label-rectangle></Template>)"),
                                                  QStringLiteral("b.xml")));
        // The original, its equivalent, and the equivalent of that equivalent make 3; the
        // equivalent with no original is still missing.
        QCOMPARE(catalogue.stocks().size(), 3);
        // The search is given in lower case and still finds the part.
        const LabelStock *copy = catalogue.find(QStringLiteral("avery l7160"));
        QVERIFY(copy);
        QCOMPARE(copy->part, QStringLiteral("L7160"));
        // An equivalent with no description takes its original's description.
        QCOMPARE(copy->description, QStringLiteral("Mailing"));
        QCOMPARE(copy->labelRectangles(), catalogue.find(QStringLiteral("Avery 7160"))->labelRectangles());
        // An equivalent's own description wins over the original's.
        QCOMPARE(catalogue.find(QStringLiteral("Avery J8160"))->description, QStringLiteral("Inkjet"));
        QVERIFY(!catalogue.find(QStringLiteral("Avery X1")));
    }

    // The stocks the tests print on, from the shipped catalogue and the installed one.
    void catalogueStocks_data()
    {
        // folder selects the catalogue to read. first is the first label's box and gap is the roll
        // gap, both in millimetres.
        QTest::addColumn<QString>("folder"); // "shipped" or "installed"
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QRectF>("first");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("gap");
        // US Letter is 215.9 × 279.4 mm.
        const QSizeF a4(210, 297), letter(8.5 * inch, 11 * inch);
        QTest::newRow("A4, 8") << "shipped" << "Avery L7165" << int(StockKind::Sheet) << 8 << a4 << QRectF(4.65, 13.1, 99.1, 67.7) << 2.5 << 0.0;
        QTest::newRow("A4, 21") << "shipped" << "Avery L7160" << int(StockKind::Sheet) << 21 << a4 << QRectF(7.21, 15.15, 63.5, 38.1) << 1.5 << 0.0;
        QTest::newRow("A4, 65") << "shipped" << "Avery L7651" << int(StockKind::Sheet) << 65 << a4 << QRectF(4.67, 10.7, 38.1, 21.2) << 1.0 << 0.0;
        QTest::newRow("Letter, 30") << "shipped" << "Avery 5160" << int(StockKind::Sheet) << 30 << letter
                                    << QRectF(0.1875 * inch, 0.5 * inch, 2.625 * inch, inch) << 0.0625 * inch << 0.0;
        // A 0.125 in gap is 3.175 mm; the listing shows it as 3.18.
        QTest::newRow("roll 2x1 in") << "shipped" << "Roll 2x1in" << int(StockKind::Roll) << 1 << QSizeF(2 * inch, inch)
                                     << QRectF(0, 0, 2 * inch, inch) << 0.0625 * inch << 0.125 * inch;
        QTest::newRow("roll 57x32 mm") << "shipped" << "Roll 57x32mm" << int(StockKind::Roll) << 1 << QSizeF(57, 32)
                                       << QRectF(0, 0, 57, 32) << 1.5 << 3.0;
        QTest::newRow("strips") << "shipped" << "mirant strips" << int(StockKind::Sheet) << 11 << a4 << QRectF(6, 12, 18, 273) << 0.0 << 0.0;
        QTest::newRow("harvest") << "shipped" << "mirant harvest" << int(StockKind::Sheet) << 12 << a4 << QRectF(5, 13.5, 100, 45) << 0.0 << 0.0;
        // One label of 104 × 32.1 mm sits 3 mm in on a page of 110 × 38.1 mm, and the stock is
        // expected to be a sheet. The rolls, by contrast, have a page equal to their label.
        QTest::newRow("matrix") << "shipped" << "mirant matrix" << int(StockKind::Sheet) << 1 << QSizeF(110, 38.1) << QRectF(3, 3, 104, 32.1) << 0.0 << 0.0;
        QTest::newRow("thermal tag") << "shipped" << "mirant thermal" << int(StockKind::Roll) << 1 << QSizeF(25.4, 260) << QRectF(0, 0, 25.4, 260) << 0.0 << 0.0;
        QTest::newRow("slp-2rle") << "shipped" << "mirant slp-2rle" << int(StockKind::Roll) << 1 << QSizeF(36, 89) << QRectF(0, 0, 36, 89) << 0.0 << 0.0;
        QTest::newRow("slp-srl") << "shipped" << "mirant slp-srl" << int(StockKind::Roll) << 1 << QSizeF(54, 101) << QRectF(0, 0, 54, 101) << 0.0 << 0.0;
        // glabels' own (Debian's glabels-data), lengths in points, an equivalent.
        QTest::newRow("installed A4, 21, equivalent") << "installed" << "Avery L7160" << int(StockKind::Sheet) << 21 << a4
                                                      << QRectF(21.2 * point, 43.9 * point, 181.4 * point, 108 * point) << 5 * point << 0.0;
        // The installed catalogue places this part 0.15625 in from the left, not 0.1875 in as the
        // shipped one does, so each is read on its own.
        QTest::newRow("installed Letter, 30") << "installed" << "Avery 5160" << int(StockKind::Sheet) << 30 << letter
                                              << QRectF(0.15625 * inch, 0.5 * inch, 2.625 * inch, inch) << 0.0625 * inch << 0.0;
        QTest::newRow("installed roll") << "installed" << "Dymo 11354" << int(StockKind::Roll) << 1 << QSizeF(32, 57)
                                        << QRectF(0, 0, 32, 57) << 0.0 << 0.0;
    }
    // Each row reads a single folder into a fresh catalogue, so the stock found comes from that
    // folder alone.
    void catalogueStocks()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(int, perPage);
        QFETCH(QSizeF, page);
        QFETCH(QRectF, first);
        QFETCH(double, radius);
        QFETCH(double, gap);
        StockCatalogue catalogue;
        // Problems are not checked for the installed folder; installedCatalogueIsWhole covers the
        // templates it leaves out. The shipped folder must read without any.
        if (folder == QLatin1String("installed")) {
            // glabels-data is part of the set-up; without it there is nothing to test against.
            QVERIFY2(StockCatalogue::installedFolders().contains(debianTemplates),
                     "glabels-data is not installed (./dev installs it)");
            catalogue.addFolder(debianTemplates);
        } else {
            catalogue.addFolder(StockCatalogue::shippedFolder());
            QCOMPARE(catalogue.problems(), QStringList());
        }
        const LabelStock *s = catalogue.find(name);
        QVERIFY(s);
        QCOMPARE(int(s->kind()), kind);
        QCOMPARE(s->labelsPerPage(), perPage);
        QVERIFY(near(s->page.width(), page.width()) && near(s->page.height(), page.height()));
        QVERIFY(nearRect(s->labelRectangles().constFirst(), first));
        QVERIFY(near(s->cornerRadius, radius));
        QVERIFY(near(s->gap(), gap));
        // A margin of 0.01 mm on each side lets rounding in the templates through, such as the
        // inch lengths that run a hair past the edge.
        for (const QRectF &box : s->labelRectangles()) // every label on its page
            QVERIFY(QRectF(QPointF(0, 0), s->page).adjusted(-0.01, -0.01, 0.01, 0.01).contains(box));
    }

    // Read with Source::Installed, the templates that are left out go to installedProblems, and
    // problems() stays empty.
    void installedCatalogueIsWhole()
    {
        StockCatalogue catalogue;
        catalogue.addFolder(debianTemplates, StockCatalogue::Source::Installed);
        // Read as glabels reads it: a corner radius of "in" is none. What is left
        // out runs off its sheet or over its neighbours, and is not said.
        QCOMPARE(catalogue.problems(), QStringList());
        // A part containing spaces and parentheses is still found by its full name.
        QVERIFY(catalogue.find(QStringLiteral("Online Labels OL320 (rectangle)")));
        QVERIFY(!catalogue.find(QStringLiteral("Rayfilm 7001")));
        // Each message left must be a fit reason: labels that reach or start beyond the page,
        // labels of two layouts, or a size followed by "overlap".
        const QRegularExpression misfit(QStringLiteral(": labels (reach|start|of layouts|\\d.* overlap)"));
        for (const QString &left : catalogue.installedProblems())
            QVERIFY2(left.contains(misfit), qPrintable(left));
        // On failure all the messages are printed, one per line.
        QVERIFY2(catalogue.installedProblems().size() < 20, qPrintable(catalogue.installedProblems().join(u'\n')));
        // About 1,750 stocks with their equivalents; templates of papers we do not know are left out.
        QVERIFY2(catalogue.stocks().size() > 1500, qPrintable(QString::number(catalogue.stocks().size())));
        // The standard catalogue must hold both a shipped stock and an installed one, and report
        // no problems.
        const StockCatalogue standard = StockCatalogue::standard();
        QVERIFY(standard.find(QStringLiteral("mirant harvest")));
        QVERIFY(standard.find(QStringLiteral("Dymo 11354")));
        QCOMPARE(standard.problems(), QStringList()); // nothing said on every run
    }

    void search_data()
    {
        // lines is the exact listing expected, in order. Each line gives brand and part, the paper
        // or "roll", the count and the label size in millimetres, then the description in
        // parentheses.
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("lines");
        // Part of a part number is enough: "716" matches the three parts that begin with it.
        QTest::newRow("maker and part") << "avery 716" << QStringList{
            "Avery L7160: A4 sheet, 21 labels 63.5 x 38.1 mm (Address labels, 21 per sheet)",
            "Avery L7163: A4 sheet, 14 labels 99.1 x 38.1 mm (Address labels, 14 per sheet)",
            "Avery L7165: A4 sheet, 8 labels 99.1 x 67.7 mm (Parcel labels, 8 per sheet)"};
        QTest::newRow("rolls, numbers in order") << "roll" << QStringList{
            "Roll 2x1in: roll, labels 50.8 x 25.4 mm, gap 3.18 mm (Thermal roll)",
            "Roll 4x2in: roll, labels 101.6 x 50.8 mm, gap 3.18 mm (Thermal roll)",
            "Roll 57x32mm: roll, labels 57 x 32 mm, gap 3 mm (Thermal roll)"};
        // A paper of type Other is named by its size, and a single label is written without a
        // plural.
        QTest::newRow("a page of its own size") << "matrix" << QStringList{
            "mirant matrix: 110 x 38.1 mm sheet, 1 label 104 x 32.1 mm (Label stock for a matrix printer, one label a page)"};
        // 2.625 in is 66.675 mm, shown to two decimals as 66.68.
        QTest::newRow("letter") << "5160" << QStringList{"Avery 5160: US-Letter sheet, 30 labels 66.68 x 25.4 mm (Address labels, 30 per sheet)"};
        // Both words must match one stock; a stock that matches only one of them is not listed.
        QTest::newRow("nothing") << "avery roll" << QStringList{};
    }
    // Only the shipped folder is read, so the expected lines do not depend on what is installed.
    void search()
    {
        QFETCH(QString, words);
        QFETCH(QStringList, lines);
        StockCatalogue catalogue;
        catalogue.addFolder(StockCatalogue::shippedFolder());
        QCOMPARE(catalogue.listing(words), lines);
    }

    // A round label is listed as its diameter: radius 20 mm gives "40 mm across", and 4 × 6 = 24
    // labels. An empty search lists every stock.
    void listingOfRoundLabels()
    {
        StockCatalogue catalogue;
        catalogue.addTemplates(readStockTemplates(templates(R"(<Template brand="B" part="R40" size="A4">
            <Label-round radius="20mm"><Layout nx="4" ny="6" x0="10mm" y0="10mm" dx="50mm" dy="45mm"/></Label-round></Template>)"),
                                                  QStringLiteral("r.xml")));
        QCOMPARE(catalogue.listing(QString()), QStringList{"B R40: A4 sheet, 24 labels round, 40 mm across"});
    }

    // A stock of the user's own, saved and read back as it was; saving one of the
    // same name replaces it, and the user's other stocks stay.
    void customStockRoundTrip_data()
    {
        // Each row is a whole LabelStock that is saved and read back whole.
        QTest::addColumn<LabelStock>("stock");
        LabelStock sheet;
        sheet.brand = QStringLiteral("Station");
        sheet.part = QStringLiteral("Seed bags 3x9");
        // The ampersand and angle brackets are special in XML and must come back unchanged.
        sheet.description = QStringLiteral("Seed bags & <envelopes>");
        sheet.paper = QStringLiteral("Other");
        // Thirds, 1/7 and 70.123456789 are chosen because they have no short decimal form; the
        // exact comparison below needs them to survive the save.
        sheet.page = QSizeF(215.9, 279.4 / 3);
        sheet.label = QSizeF(66.675, 1.0 / 3 * 25.4);
        sheet.cornerRadius = 1.0 / 7;
        sheet.layouts = {StockLayout{3, 9, 4.1, 0.3, 70.123456789, 1.0 / 3 * 25.4}};
        QTest::newRow("sheet of another page") << sheet;
        LabelStock a4 = sheet;
        a4.part = QStringLiteral("A4");
        a4.paper = QStringLiteral("A4");
        a4.page = QSizeF(210, 297);
        // On A4, 2 + 2 × 70.123 + 66.675 ≈ 208.9 mm fits, where the 4.1 mm start would reach about
        // 211.0 mm, past 210.
        a4.layouts[0].x0 = 2; // on the narrower page
        QTest::newRow("sheet on A4") << a4;
        LabelStock round = a4;
        round.shape = LabelShape::Round;
        round.label = QSizeF(30, 30);
        round.cornerRadius = 15;
        // 4.1 + 2 × 70.1 + 30 = 174.3 mm across and 0.3 + 8 × 32 + 30 = 286.3 mm down, both within
        // A4.
        round.layouts = {StockLayout{3, 9, 4.1, 0.3, 70.1, 32}};
        QTest::newRow("round labels") << round;
        // A roll built from its size and its gap, here 2.5 mm.
        QTest::newRow("roll") << LabelStock::roll(QStringLiteral("Station"), QStringLiteral("Roll 60x40"), QSizeF(60, 40), 2.5);
        LabelStock disc = a4;
        disc.part = QStringLiteral("Disc");
        disc.shape = LabelShape::Disc;
        disc.label = QSizeF(116, 116);
        disc.cornerRadius = 58;
        disc.holes = {LabelHole{QPointF(58, 58), 20.5}};
        // Two discs in one column: boxes at x 47–163 and y 5–121 and 125–241, with the hole at the
        // box's centre.
        disc.layouts = {StockLayout{1, 2, 47, 5, 0, 120}};
        QTest::newRow("disc with its hole") << disc;
    }
    // An older stock of the same name is saved first, with a changed description and one column,
    // so the exact comparison shows that the later save replaced it.
    void customStockRoundTrip()
    {
        QFETCH(LabelStock, stock);
        QTemporaryDir dir;
        const LabelStock other = LabelStock::roll(QStringLiteral("Station"), QStringLiteral("other"), QSizeF(10, 10), 1);
        // A stock with another name is saved first; it must still be there afterwards.
        saveCustomStock(other, dir.path());
        LabelStock first = stock;
        first.description = QStringLiteral("an older one of the same name");
        first.layouts[0].nx = 1;
        saveCustomStock(first, dir.path());
        saveCustomStock(stock, dir.path());
        StockCatalogue catalogue;
        catalogue.addFolder(dir.path());
        QCOMPARE(catalogue.problems(), QStringList());
        // Two stocks are expected: the replacing one and the other one, with no duplicate left
        // from the older save.
        QCOMPARE(catalogue.stocks().size(), 2);
        QVERIFY(catalogue.find(stock.name()));
        QCOMPARE(*catalogue.find(stock.name()), stock);
        QCOMPARE(*catalogue.find(other.name()), other);
    }

    // A stock defined in numbers is refused by the catalogue's own rule, and
    // said so in plain words; what fits can be saved.
    void definedStock_data()
    {
        // An empty problem means the definition must be accepted and saved.
        QTest::addColumn<StockDefinition>("definition");
        QTest::addColumn<QString>("problem");
        // Apart from its name, this definition keeps StockDefinition's defaults, and no problem is
        // expected.
        StockDefinition roll;
        roll.name = QStringLiteral("Station Roll 50x25");
        QTest::newRow("roll") << roll << "";
        StockDefinition sheet;
        sheet.name = QStringLiteral("Station A4 2x7");
        sheet.kind = StockKind::Sheet;
        // Across, 5 + 101 + 99 = 205 mm fits in 210 mm; down, 15 + 6 × 38 + 38 = 281 mm fits in
        // 297 mm.
        sheet.width = 99;
        sheet.height = 38;
        sheet.columns = 2;
        sheet.rows = 7;
        sheet.left = 5;
        sheet.top = 15;
        sheet.pitchAcross = 101;
        sheet.pitchDown = 38;
        QTest::newRow("sheet") << sheet << "";
        StockDefinition wide = sheet;
        wide.width = 150;
        wide.height = 40;
        wide.pitchAcross = 100;
        wide.pitchDown = 40;
        // The catalogue's fit messages are wrapped in a sentence meant for the user.
        QTest::newRow("over their pitch") << wide << "These labels do not fit: labels 150 mm wide overlap at a pitch of 100 mm across.";
        StockDefinition low = sheet;
        // Eight rows reach 15 + 7 × 38 + 38 = 319 mm.
        low.rows = 8;
        QTest::newRow("off the page") << low << "These labels do not fit: labels reach 319 mm down a page 297 mm high.";
        StockDefinition oneWord = roll;
        // Once trimmed, the name is one word, leaving no part.
        oneWord.name = QStringLiteral("  Roll ");
        QTest::newRow("no part") << oneWord << "Give the stock a maker and a part, such as \"Station Seed bag\".";
        StockDefinition flat = roll;
        flat.height = 0;
        QTest::newRow("no height") << flat << "Give the label a width and a height.";
        StockDefinition corner = roll;
        // The row expects 13 mm to exceed half of the default label's shorter side.
        corner.corner = 13;
        QTest::newRow("corner over half") << corner << "The corner radius can be at most half the label's shorter side.";
        StockDefinition gap = roll;
        gap.gap = -1;
        QTest::newRow("negative gap") << gap << "The gap between labels cannot be negative.";
        StockDefinition none = sheet;
        none.columns = 0;
        // Zero columns falls outside 1 to 10000 labels.
        QTest::newRow("no columns") << none << "A sheet holds from 1 to 10000 labels.";
        StockDefinition taken = roll;
        // A different case and a doubled space still name a shipped stock, and the message quotes
        // the name with the space collapsed.
        taken.name = QStringLiteral("avery  L7160");
        QTest::newRow("name taken") << taken << "The catalogue already has a stock named \"avery L7160\": give this one another name.";
    }
    // problem() with a catalogue also checks for a name already taken; without a catalogue it
    // checks only the definition itself.
    void definedStock()
    {
        QFETCH(StockDefinition, definition);
        QFETCH(QString, problem);
        StockCatalogue catalogue;
        catalogue.addFolder(StockCatalogue::shippedFolder());
        QCOMPARE(definition.problem(&catalogue), problem);
        QTemporaryDir dir;
        if (!problem.isEmpty()) {
            // A name that is taken is the only problem that problem() alone cannot see, so nothing
            // more is checked for it.
            if (definition.problem().isEmpty())
                return; // taken: the catalogue alone says so
            // A definition with a problem must throw AppError on save and leave the folder empty.
            QVERIFY_THROWS_EXCEPTION(AppError, definition.save(dir.path()));
            QVERIFY(QDir(dir.path()).isEmpty());
            return;
        }
        // Saved as glabels 3 saves its user's templates, and read back the same.
        const QString path = definition.save(dir.path());
        // The saved file keeps the name that fileName() gives.
        QCOMPARE(QFileInfo(path).fileName(), definition.fileName());
        QVERIFY(path.endsWith(QStringLiteral(".template")));
        StockCatalogue read;
        read.addFolder(dir.path());
        QCOMPARE(read.problems(), QStringList());
        QVERIFY(read.find(definition.name));
        // The stock made from the definition must equal the stock read back from the file.
        const LabelStock made = definition.stock();
        QCOMPARE(*read.find(definition.name), made);
        QCOMPARE(int(made.kind()), int(definition.kind));
        // Only a roll carries a gap to compare.
        if (definition.kind == StockKind::Roll)
            QVERIFY(near(made.gap(), definition.gap));
    }

    // A user's file with a template we cannot read is not rewritten without it.
    void customFileWithBadTemplateIsKept()
    {
        // A file the user wrote, holding a template on an unknown paper that cannot be read.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("custom-templates.xml"));
        const QByteArray hand = templates(R"(<Template brand="Mine" part="1" size="Foolscap"><Label-rectangle width="1in" height="1in"><Layout/></Label-rectangle></Template>)");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(hand);
        file.close();
        // Saving any stock into this folder must throw AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, saveCustomStock(LabelStock::roll(QStringLiteral("A"), QStringLiteral("B"), QSizeF(10, 10), 0), dir.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must be byte for byte as written, so the failed save left it untouched.
        QCOMPARE(file.readAll(), hand);
    }
};

// Runs the tests with a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestStock)
#include "tst_stock.moc"
