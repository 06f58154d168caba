#pragma once

#include <QByteArray>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringView>

#include <array>

// A face the programs ship, so a label looks the same on every machine: its file,
// registered with Qt for painting, and its advances measured once per Windows-1252
// character for the layout and the PDF writer.
class LabelFont
{
public:
    // The shipped face of a label item: every family is drawn in the label font,
    // regular or bold.
    static const LabelFont &face(bool bold);

    const QString &family() const { return m_family; }
    bool bold() const { return m_bold; }
    const QString &postScriptName() const { return m_postScriptName; }
    const QByteArray &fileData() const { return m_data; }

    // Advances, ascent, descent, cap height and box in thousandths of the font size.
    int advance(unsigned char code) const { return m_advances[code]; }
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    double capHeight() const { return m_capHeight; }
    QRect box() const { return m_box; }

    // From one baseline to the next of lines set solid, in the units of `size`.
    double lineHeight(double size) const { return (m_ascent + m_descent) / 1000 * size; }
    // The text's width in the units of `size`: a text of 10 pt measures in pt.
    double width(QStringView text, double size) const;

    // For QPainter, sized in points, with the advances the layout measured.
    QFont font(double pointSize) const;

private:
    LabelFont(const QString &resource, bool bold);

    QByteArray m_data;
    QString m_family;
    QString m_postScriptName;
    bool m_bold;
    std::array<int, 256> m_advances{};
    double m_ascent = 0, m_descent = 0, m_capHeight = 0;
    QRect m_box;
};
