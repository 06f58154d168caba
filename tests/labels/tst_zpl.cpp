// The ZPL writer: what a label printer receives for a job's labels.
#include "AppError.h"
#include "DataSetConnection.h"
#include "LabelRenderer.h"
#include "LabelTable.h"
#include "ReportDialogs.h"
#include "ReportModel.h"
#include "ReportOutput.h"
#include "ReportSystem.h"
#include "ScriptedDialogs.h"
#include "ZplWriter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString projectsDir = QStringLiteral(PROJECTS_DIR);

// A label of 50 x 25 mm with a barcode and a text in the given alignment.
Report oneLabel(Alignment alignment)
{
    Report report;
    report.name = QStringLiteral("R");
    report.connection = QStringLiteral("C");
    report.page.width = 50;
    report.page.height = 25;
    report.page.marginLeft = report.page.marginTop = report.page.marginRight = report.page.marginBottom = 0;
    report.labelSize = QSizeF(50, 25);
    report.places = {QPointF(0, 0)};
    const auto item = [&](ItemKind kind, const char *column, double y, double height) {
        ReportItem i;
        i.kind = kind;
        i.column = QLatin1String(column);
        i.x = 2;
        i.y = y;
        i.width = 46;
        i.height = height;
        i.alignment = alignment;
        return i;
    };
    ReportItem barcode = item(ItemKind::Barcode, "BarCode", 2, 12);
    barcode.moduleWidth = 0.45;
    const ReportItem text = item(ItemKind::Text, "Tratamento", 16, 6);
    report.labelItems = {barcode, text};
    return report;
}

// The job's rows as a writer sees them.
struct Job
{
    LabelTable table{QStringLiteral("cds")};
    DataSetConnection connection;
    Job() { connection.setDataSet(&table); }
};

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
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Takes a few bytes, then no more: a full disk or a printer gone away.
class FullDevice final : public QIODevice
{
public:
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        const qint64 taken = std::min(size, m_room);
        m_room -= taken;
        if (taken < size)
            setErrorString(QStringLiteral("No space left on device"));
        return taken;
    }

