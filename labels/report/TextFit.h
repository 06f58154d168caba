#pragma once

#include <QString>
#include <QStringList>

class LabelFont;

// The smallest size a label's text is shrunk to before it takes a second line.
inline constexpr double minimumLegibleSize = 6.0; // points

// How a text fills a box: every character shown, shrunk as far as the legible
// minimum, then on two lines; only a text that two lines at the minimum cannot
// hold is cut with "…".
struct FittedText
{
    double size = 0;   // points
    QStringList lines;
};

// size in points; width and height of the box in millimetres.
FittedText fitText(const QString &text, const LabelFont &font, double size, double width,
                   double height);
