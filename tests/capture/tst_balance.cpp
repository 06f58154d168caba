// Balance readings without a window or a port: the classic slice, each maker's
// layout, recognition, and framing on the line end.
#include "BalanceReader.h"

#include <QtTest>

using State = BalanceReading::State;
// Lets State serve as a column type in the QTest data tables below.
Q_DECLARE_METATYPE(BalanceReading::State)

namespace {

BalanceFormat formatOf(const QString &key)
{
    // An unknown key aborts the whole test run through qFatal; it does not just fail one row.
    const auto format = BalanceFormats::byKey(key);
    if (!format)
        qFatal("no format %s", qPrintable(key));
    return *format;
}

} // namespace

class TestBalance : public QObject
{
    Q_OBJECT

private slots:
    // Each burst goes to a default BalanceReader. State::None means the reader must give no
    // reading at all. weightText must equal "shown" only when the state is Stable.
    void classicSlice_data()
    {
        QTest::addColumn<QByteArray>("burst");
        QTest::addColumn<State>("state"); // None: no reading
        QTest::addColumn<QString>("shown");
        // One reading per burst: characters 2 to 8, as they always were.
        QTest::newRow("10 characters") << QByteArray("+0012.34\r\n") << State::Stable << "0012.34";
        // With fewer than eight characters, the slice holds what is there after the first.
        QTest::newRow("5 characters") << QByteArray("+0012") << State::Stable << "0012";
        // A slice must hold a weight: digits, a sign, one point or comma, spaces, a unit after the number.
        QTest::newRow("1 character") << QByteArray("+") << State::Unreadable << "";
        // An empty burst still yields a reading, marked Unreadable and with nothing shown.
        QTest::newRow("empty") << QByteArray() << State::Unreadable << "";
        QTest::newRow("a unit and a comma") << QByteArray("+12,5 kg") << State::Stable << "12,5 kg";
        // The slice skips the first character, so "HZ*j" shows "Z*j". It is Unreadable because it
        // holds no weight.
        QTest::newRow("printable noise") << QByteArray("HZ*j") << State::Unreadable << "Z*j";
        QTest::newRow("two points") << QByteArray("+12.3.4\r\n") << State::Unreadable << "12.3.4";
        // The slice is positions 2 to 8 counted from the STX byte: "\x02" "0012.345X" gives
        // "0012.34".
        QTest::newRow("no line end, long") << QByteArray("\x02" "0012.345X") << State::Stable << "0012.34";
        // A streaming balance: the burst's last complete line is whole.
        QTest::newRow("three lines") << QByteArray("50+0012.34\r\n+0012.34\r\n+00") << State::Stable << "0012.34";
        // The last whole line wins, and slicing from character 2 drops its sign: "-0002.50" shows
        // "0002.50".
        QTest::newRow("two readings") << QByteArray("+0001.00\r\n-0002.50\r\n") << State::Stable << "0002.50";
        QTest::newRow("LF only") << QByteArray("+0001.00\n+0003.00\n+0") << State::Stable << "0003.00";
        QTest::newRow("CR only") << QByteArray("+0001.00\r+0004.00\r") << State::Stable << "0004.00";
        QTest::newRow("empty lines skipped") << QByteArray("+0005.00\r\n\r\n\n") << State::Stable << "0005.00";
        // An indicator's frame: its content without STX and ETX.
        QTest::newRow("STX ETX frame") << QByteArray("\x02+0012.34G\x03") << State::Stable << "0012.34";
        // A line end and nothing else holds no weight.
        QTest::newRow("only a line end") << QByteArray("\r\n") << State::None << "";
        // Bytes beyond printable ASCII: a speed, parity or format the balance is not set to.
        QTest::newRow("beyond ASCII") << QByteArray("+12\x80\xff") << State::Unreadable << QStringLiteral("12\u20AC\u00FF");
        // A control byte inside the line makes it Unreadable and is shown as <x01>.
        QTest::newRow("control byte") << QByteArray("+00\x01" "2.34\r\n") << State::Unreadable << "00<x01>2.34";
    }

