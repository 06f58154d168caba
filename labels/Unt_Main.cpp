#include "Unt_Main.h"

#include "Controls.h"
#include "Pictures.h"

namespace {
LabelJobSetup stripsModel()
{
    LabelJobSetup s;
    s.formName = QStringLiteral("Form1");
    s.caption = QStringLiteral(".:: Vanta Labrix  - Papel A4, Modelo em Tiras");
    s.clientSize = {535, 221};
    s.tableName = QStringLiteral("cdsTempDados");
    s.loadName = QStringLiteral("BitBtn1");
    s.loadText = QStringLiteral("LOAD *.CSV FILE");
    s.loadPlace = {103, 5, 390, 74};
    s.viewText = QStringLiteral(":: View ::");
    s.viewPlace = {311, 85, 91, 72};
    s.closeText = QStringLiteral(":: Close ::");
    s.closePlace = {408, 83, 85, 74};
    s.orderName = QStringLiteral("RadioGroup1");
    s.orderPlace = {103, 85, 202, 72};
    s.gaugePlace = {7, 165, 486, 26};
    s.labelsPerPage = 11;
    s.menuLoadText = QStringLiteral("-> Load *.CSV File");
    s.statusPanels = {QStringLiteral(".:: Vanta Labrix"), QStringLiteral(".:: Labels - STRIPS Model")};
    s.statusHeight = 24;
    s.projectName = QStringLiteral("RvPrjetqinicio");
    s.projectFile = QStringLiteral("relatorios\\relatorio_etiq_inicio.rav");
    s.connectionName = QStringLiteral("RvDataSetConnection1");
    s.ownEngine = true;
    return s;
}
} // namespace

TForm1::TForm1(LabelWindows &windows)
    : LabelJobWindow(windows, stripsModel()), BitBtn1(loadButton), RadioGroup1(orderChoice),
      cdsTempDados(table()), RvPrjetqinicio(project), RvDataSetConnection1(connection)
{
    makePicture(client(), QStringLiteral("Image1"), Pictures::logo(QSize(89, 114)), QRect(8, 16, 89, 114));
    makePicture(client(), QStringLiteral("Image2"), Pictures::stripLabel(QSize(32, 185)), QRect(499, 6, 32, 185));

    ::setTabOrder({BitBtn1, BitBtn3, BitBtn4, RadioGroup1});
}
