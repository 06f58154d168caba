/*
 * Reads barcodes from images by running the system python3. haveBarcodeReader only tries importing
 * zxingcpp and PIL, allowing 30 seconds. readBarcodesWithZxing passes every image to the
 * READ_BARCODES_SCRIPT path in one process, then reads one JSON array of symbols per output line,
 * matched to images by order.
 */
#include "BarcodeReader.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// The system's own Python, where Debian installs zxing-cpp.
const QString python = QStringLiteral("/usr/bin/python3");

} // namespace

bool haveBarcodeReader()
{
    if (!QFileInfo::exists(python))
        return false;
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import zxingcpp, PIL")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit
           && probe.exitCode() == 0;
}

QList<QList<ReadBarcode>> readBarcodesWithZxing(const QStringList &images)
{
    QProcess reader;
    reader.start(python, QStringList{QStringLiteral(READ_BARCODES_SCRIPT)} + images);
    // The wait's result is not checked, so whatever output exists by then is parsed.
    reader.waitForFinished(300000);
    const QList<QByteArray> lines = reader.readAllStandardOutput().split('\n');
    QList<QList<ReadBarcode>> found;
    for (qsizetype i = 0; i < images.size(); ++i) {
        QList<ReadBarcode> symbols;
        // An image with no output line, or a line that is not a JSON array, gets an empty list, so
        // the result always has one entry per image.
        if (i < lines.size()) {
            for (const QJsonValue &v : QJsonDocument::fromJson(lines[i]).array()) {
                const QJsonObject o = v.toObject();
                symbols.append({o.value(QLatin1String("format")).toString(),
                                o.value(QLatin1String("text")).toString(),
                                QPointF(o.value(QLatin1String("x")).toDouble(),
                                        o.value(QLatin1String("y")).toDouble())});
            }
        }
        found.append(symbols);
    }
    return found;
}