    void classicSlice()
    {
        QFETCH(QByteArray, burst);
        QFETCH(State, state);
        QFETCH(QString, shown);
        BalanceReader reader;
        // feed() returns the lines it completed and the latest reading, if any.
        const BalanceReader::Received got = reader.feed(burst);
        QCOMPARE(got.latest.has_value(), state != State::None);
        if (!got.latest)
            return;
        QCOMPARE(got.latest->state, state);
        QCOMPARE(got.latest->shown, shown);
        QCOMPARE(got.latest->weightText, state == State::Stable ? shown : QString());
    }

    // Lines laid out as each maker's manual documents them (123.45 g and friends).
    void formats_data()
    {
        // "shown" puts a space before the unit and "weightText" none, e.g. "123.45 g" and
        // "123.45g". Overload and Underload rows have an empty weightText.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("line");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("weightText");

        // Leading zeros and the plus sign go; "ST,+00123.45  g" shows "123.45 g".
        QTest::newRow("A&D stable") << "and" << "ST,+00123.45  g" << State::Stable << "123.45 g" << "123.45g";
        QTest::newRow("A&D unstable negative") << "and" << "US,-0000.250 kg" << State::Unstable << "-0.250 kg" << "-0.250kg";
        QTest::newRow("A&D count") << "and" << "QT,+00000012 PC" << State::Stable << "12 PC" << "12PC";
        QTest::newRow("A&D overload") << "and" << "OL,+9999999E+19" << State::Overload << "Overload" << "";

        QTest::newRow("MT-SICS stable") << "mt-sics" << "S S     123.45 g" << State::Stable << "123.45 g" << "123.45g";
        QTest::newRow("MT-SICS dynamic negative") << "mt-sics" << "S D      -0.250 kg" << State::Unstable << "-0.250 kg"
                                                  << "-0.250kg";
        QTest::newRow("MT-SICS overload") << "mt-sics" << "S +" << State::Overload << "Overload" << "";
        QTest::newRow("MT-SICS underload") << "mt-sics" << "S -" << State::Underload << "Underload" << "";
        // The parser still returns a reading here, with state None and "Busy" as its text.
        QTest::newRow("MT-SICS cannot execute") << "mt-sics" << "S I" << State::None << "Busy" << "Busy";

        QTest::newRow("Sartorius 16 stable") << "sartorius16" << "+   123.45 g  " << State::Stable << "123.45 g" << "123.45g";
        QTest::newRow("Sartorius 16 negative") << "sartorius16" << "-    0.250 kg " << State::Stable << "-0.250 kg" << "-0.250kg";
        // A Sartorius line without a unit is read as unstable.
        QTest::newRow("Sartorius 16 unstable") << "sartorius16" << "+   123.45    " << State::Unstable << "123.45" << "123.45";
        QTest::newRow("Sartorius 16 overload") << "sartorius16" << "+     High    " << State::Overload << "Overload" << "";
        QTest::newRow("Sartorius 22 stable") << "sartorius22" << "N     +   123.45 g  " << State::Stable << "123.45 g" << "123.45g";
        QTest::newRow("Sartorius 22 unstable negative") << "sartorius22" << "N     -    0.250    " << State::Unstable << "-0.250"
                                                        << "-0.250";

        // In the Ohaus rows, a closing "G" goes with Stable and "? N" with Unstable.
        QTest::newRow("Ohaus stable") << "ohaus" << "      123.45 g       G" << State::Stable << "123.45 g" << "123.45g";
        QTest::newRow("Ohaus unstable negative") << "ohaus" << "      -0.250 kg    ? N" << State::Unstable << "-0.250 kg"
                                                 << "-0.250kg";

        QTest::newRow("Kern stable") << "kern" << " +    123.45 g  " << State::Stable << "123.45 g" << "123.45g";
        QTest::newRow("Kern negative") << "kern" << " -     0.250 kg " << State::Stable << "-0.250 kg" << "-0.250kg";
        QTest::newRow("Kern unstable") << "kern" << " +    123.45    " << State::Unstable << "123.45" << "123.45";

        QTest::newRow("Shimadzu plain") << "shimadzu" << "+  123.45 g" << State::Stable << "123.45 g" << "123.45g";
        QTest::newRow("Shimadzu stable") << "shimadzu" << "S+  123.45 g" << State::Stable << "123.45 g" << "123.45g";
        QTest::newRow("Shimadzu unstable negative") << "shimadzu" << "U-   0.250kg" << State::Unstable << "-0.250 kg"
                                                    << "-0.250kg";

        QTest::newRow("Adam") << "adam" << "+      123.45  g" << State::Stable << "123.45 g" << "123.45g";
        QTest::newRow("Adam negative") << "adam" << "-       0.250 kg" << State::Stable << "-0.250 kg" << "-0.250kg";
    }

