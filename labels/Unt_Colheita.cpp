// The harvest job window: labels on A4 Laser Film, harvest model.
#include "Unt_Colheita.h"

#include "Controls.h"
#include "Pictures.h"

namespace mirant {

namespace {
LabelJobSetup harvestModel()
{
    return {.model = LabelModels::harvest(),
            .formName = QStringLiteral("Form4"),
            .caption = QStringLiteral(".:: Vanta Labrix  - Papel A4, Modelo para Colheita"),
            .clientSize = {569, 219},
            .loadName = QStringLiteral("btCarrega"),
            .load = {QStringLiteral(".:: Load *.CSV file"), {103, 5, 390, 74}},
            .view = {QStringLiteral(":: View ::"), {311, 85, 91, 72}},
            .close = {QStringLiteral(".:: CLOSE ::."), {408, 85, 85, 72}},
            .orderName = QStringLiteral("RadioGroup2"),
            .orderPlace = {103, 85, 202, 72},
            .gaugePlace = {2, 160, 565, 34},
            .menuLoadText = QStringLiteral("-> Load *.CSV file"),
            .statusPanels = {QStringLiteral(".:: Vanta Labrix"), QStringLiteral(".:: Labels - HARVEST model")},
            .statusHeight = 22,
            .projectName = QStringLiteral("RvProject1")};
}
} // namespace

// Base classes are built before members, so loadButton and orderChoice are already made by
// LabelJobWindow when btCarrega and RadioGroup2 copy them. These names point at the same widgets
// and own nothing.
TForm4::TForm4(Form::ShowWindow showWindow)
    : LabelJobWindow(std::move(showWindow), harvestModel()), btCarrega(loadButton), RadioGroup2(orderChoice)
{
    // The pictures are added after the base has placed its controls. The logo spans x 8 to 97,
    // left of the load button at x 103. The label picture starts at x 499, right of the close
    // button, which ends at 408 + 85 = 493.
    makePicture(client(), QStringLiteral("Image1"), Pictures::logo(QSize(89, 114)), QRect(8, 16, 89, 114));
    makePicture(client(), QStringLiteral("Image2"), Pictures::harvestLabel(QSize(66, 150)), QRect(499, 5, 66, 150));

    ::setTabOrder({btCarrega, RadioGroup2, BitBtn3, BitBtn4});
}

} // namespace mirant
