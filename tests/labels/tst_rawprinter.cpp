#include "AppError.h"
#include "PrintQueue.h"
#include "PrinterOffsets.h"
#include "RawPrinter.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray everyByte(int repeats)
{
    QByteArray bytes;
    for (int r = 0; r < repeats; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(19);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// The ZPL with every field origin moved by `dots`, stopping at the label's edges.
QByteArray fieldsMoved(const QByteArray &zpl, QPoint dots)
{
    static const QRegularExpression origin(QStringLiteral("\\^FO(\\d+),(\\d+)"));
    const QString text = QString::fromUtf8(zpl);
    QString moved;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &field : origin.globalMatch(text)) {
        moved += text.mid(done, field.capturedStart() - done);
        moved += QStringLiteral("^FO%1,%2")
                     .arg(std::max(0, field.captured(1).toInt() + dots.x()))
                     .arg(std::max(0, field.captured(2).toInt() + dots.y()));
        done = field.capturedEnd();
    }
    return (moved + text.mid(done)).toUtf8();
}

struct BatchRun
{
    int exitCode;
    QString output; // standard output, then standard error
};

} // namespace

// Raw jobs through the CUPS library to a queue whose device is the test's own port.
class RawPrinterTest : public QObject
{
    Q_OBJECT

    PrintQueue m_queue;
    QTemporaryDir m_dir;
    QString m_csv;

    // mirant-batch on the plots, thermal model, ZPL at 300 dpi (12 dots a mm).
    BatchRun batch(const QStringList &arguments) const
    {
        QProcess run;
        run.start(QStringLiteral(BATCH_PROGRAM),
                  QStringList{QStringLiteral("--model"), QStringLiteral("thermal"), QStringLiteral("--format"),
                              QStringLiteral("zpl"), QStringLiteral("--dpi"), QStringLiteral("300")}
                      + arguments + QStringList{m_csv});
        run.waitForFinished(120000);
        return {run.exitCode(), QString::fromUtf8(run.readAllStandardOutput()).trimmed()
                                    + QString::fromUtf8(run.readAllStandardError()).trimmed()};
    }

