// The ZPL writer: what a label printer receives for a job's labels.
#include "AppError.h"
#include "Barcode.h"
#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "ReportDialogs.h"
#include "ReportModel.h"
#include "ReportOutput.h"
#include "ReportSystem.h"
#include "ScriptedDialogs.h"
#include "Units.h"
#include "ZplWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The folder of shipped .rav projects, fixed at build time.
const QString projectsDir = QStringLiteral(PROJECTS_DIR);

// A label 25 mm high with a barcode and a text in the given alignment, each 46 mm
// wide and `room` mm from the label's edges (50 mm wide by default).
Report oneLabel(Alignment alignment, double room = 2)
{
    // Zero margins and a single place at the origin make the page the label. Items are laid out in
    // millimetres.
    Report report;
    report.name = QStringLiteral("R");
    report.connection = QStringLiteral("C");
    report.page.width = 46 + 2 * room;
    report.page.height = 25;
    report.page.marginLeft = report.page.marginTop = report.page.marginRight = report.page.marginBottom = 0;
    report.labelSize = QSizeF(report.page.width, 25);
    report.places = {QPointF(0, 0)};
    // Every item is 46 mm wide and starts `room` mm in from the left, so the space beside its box
    // is `room` on each side.
    const auto item = [&](ItemKind kind, const char *column, double y, double height) {
        ReportItem i;
        i.kind = kind;
        i.column = QLatin1String(column);
        i.x = room;
        i.y = y;
        i.width = 46;
        i.height = height;
        i.alignment = alignment;
        return i;
    };
    // The barcode's 0.45 mm module is what the module tests round into whole dots. The barcode
    // takes 2 to 14 mm and the text 16 to 22 mm of the 25 mm height.
    ReportItem barcode = item(ItemKind::Barcode, "BarCode", 2, 12);
    barcode.moduleWidth = 0.45;
    const ReportItem text = item(ItemKind::Text, "Tratamento", 16, 6);
    report.labelItems = {barcode, text};
    return report;
}

// The job's rows as a writer sees them.
struct Job
{
    // The writer reads rows through the connection, which is pointed at this table when the Job is
    // built.
    LabelTable table{QStringLiteral("cds")};
    DataSetConnection connection;
    Job() { connection.setDataSet(&table); }
    // Plots LDN-ECP-1000, -1001, ...
    void appendPlots(int count)
    {
        for (int i = 0; i < count; ++i)
            table.appendTexts(u"LDN", u"ECP", QString::number(1000 + i), u"T", u"1", u"2026");
    }
};

Report shippedReport(const QString &file)
{
    // Loads a project from the shipped folder and takes the report it would run.
    return loadProjectFile(projectsDir + u'/' + file).reportToRun();
}

// Writes every page, from 1 to pageCount, into memory. Copies default to one.
QByteArray zplOf(const LabelRenderer &pages, int dpi, int copies = 1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ZplWriter(pages, dpi, copies).write(buffer, 1, pages.pageCount());
    return buffer.data();
}

QList<QByteArray> labelsOf(const QByteArray &zpl)
{
    QList<QByteArray> labels;
    qsizetype at = 0;
    // Each slice runs from ^XA through its ^XZ, and the next search starts at that ^XZ.
    while ((at = zpl.indexOf("^XA", at)) >= 0) {
        const qsizetype end = zpl.indexOf("^XZ", at);
        labels << zpl.mid(at, end + 3 - at);
        at = end;
    }
    return labels;
}

int number(const QByteArray &zpl, const char *pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(QLatin1String(pattern)).match(QString::fromUtf8(zpl));
    // -1 means no match, since \d+ never captures a negative number.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Every field's origin (^FO), in order.
QList<QPoint> fieldOrigins(const QByteArray &zpl)
{
    // Matches ^FO commands in the order they appear, so the same field has the same index in two
    // outputs of one job.
    static const QRegularExpression fieldOrigin(QStringLiteral(R"(\^FO(\d+),(\d+))"));
    QList<QPoint> origins;
    for (const QRegularExpressionMatch &m : fieldOrigin.globalMatch(QString::fromUtf8(zpl)))
        origins << QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    return origins;
}

// The offset is in millimetres. The writer turns it into dots.
QByteArray movedZplOf(const LabelRenderer &pages, int dpi, QPointF offset)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ZplWriter(pages, dpi, 1, offset).write(buffer, 1, pages.pageCount());
    return buffer.data();
}

