#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The pictures of the typed-weight and about windows, drawn here rather than
// shipped as files.
namespace LogoArt {

// A balance under a sprouting plant, on a transparent ground.
QPixmap logo(QSize size);
QIcon windowIcon();
// A neutral head-and-shoulders placeholder for the author's photograph.
QPixmap photo(QSize size);

} // namespace LogoArt
