// The single-labels window for a small label printer (never shown).
#include "Unt_SmartLabel_ind.h"

#include "Controls.h"

#include <QLineEdit>

namespace mirant {

namespace {
QLineEdit *edit(QWidget *parent, const QString &name, int maxLength, QRect place)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setGeometry(place);
    return edit;
}
} // namespace

// Its report project for the 36 x 89 mm stock was never loaded by anything,
// so the window carries none.
TForm8::TForm8(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Form8"));
    setClientSize(441, 246);

    Edit1 = edit(client(), QStringLiteral("Edit1"), 15, QRect(16, 16, 220, 34));
    QFont larger = Edit1->font();
    larger.setPixelSize(20);
    Edit1->setFont(larger);
    Edit2 = edit(client(), QStringLiteral("Edit2"), 20, QRect(16, 62, 220, 24));
    Edit3 = edit(client(), QStringLiteral("Edit3"), 20, QRect(16, 94, 220, 24));
    Edit4 = edit(client(), QStringLiteral("Edit4"), 11, QRect(16, 126, 120, 24));

    RadioGroup1 = new RadioGroup(QStringLiteral("Etiquetas configuradas"),
                                 {QStringLiteral("SLP-2RLE (36 x 89 mm)"),
                                  QStringLiteral("SLP-SRL (54 x 101 mm)")},
                                 client());
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(244, 16, 181, 82);

    BitBtn1 = makeButton(client(), QStringLiteral("BitBtn1"), QStringLiteral("BitBtn1"),
                         QRect(244, 176, 181, 50));
}

void TForm8::FormCreate()
{
    RadioGroup1->setItemIndex(0);
}

} // namespace mirant
