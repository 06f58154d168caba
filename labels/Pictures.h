#pragma once

#include <QPixmap>
#include <QStringList>

// The program's pictures, all drawn here so none has to ship as a file.
namespace Pictures {

enum class Icon { Information, Paper, FileModel, Developer, Load, Close };

QPixmap logo(QSize size);            // leaf over barcode bars
QPixmap banner(QSize size);          // the program's name over a barcode strip
QPixmap menuIcon(Icon icon);         // 16 x 16
QPixmap stripLabel(QSize size);      // a strip of small labels, as cut from the sheet
QPixmap harvestLabel(QSize size);    // a harvest label
QPixmap exampleFile(QSize size, const QStringList &lines); // a text editor showing a CSV file
QPixmap portrait(QSize size);        // a neutral silhouette
QPixmap makerLogo(QSize size);
QPixmap groupLogo(QSize size);
QPixmap squareCode(QSize size);      // a two-dimensional code pattern
QPixmap cvGlyph(QSize size);
QPixmap groupGlyph(QSize size);
QPixmap cancelGlyph(QSize size);

} // namespace Pictures
