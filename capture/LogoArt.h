#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The pictures of the capture windows, drawn here rather than shipped as files.
namespace LogoArt {

// A balance under a sprouting plant, on a transparent ground.
QPixmap logo(QSize size);
QIcon windowIcon();
// The main window's badge: the logo beside the program's name.
QPixmap badge(QSize size);
// The glyphs of a "yes" (check mark) and a "cancel" (cross) button.
QPixmap yesGlyph();
QPixmap cancelGlyph();
// A neutral head-and-shoulders placeholder for the author's photograph.
QPixmap photo(QSize size);

} // namespace LogoArt
