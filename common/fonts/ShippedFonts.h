#pragma once

#include <QString>

// Fonts built into both programs. The windows name the fonts they were drawn
// with; where a machine lacks one, its stand-in of nearly the same widths takes
// its place, so captions and texts keep their lines. Labels always use the
// label font, so a label looks the same on every machine.
class ShippedFonts
{
public:
    // The label font: its family and the files a PDF writer embeds.
    static QString labelFamily() { return QStringLiteral("Liberation Sans"); }
    static QString labelRegularFile() { return QStringLiteral(":/fonts/LiberationSans-Regular.ttf"); }
    static QString labelBoldFile() { return QStringLiteral(":/fonts/LiberationSans-Bold.ttf"); }

    // The families the programs' own pictures draw their words with: shipped, so a
    // picture never falls back to whatever the machine picks for a missing family.
    static QString pictureFamily() { return labelFamily(); }
    static QString pictureMonoFamily() { return QStringLiteral("Liberation Mono"); }

    // Registers the label and picture fonts and a stand-in for every named family the system
    // lacks. Needs the application object; a second call does nothing.
    static void install();
};