    QByteArray batchFile(const QStringList &arguments) const
    {
        const QString zpl = m_dir.filePath(QStringLiteral("labels.zpl"));
        QFile::remove(zpl);
        const BatchRun run = batch(QStringList{QStringLiteral("--out"), zpl} + arguments);
        QFile written(zpl);
        if (run.exitCode != 0 || !written.open(QIODevice::ReadOnly))
            return {};
        return written.readAll();
    }

private slots:
    void initTestCase()
    {
        // libcups reads CUPS_SERVER, which start() sets, once, at its first call:
        // before anything prints.
        const QString why = m_queue.start();
        if (!why.isEmpty())
            QFAIL(qPrintable(why));
        // The printer offsets of this process and the batch runs it starts; the
        // user's own stay out.
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("settings"))));
        m_csv = m_dir.filePath(QStringLiteral("plots.csv"));
        QFile file(m_csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("LDN;ECP;1002;T;1;2026\r\nS\xe3o Jo\xe3o;E^1~;1001;Aduba\xe7\xe3o;2;2026\r\n");
    }

    void bytesArriveAsSent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pieces");
        QTest::newRow("ZPL, accents in UTF-8") << QByteArray("^XA^CI28^FO20,20^A0N,30,30^FH^FDS\xc3\xa3o Jo\xc3\xa3o _5E_7E^FS^XZ\r\n") << 1;
        QTest::newRow("every byte value, NUL included") << everyByte(4) << 3;
        QTest::newRow("3 MB in uneven pieces") << randomBytes(3 * 1024 * 1024 + 7) << 5;
    }

    void bytesArriveAsSent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, pieces);
        const int before = int(m_queue.jobs().size());
        RawPrintJob job(m_queue.name(), QStringLiteral("Rave Report"));
        const qsizetype piece = bytes.size() / pieces + 1;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            const qsizetype size = std::min(piece, bytes.size() - at);
            QCOMPARE(job.write(bytes.constData() + at, size), size);
        }
        job.finish();
        QVERIFY(m_queue.waitForJobs(before + 1));
        QCOMPARE(m_queue.jobs().at(before).size(), bytes.size());
        QVERIFY(m_queue.jobs().at(before) == bytes);
    }

    // A job given up half-way (an error, Cancel) must not print what it had.
    void abandonedJobPrintsNothing()
    {
        const int before = int(m_queue.jobs().size());
        {
            RawPrintJob abandoned(m_queue.name(), QStringLiteral("abandoned"));
            abandoned.write("^XA^FDhalf a label");
        }
        RawPrintJob::print(m_queue.name(), QStringLiteral("next"), "^XA^FDnext^FS^XZ");
        QVERIFY(m_queue.waitForJobs(before + 1));
        QCOMPARE(m_queue.jobs().at(before), QByteArray("^XA^FDnext^FS^XZ"));
    }

    // mirant-batch --printer sends the job's ZPL as it would write it to a file.
    void batchSendsItsZpl()
    {
        const QByteArray expected = batchFile({});
        QVERIFY(expected.startsWith("^XA"));

        const int before = int(m_queue.jobs().size());
        const BatchRun sent = batch({QStringLiteral("--printer"), m_queue.name()});
        QCOMPARE(sent.exitCode, 0);
        // Standard error may add the warning about accented barcodes.
        QVERIFY2(sent.output.startsWith(QStringLiteral("2 labels on 2 pages sent to the printer labels")),
                 qPrintable(sent.output));
        QVERIFY(m_queue.waitForJobs(before + 1));
        QCOMPARE(m_queue.jobs().at(before), expected);

        const BatchRun refused = batch({QStringLiteral("--printer"), QStringLiteral("nosuchprinter")});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(QStringLiteral("mirant-batch: The printer \"nosuchprinter\" does not exist")),
                 qPrintable(refused.output));
    }

    // The offset the user keeps for a printer moves every field mirant-batch sends
    // it; --offset stands in for it for one run; a file is never moved.
    void batchMovesFieldsByThePrintersOffset_data()
    {
        QTest::addColumn<QPointF>("kept");
        QTest::addColumn<QString>("given"); // --offset, none when empty
        QTest::addColumn<QPoint>("dots");   // at 12 dots a millimetre
        QTest::newRow("the printer's own") << QPointF(1.5, -0.5) << "" << QPoint(18, -6);
        QTest::newRow("--offset instead") << QPointF(1.5, -0.5) << "-1,2.25" << QPoint(-12, 27);
        QTest::newRow("--offset 0,0 prints unmoved") << QPointF(1.5, -0.5) << "0,0" << QPoint(0, 0);
        QTest::newRow("--offset where none is kept") << QPointF() << "0.5,1" << QPoint(6, 12);
    }

    void batchMovesFieldsByThePrintersOffset()
    {
        QFETCH(QPointF, kept);
        QFETCH(QString, given);
        QFETCH(QPoint, dots);
        PrinterOffsets().set(m_queue.name(), QPointF());
        const QByteArray unmoved = batchFile({});
        QVERIFY(unmoved.contains("^FO"));

        PrinterOffsets().set(m_queue.name(), kept);
        const QStringList offset = given.isEmpty() ? QStringList() : QStringList{QStringLiteral("--offset"), given};
        QCOMPARE(batchFile(offset), unmoved);

        const int before = int(m_queue.jobs().size());
        const BatchRun sent = batch(QStringList{QStringLiteral("--printer"), m_queue.name()} + offset);
        QVERIFY2(sent.exitCode == 0, qPrintable(sent.output));
        QVERIFY(m_queue.waitForJobs(before + 1));
        QCOMPARE(m_queue.jobs().at(before), fieldsMoved(unmoved, dots));
        // --offset is for this run only.
        QCOMPARE(PrinterOffsets().of(m_queue.name()), kept);
    }

    // Said as such, not as CUPS's "No such file or directory".
    void unknownQueueIsAnError()
    {
        try {
            RawPrintJob::print(QStringLiteral("nosuchprinter"), QStringLiteral("job"), "^XA^XZ");
            QFAIL("a job to a queue that does not exist was taken");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("The printer \"nosuchprinter\" does not exist"));
            QVERIFY2(!e.message().endsWith(u'.'), qPrintable(e.message())); // the error box adds it
        }
    }
};

QTEST_GUILESS_MAIN(RawPrinterTest)
#include "tst_rawprinter.moc"