QByteArray zplWith(const LabelRenderer &pages, const ZplPrinterSettings &settings)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // 203 dpi and one copy, so apart from the settings the result equals zplOf(pages, 203).
    ZplWriter zpl(pages, 203);
    zpl.setPrinterSettings(settings);
    zpl.write(buffer, 1, pages.pageCount());
    return buffer.data();
}

// A program the test reads labels back with; a missing one fails the test.
QString requiredProgram(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qFatal("%s is missing: the preview is checked against ZPL drawn by it", qPrintable(name));
    return path;
}

QStringList runToEnd(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Any timeout, crash or non-zero exit aborts the run, printing the program's standard error.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    // Standard output as lines, with empty lines dropped.
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Takes a few bytes, then no more: a full disk or a printer gone away.
class FullDevice final : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Takes at most the room left and sets the error string once a write comes up short. The
    // writer must notice the short count and report that string.
    qint64 writeData(const char *, qint64 size) override
    {
        const qint64 taken = std::min(size, m_room);
        m_room -= taken;
        if (taken < size)
            setErrorString(QStringLiteral("No space left on device"));
        return taken;
    }

private:
    // Bytes the device will still accept.
    qint64 m_room;
};

} // namespace

class TestZpl : public QObject
{
    Q_OBJECT

private slots:
    void oneLabelPerRecordAtTheLabelSize_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("length");
        // 100 × 45 mm at the dots per millimetre the writer uses, which is 8 at 203 dpi, 12 at 300
        // and 24 at 600. At 203 dpi that is 100 × 8 = 800 and 45 × 8 = 360.
        QTest::newRow("203 dpi") << 203 << 800 << 360;
        QTest::newRow("300 dpi") << 300 << 1200 << 540;
        QTest::newRow("600 dpi") << 600 << 2400 << 1080;
    }
    // The harvest model's 100 x 45 mm labels, 12 to a sheet: 25 records make 25
    // labels, sheets or not.
    void oneLabelPerRecordAtTheLabelSize()
    {
        QFETCH(int, dpi);
        QFETCH(int, width);
        QFETCH(int, length);
        Job job;
        job.appendPlots(25);
        // The harvest project puts 12 labels on a sheet, but ZPL carries each record as its own
        // label, so 25 records give 25 ^XA…^XZ blocks.
        const LabelRenderer pages(shippedReport(QStringLiteral("relatorio_etiqcolheita.rav")), &job.connection);
        const QList<QByteArray> labels = labelsOf(zplOf(pages, dpi));
        QCOMPARE(labels.size(), 25);
        for (int i = 0; i < labels.size(); ++i) {
            const QByteArray &label = labels[i];
            // ^CI28 selects UTF-8, which the escaping test relies on for accents.
            QVERIFY(label.contains("^CI28"));
            QCOMPARE(number(label, R"(\^PW(\d+))"), width);
            QCOMPARE(number(label, R"(\^LL(\d+))"), length);
            QCOMPARE(number(label, R"(\^PQ(\d+))"), 1);
            // Label i carries plot 1000 + i, so labels come out in record order.
            QVERIFY2(label.contains("^FDLDN-ECP-" + QByteArray::number(1000 + i) + "^FS"), label.constData());
            // Every field stays on the label.
            const QRegularExpression origin(QStringLiteral(R"(\^FO(\d+),(\d+))"));
            for (const QRegularExpressionMatch &m : origin.globalMatch(QString::fromUtf8(label))) {
                // The origin's x is checked against the print width and its y against the label
                // length.
                QVERIFY(m.captured(1).toInt() < width);
                QVERIFY(m.captured(2).toInt() < length);
            }
        }
    }

    // Field data never ends a field or starts a command; texts go as UTF-8.
    void valuesAreEscaped()
    {
        Job job;
        // Each of ^, ~ and _ appears in the data, and ^XZ appears inside a treatment with an
        // accent.
        job.table.appendTexts(u"A^B", u"C~D", u"E_F", u"Adubação ^XZ", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        const QByteArray zpl = zplOf(pages, 203);
        QCOMPARE(labelsOf(zpl).size(), 1);
        QCOMPARE(zpl.count("^XZ"), 1);
        // With ^FH, '_' starts a hex byte: ^ is _5E, ~ is _7E and _ itself is _5F. So "E_F"
        // becomes "E_5FF".
        QVERIFY2(zpl.contains("^FH^FDA_5EB-C_7ED-E_5FF^FS"), zpl.constData());
        // The escaped ^ keeps the "XZ" in the data from ending the label, which is why exactly one
        // ^XZ is counted above. The accent stays as raw UTF-8.
        QVERIFY2(zpl.contains("^FH^FD" + QStringLiteral("Adubação _5EXZ").toUtf8() + "^FS"), zpl.constData());
        // No tilde may appear at all, because '~' starts a command on its own.
        QCOMPARE(zpl.count("~"), 0);
    }

    void modulesAreWholeDotsThatFit_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("plot");
        QTest::addColumn<double>("room"); // mm beside the box
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("module"); // 0: the symbol cannot fit
        // The box is 46 mm: 368 dots at 203 dpi, 552 at 300. 0.45 mm modules are
        // 3.6 dots at 203 dpi and 5.4 at 300. "L-E-X" is 90 modules, "L-E-XY" 101,
        // the long one 398.
        const QString longLocation = QStringLiteral("LOCALIDADE-NORTE-SUL");
        // 0.45 × 8 = 3.6 rounds up to 4 dots. 90 × 4 = 360 of 368 leaves 4 dots inside each side,
        // plus 48 beside the box (6 mm), which is more than the 40 dots of quiet zone.
        QTest::newRow("rounded up") << "L" << "X" << 6.0 << 203 << 4;
        // 0.45 × 12 = 5.4 rounds down to 5. 450 of 552 dots leaves 51 inside each side, already
        // past the 50 needed.
        QTest::newRow("rounded down") << "L" << "X" << 2.0 << 300 << 5;
        // 101 × 4 = 404 dots is longer than the 368-dot box, so the module drops to 3 (303 dots).
        QTest::newRow("rounding up would not fit") << "L" << "XY" << 6.0 << 203 << 3;
        // 4 dots: 360 of the box's 368, and 40 each side to keep clear in 19.
        QTest::newRow("rounding up would crowd the quiet zones") << "L" << "X" << 2.0 << 203 << 3;
        // 398 modules at one dot fit the 552-dot box with room for 10 dots each side. At 203 dpi
        // even one dot is longer than 368, so the writer must throw AppError.
        QTest::newRow("long, one dot") << longLocation << "ABCDEFGHIJ" << 2.0 << 300 << 1;
        QTest::newRow("long, not even one dot") << longLocation << "ABCDEFGHIJ" << 2.0 << 203 << 0;
    }
    void modulesAreWholeDotsThatFit()
    {
        QFETCH(QString, location);
        QFETCH(QString, plot);
        QFETCH(double, room);
        QFETCH(int, dpi);
        QFETCH(int, module);
        Job job;
        job.table.appendTexts(location, u"E", plot, u"T", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Center, room), &job.connection);
        // A symbol that cannot fit must stop the writer with AppError rather than print a barcode
        // that will not scan.
        if (module == 0) {
            QVERIFY_THROWS_EXCEPTION(AppError, zplOf(pages, dpi));
            return;
        }
        const QByteArray zpl = zplOf(pages, dpi);
        // ^BY's first parameter is the module width in dots.
        QCOMPARE(number(zpl, R"(\^BY(\d+))"), module);
    }

    void quietZonesFitTheRoom_data()
    {
        QTest::addColumn<double>("modules");
        QTest::addColumn<double>("box");
        QTest::addColumn<double>("before"); // room beside the box
        QTest::addColumn<double>("after");
        QTest::addColumn<double>("widest"); // module that keeps 10 modules clear
        QTest::addColumn<double>("module"); // the layout's, at most that
        QTest::addColumn<Alignment>("alignment");
        QTest::addColumn<double>("start");  // of the symbol in the box
        constexpr double unbounded = std::numeric_limits<double>::infinity();
        // With infinite room, only the box limits the module: 100 / 80 = 1.25, and that module
        // leaves no slack to centre in.
        QTest::newRow("nothing known beside the box") << 80.0 << 100.0 << unbounded << unbounded << 1.25 << 1.25 << Alignment::Center << 0.0;
        // With no room outside, the symbol and both quiet zones share the box: 100 / (80 + 20) =
        // 1.0, centred at (100 − 80) / 2 = 10.
        QTest::newRow("no room beside the box") << 80.0 << 100.0 << 0.0 << 0.0 << 1.0 << 1.0 << Alignment::Center << 10.0;
        // 10 on each side adds 20: (100 + 20) / (80 + 20) = 1.2. 96 units are then centred at 2.
        QTest::newRow("room on both sides") << 80.0 << 100.0 << 10.0 << 10.0 << 1.2 << 1.2 << Alignment::Center << 2.0;
        // With nothing before the box, the leading zone is inside it: 90 m ≤ 100. The start is
        // pushed to 10 m = 100/9, past the centre position.
        QTest::newRow("room on one side") << 80.0 << 100.0 << 0.0 << 50.0 << 100.0 / 90 << 100.0 / 90 << Alignment::Center << 100.0 / 9;
        // The 5 outside before lets the leading zone start 5 early: 90 m ≤ 105. At module 1, left
        // alignment moves from 0 to 10 − 5 = 5.
        QTest::newRow("left, moved off the edge") << 80.0 << 100.0 << 5.0 << 50.0 << 105.0 / 90 << 1.0 << Alignment::Left << 5.0;
        // 40 m ≤ 100 + 30 gives 3.25. At module 2, right alignment ends the symbol at 100, so it
        // starts at 60, and the 30 beyond covers the 20 of quiet zone.
        QTest::newRow("right, room enough after") << 20.0 << 100.0 << 0.0 << 30.0 << 3.25 << 2.0 << Alignment::Right << 60.0;
        // With no room after, the trailing 20 of quiet zone must be inside the box, so the symbol
        // starts at 100 − 40 − 20 = 40. 40 m ≤ 100 gives 2.5.
        QTest::newRow("right, moved off the edge") << 20.0 << 100.0 << 0.0 << 0.0 << 2.5 << 2.0 << Alignment::Right << 40.0;
    }
    // The widest module and the symbol's place that keep 10 modules clear each
    // side, the room beside the box counted; the layout's alignment where it can.
    void quietZonesFitTheRoom()
    {
        QFETCH(double, modules);
        QFETCH(double, box);
        QFETCH(double, before);
        QFETCH(double, after);
        QFETCH(double, widest);
        QFETCH(double, module);
        QFETCH(Alignment, alignment);
        QFETCH(double, start);
        const QuietRoom room{before, after};
        QCOMPARE(QuietZone::widestModule(modules, box, room), widest);
        QCOMPARE(QuietZone::symbolStart(modules * module, module, box, room, alignment), start);
    }

    // A symbol too long for its quiet zones sits midway, short of both alike.
    void quietZonesShortAlikeWhenTheyCannotFit()
    {
        const QuietRoom none{0, 0};
        // The symbol is 95 wide in a box of 100 but needs 115 with its zones. Both alignments
        // start at (100 − 95) / 2 = 2.5, leaving 2.5 each side.
        QCOMPARE(QuietZone::symbolStart(95, 1, 100, none, Alignment::Left), 2.5);
        QCOMPARE(QuietZone::symbolStart(95, 1, 100, none, Alignment::Right), 2.5);
    }

    void textKeepsItsAlignment_data()
    {
        QTest::addColumn<Alignment>("alignment");
        QTest::addColumn<QString>("justification");
        QTest::newRow("left") << Alignment::Left << "L";
        QTest::newRow("centre") << Alignment::Center << "C";
        QTest::newRow("right") << Alignment::Right << "R";
    }
    // The printer's font is not the layout's: it aligns the text in the item's
    // whole box (46 mm, 368 dots at 203 dpi) itself.
    void textKeepsItsAlignment()
    {
        QFETCH(Alignment, alignment);
        QFETCH(QString, justification);
        Job job;
        job.table.appendTexts(u"L", u"E", u"1", u"TRAT-A", u"1", u"2026");
        const LabelRenderer pages(oneLabel(alignment), &job.connection);
        const QByteArray zpl = zplOf(pages, 203);
        // ^FB368,1,0,J is a one-line block as wide as the item's 46 mm box with the layout's
        // justification. The printer places the text inside that block.
        QVERIFY2(zpl.contains("^FB368,1,0," + justification.toLatin1() + "^FH^FDTRAT-A^FS"), zpl.constData());
        // The text's ^FO x is 2 mm × 8 = 16 dots whatever the alignment, because alignment happens
        // inside the block.
        QCOMPARE(number(zpl, R"(\^FO(\d+),\d+\^A0)"), 16);
    }

    void copiesAreOneCommand()
    {
        Job job;
        job.table.appendTexts(u"L", u"E", u"1", u"T", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        // Three copies of one record are one label with ^PQ3, not three ^XA blocks.
        const QByteArray zpl = zplOf(pages, 203, 3);
        QCOMPARE(labelsOf(zpl).size(), 1);
        QCOMPARE(number(zpl, R"(\^PQ(\d+))"), 3);
    }

    void shortWriteIsAnError()
    {
        Job job;
        for (int i = 0; i < 3; ++i)
            job.table.appendTexts(u"L", u"E", QString::number(i), u"T", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        // 100 bytes of room, less than three labels need, so a write comes up short partway
        // through.
        FullDevice full(100);
        try {
            ZplWriter(pages, 203).write(full, 1, pages.pageCount());
            // Reached only if write returned without throwing.
            QFAIL("a short write went unnoticed");
        } catch (const AppError &e) {
            // The error must carry the device's own error string.
            QVERIFY2(e.message().contains(QStringLiteral("No space left on device")), qPrintable(e.message()));
        }
    }

    void offsetMovesEveryField_data()
    {
        QTest::addColumn<QPointF>("offset"); // mm
        QTest::newRow("right and down") << QPointF(1, 2.5);
        // Fields 2 mm from the edge: 3 mm to the left starts them at the edge.
        QTest::newRow("left, past the edge") << QPointF(-3, 0);
    }

    // A printer's offset moves every field by whole dots and leaves the label's
    // size as it is.
    void offsetMovesEveryField()
    {
        QFETCH(QPointF, offset);
        Job job;
        job.table.appendTexts(u"L", u"E", u"1", u"T", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        const QByteArray plain = zplOf(pages, 203);
        const QByteArray moved = movedZplOf(pages, 203, offset);
        const QList<QPoint> before = fieldOrigins(plain), after = fieldOrigins(moved);
        QCOMPARE(after.size(), before.size());
        QVERIFY(!before.isEmpty());
        // At 203 dpi, 8 dots per millimetre: (1, 2.5) mm moves fields by (8, 20) dots.
        const QPoint dots = (offset * 8).toPoint();
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(after[i], QPoint(std::max(0, before[i].x() + dots.x()), std::max(0, before[i].y() + dots.y())));
        // The offset must not change ^PW or ^LL.
        QCOMPARE(number(moved, R"(\^PW(\d+))"), number(plain, R"(\^PW(\d+))"));
        QCOMPARE(number(moved, R"(\^LL(\d+))"), number(plain, R"(\^LL(\d+))"));
    }

    void offsetKeepsTheSpacingOfFields_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QPointF>("offset"); // mm
        QTest::addColumn<QPoint>("dots");    // the offset rounded once
        for (const QString &file : QDir(projectsDir).entryList({QStringLiteral("*.rav")})) {
            const QByteArray name = file.toUtf8();
            const char *project = name.constData();
            // Fields on both sides of every half dot moved by the same whole dots.
            QTest::addRow("%s, 203 dpi, 0.1,0.1", project) << file << 203 << QPointF(0.1, 0.1) << QPoint(1, 1);
            QTest::addRow("%s, 203 dpi, -0.2,0.07", project) << file << 203 << QPointF(-0.2, 0.07) << QPoint(-2, 1);
            // At 24 dots per millimetre, 0.3 gives 7.2, then 7. 0.02 gives 0.48, then 0. −0.33
            // gives −7.92, then −8.
            QTest::addRow("%s, 600 dpi, 0.3,0", project) << file << 600 << QPointF(0.3, 0) << QPoint(7, 0);
            QTest::addRow("%s, 600 dpi, 0.02,-0.33", project) << file << 600 << QPointF(0.02, -0.33) << QPoint(0, -8);
        }
    }
    // A printer's offset moves the whole label, never one field against another.
    void offsetKeepsTheSpacingOfFields()
    {
        QFETCH(QString, project);
        QFETCH(int, dpi);
        QFETCH(QPointF, offset);
        QFETCH(QPoint, dots);
        const Report report = shippedReport(project);
        Job job;
        job.table.appendTexts(u"LDN", u"ECP", u"1001", u"TRAT-A", u"1", u"2026");
        // Long values and an empty treatment make the shipped layouts produce many different field
        // positions.
        job.table.appendTexts(u"ESTACAO EXPERIMENTAL", u"ENSAIO DE MILHO 2026", u"12345", u"Adubação alta", u"4", u"2026");
        job.table.appendTexts(u"Sul", u"VCU", u"7", u"", u"2", u"2025");
        const LabelRenderer pages(report, &job.connection);
        const QList<QPoint> before = fieldOrigins(zplOf(pages, dpi));
        const QList<QPoint> after = fieldOrigins(movedZplOf(pages, dpi, offset));
        QCOMPARE(after.size(), before.size());
        // More than 10 fields so a project with almost no fields cannot pass trivially.
        QVERIFY(before.size() > 10);
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(after[i] - before[i], dots);
    }

    void printerSettingsGoWithTheJob_data()
    {
        QTest::addColumn<int>("darkness"); // -1: not set
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("media");    // ZplPrinterSettings::Media, -1: not set
        QTest::addColumn<QByteArrayList>("commands");
        QTest::newRow("none") << -1 << -1 << -1 << QByteArrayList{};
        // ~SD takes two digits, so darkness 0 is sent as 00.
        QTest::newRow("darkness") << 20 << -1 << -1 << QByteArrayList{"~SD20\n"};
        QTest::newRow("lightest") << 0 << -1 << -1 << QByteArrayList{"~SD00\n"};
        QTest::newRow("speed") << -1 << 4 << -1 << QByteArrayList{"^PR4\n"};
        // ^MN selects the media sensing: Y for gaps, M for black marks, N for continuous.
        QTest::newRow("gap") << -1 << -1 << int(ZplPrinterSettings::Media::Gap) << QByteArrayList{"^MNY\n"};
        QTest::newRow("black mark") << -1 << -1 << int(ZplPrinterSettings::Media::BlackMark) << QByteArrayList{"^MNM\n"};
        QTest::newRow("all, continuous") << 30 << 14 << int(ZplPrinterSettings::Media::Continuous)
                                         << QByteArrayList{"~SD30\n", "^MNN\n", "^PR14\n"};
    }
    // Each setting goes once, with the job's first label; one not set is not sent,
    // and the labels are otherwise what they were.
    void printerSettingsGoWithTheJob()
    {
        QFETCH(int, darkness);
        QFETCH(int, speed);
        QFETCH(int, media);
        QFETCH(QByteArrayList, commands);
        Job job;
        for (int i = 0; i < 3; ++i)
            job.table.appendTexts(u"L", u"E", QString::number(i), u"T", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        ZplPrinterSettings settings;
        // A negative data value leaves the setting unset, so the writer must send nothing for it.
        if (darkness >= 0)
            settings.darkness = darkness;
        if (speed >= 0)
            settings.speed = speed;
        if (media >= 0)
            settings.media = ZplPrinterSettings::Media(media);
        QByteArray zpl = zplWith(pages, settings);
        // Settings must come before the first label's ^XZ, so they apply once for the whole job.
        const qsizetype firstLabelEnds = zpl.indexOf("^XZ");
        for (const QByteArray &command : commands) {
            QCOMPARE(zpl.count(command), 1);
            QVERIFY2(zpl.indexOf(command) < firstLabelEnds, zpl.constData());
            // With each command removed, what is left must equal the output with no settings, so
            // the settings add nothing else.
            zpl.replace(command, "");
        }
        QCOMPARE(zpl, zplOf(pages, 203));
    }

    void printerSettingsOutOfRangeAreRefused_data()
    {
        QTest::addColumn<int>("darkness");
        QTest::addColumn<int>("speed");
        // The rows put the accepted ranges at 0 to 30 for darkness and 1 to 14 for speed.
        QTest::newRow("darker than 30") << 31 << 4;
        QTest::newRow("negative darkness") << -1 << 4;
        QTest::newRow("speed 0") << 10 << 0;
        QTest::newRow("faster than 14") << 10 << 15;
    }
    void printerSettingsOutOfRangeAreRefused()
    {
        QFETCH(int, darkness);
        QFETCH(int, speed);
        Job job;
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        ZplWriter zpl(pages, 203);
        // Arguments in order: darkness, speed, and media left unset.
        QVERIFY_THROWS_EXCEPTION(AppError, zpl.setPrinterSettings({darkness, speed, std::nullopt}));
    }

    void testLabelIsTheFirstInAFrame_data()
    {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QByteArray>("frame");
        // The harvest label, 100 x 45 mm: 800 x 360 dots, a frame 0.3 mm wide.
        QTest::newRow("no offset") << QPointF() << QByteArray("^FO0,0^GB800,360,2^FS");
        // An offset of (1, 0.5) mm is (8, 4) dots, so the frame moves with the fields.
        QTest::newRow("offset") << QPointF(1, 0.5) << QByteArray("^FO8,4^GB800,360,2^FS");
    }
    // One label of the job, the first, framed along the label's edges where the
    // offset puts them, once whatever the copies.
    void testLabelIsTheFirstInAFrame()
    {
        QFETCH(QPointF, offset);
        QFETCH(QByteArray, frame);
        Job job;
        job.appendPlots(30);
        const LabelRenderer pages(shippedReport(QStringLiteral("relatorio_etiqcolheita.rav")), &job.connection);
        // 30 records and 3 copies, yet the test label must be a single label.
        ZplWriter zpl(pages, 203, 3, offset);
        zpl.setTestLabel(true);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // write's result must be 1, matching the single label in the output.
        QCOMPARE(zpl.write(buffer, 1, pages.pageCount()), 1);
        const QList<QByteArray> labels = labelsOf(buffer.data());
        QCOMPARE(labels.size(), 1);
        QVERIFY2(labels[0].contains(frame), labels[0].constData());
        QVERIFY(labels[0].contains("^FDLDN-ECP-1000^FS"));
        // A test label is printed once whatever copies the writer was given.
        QCOMPARE(number(labels[0], R"(\^PQ(\d+))"), 1);
    }

    void previewIsWhatThePrinterMakes_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("location");
        QTest::newRow("harvest, 203 dpi") << "relatorio_etiqcolheita.rav" << 203 << "LDN";
        QTest::newRow("harvest, 300 dpi") << "relatorio_etiqcolheita.rav" << 300 << "ESTACAO EXPERIMENTAL";
        QTest::newRow("matrix, 600 dpi") << "relatorio_lenzimatricial.rav" << 600 << "LDN";
        // Turned, and accents: a graphic field.
        QTest::newRow("single label, turned, 203 dpi") << "etiqueta_slp_2RLE.rav" << 203 << "Água Fria";
    }
    // The thermal preview against ZPL drawn by a renderer nobody here wrote: both
    // symbols read back to the same text with the same module in dots.
    void previewIsWhatThePrinterMakes()
    {
        QFETCH(QString, project);
        QFETCH(int, dpi);
        QFETCH(QString, location);
        const QString node = requiredProgram(QStringLiteral("node"));
        const Report report = shippedReport(project);
        Job job;
        job.table.appendTexts(location, u"ECP", u"1001", u"TRAT-A", u"1", u"2026");
        const LabelRenderer pages(report, &job.connection);
        const ZplWriter zpl(pages, dpi);
        QTemporaryDir dir;
        // The preview of page 1 is a single image in printer dots. Its pixel size divided by dots
        // per millimetre gives the label size in millimetres to pass to the renderer.
        const QList<QImage> previews = zpl.preview(1);
        QCOMPARE(previews.size(), 1);
        const QString preview = dir.filePath(QStringLiteral("preview.png"));
        QVERIFY(previews[0].save(preview));
        const QString file = dir.filePath(QStringLiteral("label.zpl"));
        zpl.write(file, 1, 1);
        const double dotsPerMm = Units::printerDotsPerMm(dpi);
        const QString drawn = dir.filePath(QStringLiteral("drawn"));
        // The renderer writes drawn-000.png for the first label. The Python reader prints one
        // "text<TAB>module" line per image it is given.
        runToEnd(node, {QStringLiteral(LABEL_IMAGES_DIR "/render-zpl.mjs"), QStringLiteral(ZPL_RENDERER_DIR), file,
                        QString::number(previews[0].width() / dotsPerMm), QString::number(previews[0].height() / dotsPerMm),
                        QString::number(dotsPerMm), drawn});
        const QStringList read = runToEnd(QStringLiteral("/usr/bin/python3"),
                                          {QStringLiteral(LABEL_IMAGES_DIR "/read-symbols.py"), preview, drawn + QStringLiteral("-000.png")});
        QCOMPARE(read.size(), 2);
        const QString code = location + QStringLiteral("-ECP-1001");
        QCOMPARE(read[0].section(u'\t', 0, 0), code);
        QCOMPARE(read[1].section(u'\t', 0, 0), code);
        const double module = read[0].section(u'\t', 1).toDouble();
        // The preview's module must be a whole number of dots, at least one.
        QVERIFY2(module >= 1 && std::abs(module - std::round(module)) < 0.01, qPrintable(read[0]));
        QCOMPARE(read[1].section(u'\t', 1).toDouble(), module);
        // Same size confirms the preview and the printer agree on the label's dimensions in dots.
        QCOMPARE(QImage(drawn + QStringLiteral("-000.png")).size(), previews[0].size());
    }

    void unknownResolutionIsRefused()
    {
        Job job;
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        // 250 dpi is not a resolution the writer knows, so the constructor itself throws.
        QVERIFY_THROWS_EXCEPTION(AppError, ZplWriter(pages, 250));
    }

    // The output dialog offers ZPL as a file format, and the run writes it.
    void outputDialogWritesZpl()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("labels.zpl"));
        QTimer answer;
        // outputOptions opens a modal dialog and blocks. The timer polls every 20 ms until that
        // dialog is active, fills it in and stops.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answer.stop();
            dialog->findChild<QRadioButton *>(QStringLiteral("destFile"))->setChecked(true);
            dialog->findChild<QLineEdit *>(QStringLiteral("fileName"))->setText(path);
            auto *format = dialog->findChild<QComboBox *>(QStringLiteral("fileFormat"));
            QCOMPARE(format->itemText(1), QStringLiteral("Label printer (ZPL)"));
            format->setCurrentIndex(1);
            auto *dpi = dialog->findChild<QComboBox *>(QStringLiteral("printerDpi"));
            QVERIFY(dpi->isEnabled());
            // Index 1 of the resolution box must give 300 dpi, as checked below.
            dpi->setCurrentIndex(1);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        answer.start(20);
        const ReportSettings settings;
        const std::optional<Delivery> options = ReportDialogs::current().outputOptions(settings, LabelCount{1, 1}, {});
        QVERIFY(options);
        QCOMPARE(options->kind, Delivery::Kind::ZplFile);
        QCOMPARE(options->dpi, 300);

        Job job;
        job.table.appendTexts(u"L", u"E", u"1", u"T", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        // Catches the information message so the run does not wait on a real dialog.
        ScriptedDialogs messages; // the confirmation of where the file went
        fileReport(pages, settings, *options);
        QCOMPARE(messages.texts(ScriptedDialogs::Kind::Information),
                 QStringList{QStringLiteral("1 label on 1 page written to \"%1\".").arg(QDir::toNativeSeparators(path))});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray zpl = file.readAll();
        QCOMPARE(labelsOf(zpl).size(), 1);
        // The 50 mm label at 300 dpi, 12 dots per millimetre, is 600 dots wide.
        QCOMPARE(number(zpl, R"(\^PW(\d+))"), 600);
    }
};

// A full application, because this test opens the output dialog and reads its widgets.
QTEST_MAIN(TestZpl)
#include "tst_zpl.moc"
