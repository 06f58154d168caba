#include "AppError.h"
#include "PrintQueue.h"
#include "PrinterOffsets.h"
#include "PrinterSettingsStore.h"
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
    BatchRun batch(const QStringList &arguments,
                   const QStringList &format = {QStringLiteral("--format"), QStringLiteral("zpl"),
                                                QStringLiteral("--dpi"), QStringLiteral("300")}) const
    {
        QProcess run;
        run.start(QStringLiteral(BATCH_PROGRAM),
                  QStringList{QStringLiteral("--model"), QStringLiteral("thermal")} + format + arguments
                      + QStringList{m_csv});
        run.waitForFinished(120000);
        return {run.exitCode(), QString::fromUtf8(run.readAllStandardOutput()).trimmed()
                                    + QString::fromUtf8(run.readAllStandardError()).trimmed()};
    }

    QByteArray batchFile(const QStringList &arguments, const QStringList &format = {}) const
    {
        const QString zpl = m_dir.filePath(QStringLiteral("labels.zpl"));
        QFile::remove(zpl);
        const QStringList out{QStringLiteral("--out"), zpl};
        const BatchRun run = format.isEmpty() ? batch(out + arguments) : batch(out + arguments, format);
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
        QVERIFY2(sent.output.startsWith(QStringLiteral("2 labels sent to the printer labels")),
                 qPrintable(sent.output));
        QVERIFY(m_queue.waitForJobs(before + 1));
        QCOMPARE(m_queue.jobs().at(before), expected);

        const BatchRun refused = batch({QStringLiteral("--printer"), QStringLiteral("nosuchprinter")}, {QStringLiteral("--format"), QStringLiteral("zpl")});
        QCOMPARE(refused.exitCode, 1);
        // Said first, before the resolution it would have printed at.
        QVERIFY2(refused.output.startsWith(QStringLiteral("mirant-batch: The printer \"nosuchprinter\" does not exist")),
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

    void batchSendsThePrintersKeptSettings_data()
    {
        QTest::addColumn<int>("darkness"); // -1: not kept
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("media"); // ZplPrinterSettings::Media, -1: not kept
        QTest::addColumn<QByteArrayList>("commands");
        QTest::newRow("none kept") << -1 << -1 << -1 << QByteArrayList{};
        QTest::newRow("darkness only") << 25 << -1 << -1 << QByteArrayList{"~SD25\n"};
        QTest::newRow("lightest, slowest, black mark")
            << 0 << 1 << int(ZplPrinterSettings::Media::BlackMark) << QByteArrayList{"~SD00\n", "^MNM\n", "^PR1\n"};
        QTest::newRow("continuous at full speed")
            << -1 << 14 << int(ZplPrinterSettings::Media::Continuous) << QByteArrayList{"^MNN\n", "^PR14\n"};
    }
    // Kept per printer, read back by a later run, and sent with its job only: a
    // file of the same labels carries none of them.
    void batchSendsThePrintersKeptSettings()
    {
        QFETCH(int, darkness);
        QFETCH(int, speed);
        QFETCH(int, media);
        QFETCH(QByteArrayList, commands);
        ZplPrinterSettings kept;
        if (darkness >= 0)
            kept.darkness = darkness;
        if (speed >= 0)
            kept.speed = speed;
        if (media >= 0)
            kept.media = ZplPrinterSettings::Media(media);
        PrinterOffsets().set(m_queue.name(), QPointF());
        PrinterSettingsStore().set(m_queue.name(), kept);
        PrinterSettingsStore().set(QStringLiteral("another"), {15, 6, ZplPrinterSettings::Media::Gap});

        const ZplPrinterSettings readBack = PrinterSettingsStore().of(m_queue.name());
        QCOMPARE(readBack.darkness, kept.darkness);
        QCOMPARE(readBack.speed, kept.speed);
        QCOMPARE(readBack.media, kept.media);

        const QByteArray file = batchFile({});
        QVERIFY(file.contains("^FO"));
        const int before = int(m_queue.jobs().size());
        const BatchRun sent = batch({QStringLiteral("--printer"), m_queue.name()});
        QVERIFY2(sent.exitCode == 0, qPrintable(sent.output));
        QVERIFY(m_queue.waitForJobs(before + 1));
        QByteArray job = m_queue.jobs().at(before);
        const qsizetype firstLabelEnds = job.indexOf("^XZ");
        for (const QByteArray &command : commands) {
            QCOMPARE(job.count(command), 1);
            QVERIFY2(job.indexOf(command) < firstLabelEnds, job.constData());
            job.replace(command, "");
        }
        QCOMPARE(job, file);
    }

    void batchUsesThePrintersKeptResolution_data()
    {
        QTest::addColumn<int>("kept"); // 0: never sent to
        QTest::addColumn<QStringList>("dpi");
        QTest::addColumn<QString>("sentAt");
        QTest::newRow("kept") << 600 << QStringList{} << QStringLiteral("600");
        QTest::newRow("--dpi stands in") << 600 << QStringList{QStringLiteral("--dpi"), QStringLiteral("300")}
                                         << QStringLiteral("300");
        QTest::newRow("never sent to") << 0 << QStringList{} << QStringLiteral("203");
        QTest::newRow("hand-edited") << 250 << QStringList{} << QStringLiteral("203");
    }
    // A head prints at its own dots: the resolution kept for a printer is the one
    // a later run without --dpi sends at.
    void batchUsesThePrintersKeptResolution()
    {
        QFETCH(int, kept);
        QFETCH(QStringList, dpi);
        QFETCH(QString, sentAt);
        PrinterOffsets().set(m_queue.name(), QPointF());
        PrinterSettingsStore().set(m_queue.name(), {});
        {
            MirantSettings file;
            const QString key = PrinterOffsets::key(QStringLiteral("PrinterSettings"), m_queue.name()) + "/dpi";
            if (kept)
                file.setValue(key, kept);
            else
                file.remove(key);
        }
        const QStringList zpl{QStringLiteral("--format"), QStringLiteral("zpl")};
        const QByteArray file = batchFile({}, zpl + QStringList{QStringLiteral("--dpi"), sentAt});
        QVERIFY(file.contains("^FO"));
        const int before = int(m_queue.jobs().size());
        const BatchRun sent = batch({QStringLiteral("--printer"), m_queue.name()}, zpl + dpi);
        QVERIFY2(sent.exitCode == 0, qPrintable(sent.output));
        QVERIFY(m_queue.waitForJobs(before + 1));
        QCOMPARE(m_queue.jobs().at(before), file);
    }

    // --dpi with --printer keeps the head's resolution, and only then: the next job without it
    // prints at those dots and says so; another --dpi replaces it, said on
    // standard error.
    void batchKeepsTheResolutionItIsGiven()
    {
        PrinterOffsets().set(m_queue.name(), QPointF());
        PrinterSettingsStore().set(m_queue.name(), {});
        MirantSettings().remove(PrinterOffsets::key(QStringLiteral("PrinterSettings"), m_queue.name()) + "/dpi");
        const QStringList zpl{QStringLiteral("--format"), QStringLiteral("zpl")};
        const QStringList toQueue{QStringLiteral("--printer"), m_queue.name()};
        int jobs = int(m_queue.jobs().size());

        // Without --dpi the run sends at 203 and keeps nothing of it.
        const BatchRun unsaid = batch(toQueue, zpl);
        QVERIFY2(unsaid.exitCode == 0, qPrintable(unsaid.output));
        QCOMPARE(PrinterSettingsStore().resolution(m_queue.name()), std::nullopt);
        QVERIFY(m_queue.waitForJobs(++jobs));

        const BatchRun given = batch(toQueue, zpl + QStringList{QStringLiteral("--dpi"), QStringLiteral("300")});
        QVERIFY2(given.exitCode == 0, qPrintable(given.output));
        QVERIFY2(!given.output.contains(QStringLiteral("kept at")), qPrintable(given.output));
        QCOMPARE(PrinterSettingsStore().resolution(m_queue.name()), std::optional<int>(300));
        QVERIFY(m_queue.waitForJobs(++jobs));

        // The same job without --dpi: 300 dpi, a 25.4 mm tag 305 dots wide.
        const BatchRun kept = batch(toQueue, zpl);
        QVERIFY2(kept.exitCode == 0, qPrintable(kept.output));
        QVERIFY2(kept.output.contains(QStringLiteral("mirant-batch: printing at 300 dpi, the resolution kept for the printer labels")),
                 qPrintable(kept.output));
        QVERIFY(m_queue.waitForJobs(++jobs));
        QVERIFY(m_queue.jobs().last().contains("^PW305\n"));
        QCOMPARE(m_queue.jobs().last(), m_queue.jobs().at(jobs - 2));

        const BatchRun replaced = batch(toQueue, zpl + QStringList{QStringLiteral("--dpi"), QStringLiteral("600")});
        QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.output));
        QVERIFY2(replaced.output.contains(
                     QStringLiteral("mirant-batch: the printer labels was kept at 300 dpi; it is kept at 600 dpi from now on")),
                 qPrintable(replaced.output));
        QCOMPARE(PrinterSettingsStore().resolution(m_queue.name()), std::optional<int>(600));
        QVERIFY(m_queue.waitForJobs(++jobs));
        QVERIFY(m_queue.jobs().last().contains("^PW610\n"));
    }

    // --darkness, --speed and --media are sent and kept for the printer, as the
    // output dialog keeps them: a later job sends them unasked; "own" clears one.
    void batchKeepsTheSettingsItIsGiven()
    {
        PrinterOffsets().set(m_queue.name(), QPointF());
        PrinterSettingsStore().set(m_queue.name(), {});
        const QStringList toQueue{QStringLiteral("--printer"), m_queue.name()};
        int jobs = int(m_queue.jobs().size());
        const BatchRun given = batch(toQueue + QStringList{"--darkness", "12", "--speed", "3", "--media", "mark"});
        QVERIFY2(given.exitCode == 0, qPrintable(given.output));
        QVERIFY(m_queue.waitForJobs(++jobs));
        for (const QByteArray &command : {"~SD12\n", "^PR3\n", "^MNM\n"})
            QCOMPARE(m_queue.jobs().last().count(command), 1);
        const ZplPrinterSettings kept = PrinterSettingsStore().of(m_queue.name());
        QCOMPARE(kept.darkness, std::optional<int>(12));
        QCOMPARE(kept.speed, std::optional<int>(3));
        QCOMPARE(kept.media, std::optional(ZplPrinterSettings::Media::BlackMark));

        const BatchRun later = batch(toQueue + QStringList{"--darkness", "own", "--media", "continuous"});
        QVERIFY2(later.exitCode == 0, qPrintable(later.output));
        QVERIFY(m_queue.waitForJobs(++jobs));
        QVERIFY(!m_queue.jobs().last().contains("~SD"));
        QCOMPARE(m_queue.jobs().last().count("^PR3\n"), 1);
        QCOMPARE(m_queue.jobs().last().count("^MNN\n"), 1);
        QVERIFY(!PrinterSettingsStore().of(m_queue.name()).darkness);
    }

    // --test-label sends the job's first label alone, framed, with the kept
    // settings; --copies N prints each label N times.
    void batchTestLabelAndCopies()
    {
        PrinterOffsets().set(m_queue.name(), QPointF());
        PrinterSettingsStore().set(m_queue.name(), {7, std::nullopt, std::nullopt});
        const QStringList toQueue{QStringLiteral("--printer"), m_queue.name()};
        int jobs = int(m_queue.jobs().size());
        const BatchRun test = batch(toQueue + QStringList{"--test-label", "--copies", "3"});
        QVERIFY2(test.exitCode == 0, qPrintable(test.output));
        QVERIFY2(test.output.startsWith(QStringLiteral("1 label sent to the printer labels")), qPrintable(test.output));
        QVERIFY(m_queue.waitForJobs(++jobs));
        const QByteArray framed = m_queue.jobs().last();
        QCOMPARE(framed.count("^XA"), 1);
        QVERIFY(framed.contains("^GB305,3120,"));
        QVERIFY(framed.contains("~SD07\n"));
        QVERIFY(framed.contains("^PQ1\n"));

        const BatchRun copies = batch(toQueue + QStringList{"--copies", "3"});
        QVERIFY2(copies.exitCode == 0, qPrintable(copies.output));
        QVERIFY2(copies.output.startsWith(QStringLiteral("6 labels sent to the printer labels")), qPrintable(copies.output));
        QVERIFY(m_queue.waitForJobs(++jobs));
        QCOMPARE(m_queue.jobs().last().count("^PQ3\n"), 2);
        QVERIFY(!m_queue.jobs().last().contains("^GB305,3120,"));
    }

    // A hand-edited settings file: what is out of range is as never set.
    void keptSettingsOutOfRangeAreIgnored()
    {
        MirantSettings file;
        const QString at = PrinterOffsets::key(QStringLiteral("PrinterSettings"), QStringLiteral("odd/queue")) + '/';
        file.setValue(at + "darkness", 31);
        file.setValue(at + "speed", 0);
        file.setValue(at + "media", 3);
        file.sync();
        const ZplPrinterSettings read = PrinterSettingsStore().of(QStringLiteral("odd/queue"));
        QVERIFY(!read.darkness && !read.speed && !read.media);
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
