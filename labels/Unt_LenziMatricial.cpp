#include "Unt_LenziMatricial.h"

#include "Controls.h"
#include "Pictures.h"

#include <QLabel>

namespace {
LabelJobSetup matrixModel()
{
    LabelJobSetup s;
    s.formName = QStringLiteral("Form6");
    s.caption = QStringLiteral(".:: Vanta Labrix 1.0  - Impressão de Etiquetas - LENZI MATRICIAL - Trevanor");
    s.clientSize = {655, 199};
    s.tableName = QStringLiteral("cdsEtiqMatricial");
    s.loadName = QStringLiteral("btCarrega");
    s.loadText = QStringLiteral(".:: Carregar Arquivo");
    s.loadPlace = {110, 44, 260, 80};
    s.viewText = QStringLiteral(":: Visualizar ::");
    s.viewPlace = {378, 44, 130, 80};
    s.viewEnabledAtCreation = true;
    s.closeText = QStringLiteral(".:: FECHAR ::.");
    s.closePlace = {516, 44, 130, 80};
    s.closeBold = true;
    s.firstLineIsHeading = true;
    s.fileFilter = QStringLiteral("Arquivos separados por ponto e vírgula (*.csv)|*.csv");
    s.projectName = QStringLiteral("RvPrjLenziMatricial");
    s.projectFile = QStringLiteral("relatorios\\relatorio_lenzimatricial.rav");
    s.connectionName = QStringLiteral("RvDataSetConnMatricial");
    return s;
}
} // namespace

TForm6::TForm6(LabelWindows &windows)
    : LabelJobWindow(windows, matrixModel()), btCarrega(loadButton), cdsEtiqMatricial(table()),
      RvPrjLenziMatricial(project), RvDataSetConnMatricial(connection)
{
    makePicture(client(), QStringLiteral("Image1"), Pictures::logo(QSize(89, 114)), QRect(8, 8, 89, 114));
    makePicture(client(), QStringLiteral("Image2"), Pictures::makerLogo(QSize(200, 56)), QRect(446, 134, 200, 56));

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
