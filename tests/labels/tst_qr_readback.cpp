#include "Barcode.h"
#include "BarcodeReader.h"
#include "MissingTool.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int pixelsPerModule = 4;
constexpr int quietModules = 4;

// The symbol as its bars draw it, on the white it needs around it.
QImage drawn(const BarcodeEncoder &symbol)
{
    const int side = (int(symbol.modules()) + 2 * quietModules) * pixelsPerModule;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(pixelsPerModule, pixelsPerModule);
    painter.translate(quietModules, quietModules);
    for (const QRectF &bar : symbol.bars())
        painter.fillRect(bar, Qt::black);
    return image;
}

// Texts of every length from 1 to `longest`, of the characters plot codes and
// trial names are made of, in an order that repeats only after many symbols.
QStringList everyLength(int longest)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_ .abcxyz/");
    QStringList texts;
    quint32 state = 29;
    for (int length = 1; length <= longest; ++length) {
        QString text;
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            text.append(alphabet[int((state >> 16) % quint32(alphabet.size()))]);
        }
        texts.append(text);
    }
    return texts;
}

} // namespace

// QR symbols are made with one fixed mask rather than the best of eight; zxing-cpp
// reads them back whatever they hold.
class TestQrReadBack : public QObject
{
    Q_OBJECT

private slots:
    void qrSymbolsReadBack_data()
    {
        QTest::addColumn<QStringList>("texts");
        QStringList plots; // numbered as a large trial numbers them
        for (int i = 0; i < 100000; i += 97)
            plots.append(QString::number(100000 + i));
        QTest::newRow("plot numbers") << plots;
        QStringList codes;
        for (int i = 1; i <= 300; i += 3)
            codes.append(QStringLiteral("LDN-E26-%1-TRAT-%2").arg(i).arg(QChar(u'A' + i % 26)));
        QTest::newRow("field codes") << codes;
        QTest::newRow("accents") << QStringList{QStringLiteral("São João"), QStringLiteral("Ç^~Ñ-12"),
                                                QStringLiteral("Ensaio de milho – ação 2026")};
        // Up to version 10 at error correction M: the larger the symbol, the more
        // a mask picked blind may leave blocks and finder-like runs in it.
        QTest::newRow("every length to version 10") << everyLength(213);
    }
    void qrSymbolsReadBack()
    {
        if (!haveBarcodeReader())
            FAIL_MISSING_TOOL("needs zxing-cpp for /usr/bin/python3 (Debian packages python3-zxing-cpp, python3-pil)");
        QFETCH(QStringList, texts);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        BarcodeEncoder encoder;
        QStringList images;
        for (const QString &text : texts) {
            encoder.encode(Symbology::Qr, text);
            images.append(dir.filePath(QStringLiteral("%1.png").arg(images.size())));
            QVERIFY(drawn(encoder).save(images.last()));
        }
        const QList<QList<ReadBarcode>> read = readBarcodesWithZxing(images);
        QCOMPARE(read.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QVERIFY2(read[i].size() == 1, qPrintable(QStringLiteral("\"%1\" read as %2 symbols").arg(texts[i]).arg(read[i].size())));
            QCOMPARE(read[i].constFirst().format, QStringLiteral("QRCode"));
            QCOMPARE(read[i].constFirst().text, texts[i]);
        }
    }
};

QTEST_GUILESS_MAIN(TestQrReadBack)
#include "tst_qr_readback.moc"
