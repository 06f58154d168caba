#pragma once

#include "LabelStock.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The open label-template format that label users maintain (glabels' templates):
//
//   <Glabels-templates>
//     <Template brand="Avery" part="7160" size="A4" description="Mailing labels">
//       <Label-rectangle id="0" width="63.5mm" height="38.1mm" round="1.5mm">
//         <Layout nx="3" ny="7" x0="7.2mm" y0="15.1mm" dx="66mm" dy="38.1mm"/>
//       </Label-rectangle>
//     </Template>
//     <Template brand="Avery" part="L7160" equiv="7160"/>
//   </Glabels-templates>
//
// `size` is a paper name or "Other" with the page's `width` and `height`; labels are
// Label-rectangle (width, height, round), Label-round (radius), Label-ellipse (width,
// height) or Label-cd (radius, hole, or a clipped width and height), with one or more
// Layouts. Lengths carry pt, in, mm, cm or pc; a bare number is points. A roll is a
// page the size of its label with one 1 × 1 layout, whose dy is the step to the next
// label (label and gap).

// A template that takes another's geometry under a part of its own.
struct StockEquivalent
{
    QString brand;
    QString part;
    QString sameAs;      // the part, of the same brand, it copies
    QString description; // its own, or empty for the other's
};

struct StockTemplates
{
    QList<LabelStock> stocks;
    QList<StockEquivalent> equivalents;
    QStringList problems; // "file:line: why" for each template left out
};

// Length with its unit -> millimetres; none when it is no length.
std::optional<double> parseTemplateLength(const QString &text);

// The templates of one file's bytes. A file of another kind (paper sizes,
// vendors) holds none.
StockTemplates readStockTemplates(const QByteArray &bytes, const QString &fileName);

// A template file holding these stocks and equivalents, lengths in millimetres.
QByteArray writeStockTemplates(const StockTemplates &templates);
