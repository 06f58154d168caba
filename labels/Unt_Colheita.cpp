#include "Unt_Colheita.h"

#include "Controls.h"
#include "Pictures.h"

namespace {
LabelJobSetup harvestModel()
{
    LabelJobSetup s;
    s.formName = QStringLiteral("Form4");
    s.caption = QStringLiteral(".:: Vanta Labrix  - Papel A4, Modelo para Colheita");
    s.clientSize = {569, 219};
    s.tableName = QStringLiteral("cdsEtiqcolheita");
    s.loadName = QStringLiteral("btCarrega");
    s.loadText = QStringLiteral(".:: Load *.CSV file");
    s.loadPlace = {103, 5, 390, 74};
    s.viewText = QStringLiteral(":: View ::");
    s.viewPlace = {311, 85, 91, 72};
    s.closeText = QStringLiteral(".:: CLOSE ::.");
    s.closePlace = {408, 85, 85, 72};
    s.closeBold = true;
    s.orderName = QStringLiteral("RadioGroup2");
    s.orderPlace = {103, 85, 202, 72};
    s.gaugePlace = {2, 160, 565, 34};
    s.labelsPerPage = 12;
    s.menuLoadText = QStringLiteral("-> Load *.CSV file");
    s.statusPanels = {QStringLiteral(".:: Vanta Labrix"), QStringLiteral(".:: Labels - HARVEST model")};
    s.statusHeight = 22;
    s.projectName = QStringLiteral("RvProject1");
    s.projectFile = QStringLiteral("relatorios\\relatorio_etiqcolheita.rav");
    s.connectionName = QStringLiteral("RvdscColheita");
    return s;
}
} // namespace

TForm4::TForm4(LabelWindows &windows)
    : LabelJobWindow(windows, harvestModel()), btCarrega(loadButton), RadioGroup2(orderChoice),
      cdsEtiqcolheita(table()), RvProject1(project), RvdscColheita(connection)
{
    makePicture(client(), QStringLiteral("Image1"), Pictures::logo(QSize(89, 114)), QRect(8, 16, 89, 114));
    makePicture(client(), QStringLiteral("Image2"), Pictures::harvestLabel(QSize(66, 150)), QRect(499, 5, 66, 150));

    ::setTabOrder({btCarrega, RadioGroup2, BitBtn3, BitBtn4});
}
