// The thermal-printer stock window: a choice and nothing more (never shown).
#include "Unt_Termica.h"

#include "Controls.h"

namespace mirant {

// Builds the whole window in the constructor. It holds one radio group with a single choice, and
// no signal is connected, so the window shows the stock and offers nothing to act on.
TForm7::TForm7(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral(
        ".:: Vanta Labrix 1.0  - Impressão de Etiquetas - IMPRESSORA TERMICA - Trevanor"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setClientSize(726, 241);

    RadioGroup1 = new RadioGroup(QStringLiteral("Etiquetas Lenzi para impressoras térmicas"),
                                 {QStringLiteral("Modelos FP-S e MGM (tamanho 25,4 x 260 mm)")}, client());
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The group leaves a 16-pixel margin on every side of the 726 x 241 client area: 16 + 694 + 16
    // = 726 and 16 + 209 + 16 = 241.
    RadioGroup1->setGeometry(16, 16, 694, 209);
}

} // namespace mirant
