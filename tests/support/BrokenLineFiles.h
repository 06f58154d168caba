#pragma once

#include <QByteArray>
#include <QString>
#include <QtTest>

// Files of 10,000 plots with one line broken, as a technician's file goes wrong:
// the six-field file's line 5000 and a layout's plot 5000 (its line 5001, the
// header being line 1). A table of them for both the program and the window.
namespace BrokenLineFiles {

inline constexpr int plots = 10000;

// The 10,000 plots with plot 5000's line replaced by `broken` (none: as it is).
inline QByteArray file(bool layout, const QByteArray &broken = {})
{
    QByteArray text = layout ? "plot_name,plot_id,plot_number,location_name,trial_name,rep_number\r\n" : "";
    text.reserve(plots * 48);
    for (int i = 1; i <= plots; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(5, '0');
        if (i == 5000 && !broken.isEmpty())
            text += broken;
        else if (layout)
            text += "2024_BIG_PLOT_" + n + ",4" + n + "," + n + ",LOC04,TRIAL24,1";
        else
            text += "LOC04;TRIAL24;" + n + ";T;1;2024";
        text += "\r\n";
    }
    return text;
}

// A design of a roll whose QR code encodes `field`, the plot's code beside it.
inline QByteArray qrOf(const QByteArray &field)
{
    return R"({"format": "mirant-label-design", "version": 1, "stock": "Roll 2x1in",
        "symbol": {"symbology": "qr", "field": ")" + field + R"(", "x": 2, "y": 2, "width": 21, "height": 21, "moduleWidth": 0.75},
        "texts": [{"field": "BarCode", "x": 25, "y": 3, "width": 24, "height": 4}]})";
}

// Columns: whether the file is a layout, plot 5000's line, the design printed
// (none: the stock's or model's own), whether the job stops (else it warns),
// and what it says of the line.
inline void cases()
{
    QTest::addColumn<bool>("layout");
    QTest::addColumn<QByteArray>("broken");
    QTest::addColumn<QByteArray>("design");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<QString>("said");
    QTest::newRow("six fields: a control byte inside the plot")
        << false << QByteArray("LOC04;TRIAL24;05\x01" "000;T;1;2024") << QByteArray() << true
        << "line 5000: a control character (0x01) at character 17; only \";\" and TAB separate fields";
    QTest::newRow("six fields: commas for semicolons")
        << false << QByteArray("LOC04,TRIAL24,05000,T,1,2024") << QByteArray() << true
        << "line 5000: 1 field where six are needed (\",\" separates no fields)";
    QTest::newRow("six fields: a character outside Windows-1252 in the code")
        << false << QByteArray("LOC04;TRIAL24;P\xCE\xA9" "0003;T;1;2024") << QByteArray() << true
        << u"line 5000: \"\u03A9\" in the code LOC04-TRIAL24-P\u03A90003"_qs;
    // Any column a design's symbol encodes is held to the code page as the code is;
    // text keeps one warning.
    QTest::newRow("six fields: a character outside Windows-1252 in a QR of the treatment")
        << false << QByteArray("LOC04;TRIAL24;05000;T\xCE\xA9;1;2024") << qrOf("Tratamento") << true
        << u"line 5000: \"\u03A9\" in the code T\u03A9"_qs;
    QTest::newRow("six fields: a character outside Windows-1252 in a text")
        << false << QByteArray("LOC04;TRIAL24;05000;T\xCE\xA9;1;2024") << qrOf("BarCode") << false
        << "Some text holds characters outside Windows-1252, printed as \"?\" (line 5000)";
    QTest::newRow("layout: a character outside Windows-1252 in a QR of a layout column")
        << true << QByteArray("2024_BIG_PLOT_05000,4\xCE\xA9" "05000,05000,LOC04,TRIAL24,1") << qrOf("plot_id") << true
        << u"line 5001: \"\u03A9\" in the code 4\u03A905000"_qs;
    // A quote is an ordinary character of the six-field file: read, and warned of.
    QTest::newRow("six fields: a quote never closed")
        << false << QByteArray("\"LOC04;TRIAL24;05000;T;1;2024") << QByteArray() << false
        << "Some barcodes hold a double quote (line 5000)";
    QTest::newRow("layout: a quote never closed")
        << true << QByteArray("\"2024_BIG_PLOT_05000,405000,05000,LOC04,TRIAL24,1") << QByteArray() << true
        << "line 5001: a quote opens and never closes";
    QTest::newRow("layout: more values than columns")
        << true << QByteArray("2024_BIG_PLOT_05000,405000,05000,LOC04,TRIAL24,1,2") << QByteArray() << true
        << "line 5001: 7 values where the header names 6 columns";
}

} // namespace BrokenLineFiles
