// The matrix job window: continuous labels for a dot-matrix printer (never shown).
#include "Unt_LenziMatricial.h"

#include "Controls.h"
#include "Pictures.h"

#include <QLabel>

namespace mirant {

namespace {
// Fields left out of the designated initializer keep their defaults, so this window has no order
// choice, gauge, menu text or status panels. Unlike the A4 models, it sets viewEnabledAtCreation
// and gives fileFilter as "description|pattern" text.
LabelJobSetup matrixModel()
{
    return {.model = LabelModels::matrix(),
            .formName = QStringLiteral("Form6"),
            .caption = QStringLiteral(".:: Vanta Labrix 1.0  - Impressão de Etiquetas - LENZI MATRICIAL - Trevanor"),
            .clientSize = {655, 199},
            .loadName = QStringLiteral("btCarrega"),
            .load = {QStringLiteral(".:: Carregar Arquivo"), {110, 44, 260, 80}},
            .view = {QStringLiteral(":: Visualizar ::"), {378, 44, 130, 80}},
            .close = {QStringLiteral(".:: FECHAR ::."), {516, 44, 130, 80}},
            .viewEnabledAtCreation = true,
            .fileFilter = QStringLiteral("Arquivos separados por ponto e vírgula (*.csv)|*.csv"),
            .projectName = QStringLiteral("RvPrjLenziMatricial")};
}
} // namespace

// Only the load button is bound here, because this model names no order choice.
TForm6::TForm6(Form::ShowWindow showWindow)
    : LabelJobWindow(std::move(showWindow), matrixModel()), btCarrega(loadButton)
{
    makePicture(client(), QStringLiteral("Image1"), Pictures::logo(QSize(89, 114)), QRect(8, 8, 89, 114));
    // The maker's logo sits below the close button: it starts at y 134, and the close button ends
    // at 44 + 80 = 124.
    makePicture(client(), QStringLiteral("Image2"), Pictures::makerLogo(QSize(200, 56)), QRect(446, 134, 200, 56));

    // The title sits at y 12, above the three buttons at y 44. adjustSize sizes it to the 12-point
    // bold text.
    Label1 = new QLabel(QStringLiteral("Etiqueta Lenzi - Modelo LT-S, Matricial"), client());
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSize(12);
    Label1->setFont(bold);
    Label1->move(110, 12);
    Label1->adjustSize();

    ::setTabOrder({btCarrega, BitBtn3, BitBtn4});
}

} // namespace mirant