private:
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
        const Report report = loadProjectFile(projectsDir + QStringLiteral("/relatorio_etiqcolheita.rav")).reportToRun();
        Job job;
        for (int i = 0; i < 25; ++i)
            job.table.appendTexts(u"LDN", u"ECP", QString::number(1000 + i), u"T", u"1", u"2026");
        const LabelRenderer pages(report, &job.connection);
        const QList<QByteArray> labels = labelsOf(zplOf(pages, dpi));
        QCOMPARE(labels.size(), 25);
        for (int i = 0; i < labels.size(); ++i) {
            const QByteArray &label = labels[i];
            QVERIFY(label.contains("^CI28"));
            QCOMPARE(number(label, R"(\^PW(\d+))"), width);
            QCOMPARE(number(label, R"(\^LL(\d+))"), length);
            QCOMPARE(number(label, R"(\^PQ(\d+))"), 1);
            QVERIFY2(label.contains("^FDLDN-ECP-" + QByteArray::number(1000 + i) + "^FS"), label.constData());
            // Every field stays on the label.
            const QRegularExpression origin(QStringLiteral(R"(\^FO(\d+),(\d+))"));
            for (const QRegularExpressionMatch &m : origin.globalMatch(QString::fromUtf8(label))) {
                QVERIFY(m.captured(1).toInt() < width);
                QVERIFY(m.captured(2).toInt() < length);
            }
        }
    }

    // Field data never ends a field or starts a command; texts go as UTF-8.
    void valuesAreEscaped()
    {
        Job job;
        job.table.appendTexts(u"A^B", u"C~D", u"E_F", u"Adubação ^XZ", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        const QByteArray zpl = zplOf(pages, 203);
        QCOMPARE(labelsOf(zpl).size(), 1);
        QCOMPARE(zpl.count("^XZ"), 1);
        QVERIFY2(zpl.contains("^FH^FDA_5EB-C_7ED-E_5FF^FS"), zpl.constData());
        QVERIFY2(zpl.contains("^FH^FD" + QStringLiteral("Adubação _5EXZ").toUtf8() + "^FS"), zpl.constData());
        QCOMPARE(zpl.count("~"), 0);
    }

    void modulesAreWholeDotsThatFit_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("plot");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("module"); // 0: the symbol cannot fit
        // The box is 46 mm: 368 dots at 203 dpi, 552 at 300. 0.45 mm modules are
        // 3.6 dots at 203 dpi and 5.4 at 300. "L-E-X" is 90 modules, "L-E-XY" 101,
        // the long one 398.
        const QString longLocation = QStringLiteral("LOCALIDADE-NORTE-SUL");
        QTest::newRow("rounded up") << "L" << "X" << 203 << 4;
        QTest::newRow("rounded down") << "L" << "X" << 300 << 5;
        QTest::newRow("rounding up would not fit") << "L" << "XY" << 203 << 3;
        QTest::newRow("long, one dot") << longLocation << "ABCDEFGHIJ" << 300 << 1;
        QTest::newRow("long, not even one dot") << longLocation << "ABCDEFGHIJ" << 203 << 0;
    }
    void modulesAreWholeDotsThatFit()
    {
        QFETCH(QString, location);
        QFETCH(QString, plot);
        QFETCH(int, dpi);
        QFETCH(int, module);
        Job job;
        job.table.appendTexts(location, u"E", plot, u"T", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Center), &job.connection);
        if (module == 0) {
            QVERIFY_THROWS_EXCEPTION(AppError, zplOf(pages, dpi));
            return;
        }
        const QByteArray zpl = zplOf(pages, dpi);
        QCOMPARE(number(zpl, R"(\^BY(\d+))"), module);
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
        QVERIFY2(zpl.contains("^FB368,1,0," + justification.toLatin1() + "^FH^FDTRAT-A^FS"), zpl.constData());
        QCOMPARE(number(zpl, R"(\^FO(\d+),\d+\^A0)"), 16);
    }

    void copiesAreOneCommand()
    {
        Job job;
        job.table.appendTexts(u"L", u"E", u"1", u"T", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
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
        FullDevice full(100);
        try {
            ZplWriter(pages, 203).write(full, 1, pages.pageCount());
            QFAIL("a short write went unnoticed");
        } catch (const AppError &e) {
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
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ZplWriter(pages, 203, 1, offset).write(buffer, 1, 1);
        const QByteArray moved = buffer.data();
        const QRegularExpression fieldOrigin(QStringLiteral("\\^FO(\\d+),(\\d+)"));
        QList<QPoint> before, after;
        for (const QRegularExpressionMatch &m : fieldOrigin.globalMatch(QString::fromUtf8(plain)))
            before << QPoint(m.captured(1).toInt(), m.captured(2).toInt());
        for (const QRegularExpressionMatch &m : fieldOrigin.globalMatch(QString::fromUtf8(moved)))
            after << QPoint(m.captured(1).toInt(), m.captured(2).toInt());
        QCOMPARE(after.size(), before.size());
        QVERIFY(!before.isEmpty());
        const QPoint dots = (offset * 8).toPoint();
        for (qsizetype i = 0; i < before.size(); ++i)
            QCOMPARE(after[i], QPoint(std::max(0, before[i].x() + dots.x()), std::max(0, before[i].y() + dots.y())));
        QCOMPARE(number(moved, R"(\^PW(\d+))"), number(plain, R"(\^PW(\d+))"));
        QCOMPARE(number(moved, R"(\^LL(\d+))"), number(plain, R"(\^LL(\d+))"));
    }

    void unknownResolutionIsRefused()
    {
        Job job;
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        QVERIFY_THROWS_EXCEPTION(AppError, ZplWriter(pages, 250));
    }

    // The output dialog offers ZPL as a file format, and the run writes it.
    void outputDialogWritesZpl()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("labels.zpl"));
        QTimer answer;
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
            dpi->setCurrentIndex(1);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        answer.start(20);
        const ReportSettings settings;
        const std::optional<Delivery> options = ReportDialogs::current().outputOptions(settings, LabelCount{1, 1});
        QVERIFY(options);
        QCOMPARE(options->kind, Delivery::Kind::ZplFile);
        QCOMPARE(options->dpi, 300);

        Job job;
        job.table.appendTexts(u"L", u"E", u"1", u"T", u"1", u"2026");
        const LabelRenderer pages(oneLabel(Alignment::Left), &job.connection);
        ScriptedDialogs messages; // the confirmation of where the file went
        fileReport(pages, settings, *options);
        QCOMPARE(messages.texts(ScriptedDialogs::Kind::Information),
                 QStringList{QStringLiteral("1 label on 1 page written to \"%1\".").arg(QDir::toNativeSeparators(path))});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray zpl = file.readAll();
        QCOMPARE(labelsOf(zpl).size(), 1);
        QCOMPARE(number(zpl, R"(\^PW(\d+))"), 600);
    }
};

QTEST_MAIN(TestZpl)
#include "tst_zpl.moc"
