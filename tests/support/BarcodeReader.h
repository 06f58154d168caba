#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

// Barcodes read back from images by zxing-cpp (python3-zxing-cpp with python3-pil),
// which reads every symbology the labels use, accents included.
struct ReadBarcode
{
    QString format; // zxing's name: "Code128", "QRCode", "DataMatrix"
    QString text;
    QPointF corner; // the symbol's top-left corner as read, in pixels
};

// Whether the reader can run here.
bool haveBarcodeReader();
// For each image, in the same order, the symbols found in it.
QList<QList<ReadBarcode>> readBarcodesWithZxing(const QStringList &images);