    void formats()
    {
        QFETCH(QString, format);
        QFETCH(QString, line);
        QFETCH(State, state);
        QFETCH(QString, shown);
        QFETCH(QString, weightText);

        // Parses the line directly with the named format; every row must give a reading.
        const auto reading = BalanceFormats::parse(formatOf(format), line);
        QVERIFY(reading);
        QCOMPARE(reading->state, state);
        QCOMPARE(reading->shown, shown);
        QCOMPARE(reading->weightText, weightText);
        if (reading->hasWeight())
            QCOMPARE(reading->value, weightText.left(weightText.size() - reading->unit.size()).toDouble());

        // Automatic tells the family from the line alone.
        QCOMPARE(BalanceFormats::recognise({line}), std::optional(formatOf(format)));

        // The port opened anywhere in a stream: the tail is no reading, and Automatic
        // settles on the family, sign and all.
        const QByteArray stream = QByteArray(line.toLatin1() + "\r\n").repeated(3);
        // Three copies of the line, each with CR LF, are cut at every offset inside the first
        // copy. The stream then starts with a fragment followed by at least two whole lines. That
        // is enough for Automatic to lock on, per automaticWaitsForARecognisedLine.
        for (qsizetype cut = 1; cut < line.size() + 2; ++cut) {
            BalanceReader reader(BalanceFormat::Automatic);
            // reset() starts a new session, so the fragment before the first line end is not taken
            // as a reading.
            reader.reset();
            const BalanceReader::Received got = reader.feed(QByteArrayView(stream).sliced(cut));
            QVERIFY(got.latest);
            QCOMPARE(got.latest->shown, shown);
            QCOMPARE(reader.effectiveFormat(), formatOf(format));
        }

        // Streamed at any cut, with any line end, the line comes out whole.
        for (const QByteArray end : {"\r\n", "\r", "\n"}) {
            // Two copies with the chosen line end are split at every byte and fed in two calls.
            const QByteArray bytes = line.toLatin1() + end + line.toLatin1() + end;
            for (qsizetype cut = 1; cut < bytes.size(); ++cut) {
                BalanceReader reader(BalanceFormat::Automatic);
                BalanceReader::Received first = reader.feed(QByteArrayView(bytes).first(cut));
                const BalanceReader::Received rest = reader.feed(QByteArrayView(bytes).sliced(cut));
                // The reading may come from either call, depending on where the cut fell.
                const auto latest = rest.latest ? rest.latest : first.latest;
                first.lines += rest.lines;
                // Together the two calls must yield exactly two lines, so a cut neither loses a
                // line nor splits one in two.
                QCOMPARE(first.lines.size(), 2);
                QVERIFY(latest);
                QCOMPARE(latest->shown, shown);
                QCOMPARE(reader.effectiveFormat(), formatOf(format));
            }
        }
    }

