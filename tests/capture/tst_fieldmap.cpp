// The field map's model: the layout's places and the session's registers arranged.
#include "ColumnMapping.h"
#include "FieldMapModel.h"
#include "LineList.h"
#include "SentObservations.h"
#include "Registers.h"
#include "TrialLayout.h"
#include "TrialPlots.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString fixture = QStringLiteral(FIXTURE_DIR "/fieldmap30.csv");

// The 30-plot fixture (plots 29 and 30 without a place), or its first `plots` lines.
TrialPlots trialOf(const QTemporaryDir &dir, const QString &mapping, int plots = 30)
{
    QStringList lines = LineList::load(fixture);
    lines = lines.mid(0, plots + 1);
    const QString path = dir.filePath(QStringLiteral("fieldmap.csv"));
    LineList::saveBytes(path, lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    TrialLayout layout = LayoutReader::read(path);
    const ColumnMapping guessed = ColumnMapping::guessed(layout.columns());
    return TrialPlots(path, std::move(layout), ColumnMapping::parsed(mapping).over(guessed));
}

QString code(int plot) { return QStringLiteral("FM_PLOT_%1").arg(plot, 3, 10, QLatin1Char('0')); }

// Gives the journal's inserts these times, in order, and reads it again.
void retime(Registers &registers, const QStringList &times)
{
    QFile file(registers.journal.path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    qsizetype next = 0;
    for (QByteArray &line : lines) {
        QList<QByteArray> fields = line.split('\t');
        if (fields.size() > JournalEntry::Event && fields[JournalEntry::Event] == "insert" && next < times.size()) {
            fields[JournalEntry::Time] = times[next++].toUtf8();
            line = fields.join('\t');
        }
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();
    registers.journal.read();
}

// The journal's entries of a send of the plot's standing register: the send, and
// the server's answer when there is one (an empty id: none came).
void journalSend(Registers &registers, const QString &station, const QString &plot, const QString &answer)
{
    const auto standing = registers.journal.standing();
    const int row = registers.table.locate(plot);
    const JournalEntry *entry = standing.value(registers.table.row(row).line).constLast();
    const QString reference = SentObservations::referenceOf(station, *entry);
    const Journal::ServerNote note{plot, (*entry)[JournalEntry::WeightText], "1", "kg", reference};
    registers.journal.serverNotes(Journal::sendEvent, "https://db/brapi/v2", {note});
    if (answer.isEmpty())
        return;
    Journal::ServerNote answered = note;
    answered.detail += u' ' + answer;
    registers.journal.serverNotes(Journal::sentEvent, "https://db/brapi/v2", {answered});
    if (answer == u"deleted") {
        answered.detail = reference + QStringLiteral(" deleted");
        registers.journal.serverNotes(Journal::deletedOnServerEvent, "https://db/brapi/v2", {answered});
    }
}

} // namespace

class TestFieldMap : public QObject
{
    Q_OBJECT

private slots:
    void placesAndUnplaced();
    void followsRegisters();
    void nextInWalk_data();
    void nextInWalk();
    void rateAndFinish();
    void suspectsHook();
    void colourScaleLeavesOutAStrayBag();
    void onServer_data();
    void onServer();
};

void TestFieldMap::placesAndUnplaced()
{
    QTemporaryDir dir;
    const TrialPlots trial = trialOf(dir, {});
    Registers registers(dir.path());
    registers.start();
    const FieldMapModel model(trial, registers);
    QVERIFY(model.hasPlaces());
    QCOMPARE(model.fieldRows(), 5);
    QCOMPARE(model.fieldColumns(), 6);
    QCOMPARE(model.plots().size(), 30);
    QCOMPARE(model.plots()[7].place.row, 2);
    QCOMPARE(model.plots()[7].place.column, 2);
    QCOMPARE(model.unplaced(), (QList<int>{28, 29}));
    QCOMPARE(model.weighedCount(), 0);
    QCOMPARE(model.toWeighCount(), 30);
    QCOMPARE(model.lastWeighed(), -1);
    QCOMPARE(model.next(), 0);
    QVERIFY(!model.colourScale());
    QVERIFY(!model.ratePerHour());

    // Without rows and columns there is nothing to draw.
    QTemporaryDir bare;
    const QString path = bare.filePath(QStringLiteral("bare.csv"));
    LineList::saveBytes(path, "plot_name,plot_number\r\nBARE_PLOT_01,1\r\nBARE_PLOT_02,2\r\n");
    TrialLayout layout = LayoutReader::read(path);
    const TrialPlots bareTrial(path, std::move(layout), ColumnMapping::guessed({"plot_name", "plot_number"}));
    const FieldMapModel bareModel(bareTrial, registers);
    QVERIFY(!bareModel.hasPlaces());
    QCOMPARE(bareModel.unplaced().size(), 2);
}

void TestFieldMap::followsRegisters()
{
    QTemporaryDir dir;
    const TrialPlots trial = trialOf(dir, {});
    Registers registers(dir.path());
    registers.start();
    const FieldMapModel model(trial, registers);
    QSignalSpy changed(&model, &FieldMapModel::changed);

    registers.insert(code(3), QStringLiteral("0012.50kg"));
    registers.insert(QStringLiteral("NOT_IN_TRIAL_9"), QStringLiteral("0099.00kg"));
    registers.insert(code(8), QStringLiteral("0010.25kg"));
    registers.insert(code(1), QStringLiteral("ERR"));
    QCOMPARE(changed.size(), 4);
    QCOMPARE(model.weighedCount(), 3);
    QCOMPARE(model.toWeighCount(), 27);
    QCOMPARE(model.lastWeighed(), 0);
    QVERIFY(model.plots()[2].weighed);
    QCOMPARE(*model.plots()[2].weight, 12.5);
    QCOMPARE(model.plots()[2].unit, QStringLiteral("kg"));
    // Weighed, but with no number to colour it by.
    QVERIFY(model.plots()[0].weighed);
    QVERIFY(!model.plots()[0].weight);
    QCOMPARE(*model.colourScale(), std::pair(10.25, 12.5));
    QVERIFY(!model.plots()[2].beyondScale);

    const auto registered = model.registers(7);
    QCOMPARE(registered.size(), 1);
    QCOMPARE(registered[0].weightText, QStringLiteral("0010.25kg"));
    QVERIFY(registered[0].time.isValid());

    // A delete and a clear take plots back to be weighed.
    registers.remove(registers.table.locate(code(8)));
    QVERIFY(!model.plots()[7].weighed);
    QCOMPARE(model.lastWeighed(), 0);
    registers.clear();
    QCOMPARE(model.weighedCount(), 0);
    QCOMPARE(model.lastWeighed(), -1);
    QVERIFY(model.registers(2).isEmpty());
}

void TestFieldMap::nextInWalk_data()
{
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<int>("plots");
    QTest::addColumn<QList<int>>("weighed");
    QTest::addColumn<int>("next");

    QTest::newRow("file order, none weighed") << QString() << 30 << QList<int>{} << 1;
    QTest::newRow("after the last weighed") << QString() << 30 << QList<int>{1, 2, 3} << 4;
    QTest::newRow("skips weighed ahead") << QString() << 30 << QList<int>{5, 6, 4} << 7;
    QTest::newRow("goes round to the start") << QString() << 30 << QList<int>{29, 30} << 1;
    QTest::newRow("all weighed") << QString() << 3 << QList<int>{1, 2, 3} << 0;
    // Row 1 left to right, then row 2 from its right end: 6 is followed by 12.
    QTest::newRow("serpentine turns at the row's end") << QStringLiteral("walk=serpentine") << 24
                                                       << QList<int>{5, 6} << 12;
    QTest::newRow("serpentine from the bottom right") << QStringLiteral("walk=serpentine,corner=bottom-right") << 24
                                                      << QList<int>{} << 24;
}

void TestFieldMap::nextInWalk()
{
    QFETCH(QString, mapping);
    QFETCH(int, plots);
    QFETCH(QList<int>, weighed);
    QFETCH(int, next);
    QTemporaryDir dir;
    const TrialPlots trial = trialOf(dir, mapping, plots);
    Registers registers(dir.path());
    registers.start();
    const FieldMapModel model(trial, registers);
    for (const int plot : weighed)
        registers.insert(code(plot), QStringLiteral("0001.00kg"));
    QCOMPARE(model.next() + 1, next);
}

void TestFieldMap::rateAndFinish()
{
    QTemporaryDir dir;
    const TrialPlots trial = trialOf(dir, {});
    Registers registers(dir.path());
    registers.start();
    FieldMapModel model(trial, registers);
    registers.insert(code(1), QStringLiteral("0001.00kg"));
    // One register gives no rate.
    QVERIFY(!model.ratePerHour());
    registers.insert(code(2), QStringLiteral("0001.10kg"));
    registers.insert(code(3), QStringLiteral("0001.20kg"));
    // Three plots in a minute: 120 an hour; 27 more take 13.5 minutes after the last.
    retime(registers, {"2024-05-02T14:00:00.000-03:00", "2024-05-02T14:00:30.000-03:00",
                       "2024-05-02T14:01:00.000-03:00"});
    model.refresh();
    QCOMPARE(*model.ratePerHour(), 120.0);
    QCOMPARE(*model.estimatedFinish(), QDateTime::fromString("2024-05-02T14:14:30.000-03:00", Qt::ISODateWithMs));
    const auto registered = model.registers(1);
    QCOMPARE(registered[0].time, QDateTime::fromString("2024-05-02T14:00:30.000-03:00", Qt::ISODateWithMs));

    // Registers the journal does not know (kept before it began) give no time.
    QFile::remove(registers.journal.path());
    registers.journal.read();
    model.refresh();
    QVERIFY(!model.ratePerHour());
    QVERIFY(!model.registers(1)[0].time.isValid());
}

void TestFieldMap::suspectsHook()
{
    QTemporaryDir dir;
    const TrialPlots trial = trialOf(dir, {});
    Registers registers(dir.path());
    registers.start();
    FieldMapModel model(trial, registers);
    QSignalSpy changed(&model, &FieldMapModel::changed);
    model.setSuspects({4, 9});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.suspectCount(), 2);
    QVERIFY(model.plots()[4].suspect);
    QVERIFY(!model.plots()[5].suspect);
    // Registers read again keep the session's suspects.
    registers.insert(code(5), QStringLiteral("0095.00kg"));
    QVERIFY(model.plots()[4].suspect);
}

// One bag of another plot's weight among a hundred: the scale spans the rest, and
// the stray and the lightest, beyond it, are drawn at its ends and outlined.
void TestFieldMap::colourScaleLeavesOutAStrayBag()
{
    QTemporaryDir dir;
    QByteArray csv = "plot_name,plot_number,row_number,col_number\r\n";
    for (int plot = 1; plot <= 100; ++plot)
        csv += QStringLiteral("%1,%2,%3,%4\r\n").arg(code(plot)).arg(plot).arg((plot - 1) / 10 + 1).arg((plot - 1) % 10 + 1).toUtf8();
    const QString path = dir.filePath(QStringLiteral("hundred.csv"));
    LineList::saveBytes(path, csv);
    TrialLayout layout = LayoutReader::read(path);
    const ColumnMapping guessed = ColumnMapping::guessed(layout.columns());
    const TrialPlots trial(path, std::move(layout), guessed);
    Registers registers(dir.path());
    registers.start();
    const FieldMapModel model(trial, registers);
    for (int plot = 1; plot <= 100; ++plot) {
        const double kg = plot == 50 ? 31.5 : 8.0 + plot * 0.06;
        QCOMPARE(registers.insert(code(plot), QString::number(kg, 'f', 2) + "kg").refusal, Registers::Refusal::None);
    }
    // Ranks 2 and 98 of the hundred, counted from the lightest.
    QCOMPARE(*model.colourScale(), std::pair(8.12, 13.94));
    QList<int> beyond;
    for (int plot = 0; plot < 100; ++plot) {
        if (model.plots()[plot].beyondScale)
            beyond << plot;
    }
    QCOMPARE(beyond, (QList<int>{0, 49, 99}));
    QCOMPARE(model.suspectCount(), 0); // outlined as suspects are, not counted as confirmed ones

    // A small trial keeps its lightest and heaviest on the scale.
    registers.clear();
    registers.insert(code(1), QStringLiteral("8.00kg"));
    registers.insert(code(2), QStringLiteral("31.50kg"));
    QCOMPARE(*model.colourScale(), std::pair(8.0, 31.5));
    QVERIFY(!model.plots()[1].beyondScale);
}

QTEST_GUILESS_MAIN(TestFieldMap)
#include "tst_fieldmap.moc"

// A plot is on the server when its register was sent and answered under this
// station's reference; a send without its answer, or an answer deleted on the
// server since, is not.
void TestFieldMap::onServer_data()
{
    QTest::addColumn<QString>("station");   // the model's; the sends go as "st-1"
    QTest::addColumn<QString>("answer"); // the server's to plot 1's send, "" for none
    QTest::addColumn<bool>("onServer");

    QTest::newRow("answered") << "st-1" << "obs1" << true;
    QTest::newRow("sent, no answer yet") << "st-1" << "" << false;
    QTest::newRow("answered, then deleted on the server") << "st-1" << "deleted" << false;
    QTest::newRow("another station's references") << "st-2" << "obs1" << false;
    QTest::newRow("no station id: nothing sent") << "" << "obs1" << false;
}

void TestFieldMap::onServer()
{
    QFETCH(QString, station);
    QFETCH(QString, answer);
    QFETCH(bool, onServer);
    QTemporaryDir dir;
    const TrialPlots trial = trialOf(dir, {});
    Registers registers(dir.path());
    registers.start();
    FieldMapModel model(trial, registers, station);
    registers.insert(code(2), QStringLiteral("0011.00kg"));
    journalSend(registers, "st-1", code(2), "obs9");
    registers.insert(code(1), QStringLiteral("0010.50kg"));
    journalSend(registers, "st-1", code(1), answer);
    // The journal changed alone: the send's end refreshes the map.
    model.refresh();
    QCOMPARE(model.plots()[0].onServer, onServer);
    QCOMPARE(model.plots()[1].onServer, station == u"st-1");
    QCOMPARE(model.plots()[2].onServer, false);
    QCOMPARE(model.onServerCount(), int(onServer) + int(station == u"st-1"));
}