    // Lines that look close to a format but must be rejected by that format's parser.
    void notReadings_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("line");
        QTest::newRow("A&D without comma") << "and" << "ST+00123.45  g";
        QTest::newRow("A&D unit with digits") << "and" << "ST,+00123.45 1g";
        QTest::newRow("MT-SICS other reply") << "mt-sics" << "I4 A \"0123456789\"";
        QTest::newRow("Sartorius too long") << "sartorius16" << "+   123.45 g    x";
        QTest::newRow("Sartorius left-justified") << "sartorius16" << "+ 123.45   g  ";
        QTest::newRow("Kern no sign column") << "kern" << "12345678901234";
        QTest::newRow("Shimadzu no unit") << "shimadzu" << "+  123.45  ";
        QTest::newRow("Adam letters") << "adam" << "+     abc.de  g";
        QTest::newRow("Ohaus plus sign") << "ohaus" << "     +123.45 g      ";
        QTest::newRow("point alone") << "mt-sics" << "S S . g";
    }

    void notReadings()
    {
        QFETCH(QString, format);
        QFETCH(QString, line);
        QVERIFY(!BalanceFormats::parse(formatOf(format), line));
    }

    void automaticWaitsForARecognisedLine()
    {
        BalanceReader reader(BalanceFormat::Automatic);
        // "hello" counts as a line with no reading. The empty line after it is not counted.
        const BalanceReader::Received noise = reader.feed("hello\r\n\r\n");
        QCOMPARE(noise.lines.size(), 1);
        QVERIFY(!noise.latest);
        QVERIFY(!reader.found());
        // One line is not enough: it must read the same way twice in a row.
        QVERIFY(!reader.feed("S S     1.00 g\r\n").latest);
        QVERIFY(!reader.found());
        // The same family read twice in a row locks Automatic onto MtSics.
        QVERIFY(reader.feed("S S     1.00 g\r\n").latest);
        QVERIFY(reader.found());
        QCOMPARE(reader.effectiveFormat(), BalanceFormat::MtSics);
        // Locked on: another family's line is no reading now.
        QVERIFY(!reader.feed("ST,+00123.45  g\r\n").latest);
        // Setting Automatic again drops the lock, and recognition starts over.
        reader.setFormat(BalanceFormat::Automatic);
        QVERIFY(!reader.found());
    }

    void halfLineAndNoise()
    {
        BalanceReader reader(BalanceFormat::AnD);
        // A line with no line end gives no reading yet.
        QVERIFY(!reader.feed("ST,+00001.00  g").latest);
        // A new session forgets half a line of the last one; its first line counts
        // only after a quiet line, as it may be the tail of a line under way.
        reader.reset();
        QVERIFY(!reader.feed("ST,+00002.00  g\r\n").latest);
        reader.reset();
        // With the second argument true, the same first line after reset does give a reading.
        QCOMPARE(reader.feed("ST,+00002.00  g\r\n", true).latest->shown, QStringLiteral("2.00 g"));
        // A line end never comes: the bytes kept stay bounded, the next line still reads.
        reader.feed(QByteArray(100000, 'x'));
        const BalanceReader::Received got = reader.feed("\r\nST,+00003.00  g\r\n");
        QCOMPARE(got.lines.first().raw.size(), BalanceReader::longestLine);
        QCOMPARE(got.latest->shown, QStringLiteral("3.00 g"));
    }

    void rawLinesAsATechnicianReadsThem()
    {
        // Named control bytes show as <STX>, <CR>, <LF> and <ESC>, others as <xNN>. Byte 0x80
        // shows as the euro sign, as in classicSlice's beyond-ASCII row.
        QCOMPARE(BalanceReader::visible("\x02+12\x80\r\n\x1b\x7f\x01"), QStringLiteral("<STX>+12\u20AC<CR><LF><ESC><x7F><x01>"));
        // describe() writes the raw line, two spaces, an arrow, two spaces, then the quoted
        // "shown" text and its state, or "not a reading".
        QCOMPARE(BalanceReader::describe({"ST,+00001.00  g", BalanceFormats::parse(BalanceFormat::AnD, u"ST,+00001.00  g")}),
                 QStringLiteral("ST,+00001.00  g  ->  \"1.00 g\" stable"));
        QCOMPARE(BalanceReader::describe({"hello", std::nullopt}), QStringLiteral("hello  ->  not a reading"));
    }

    void everyFormatHasItsPlace()
    {
        // all() is ordered by the enum's value. Each entry's key leads back to its own format
        // through byKey.
        for (qsizetype i = 0; i < BalanceFormats::all().size(); ++i) {
            const BalanceFormatInfo &f = BalanceFormats::all().at(i);
            QCOMPARE(qsizetype(f.format), i);
            QCOMPARE(BalanceFormats::byKey(QString::fromLatin1(f.key)), std::optional(f.format));
        }
        // The first entry is the classic slice, named "Characters 2 to 8". An unknown key gives an
        // empty optional.
        QCOMPARE(BalanceFormats::all().first().name, QStringLiteral("Characters 2 to 8"));
        QVERIFY(!BalanceFormats::byKey(u"nobody"));
    }
};

QTEST_GUILESS_MAIN(TestBalance)
#include "tst_balance.moc"
