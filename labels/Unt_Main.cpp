// The strips job window: labels on A4 Laser Film, strips model.
#include "Unt_Main.h"

#include "Controls.h"
#include "Pictures.h"

namespace mirant {

namespace {
// Compared with the harvest model, this one passes a third value, false, for close and sets
// ownEngine. It leaves statusHeight at its default.
LabelJobSetup stripsModel()
{
    return {.model = LabelModels::strips(),
            .formName = QStringLiteral("Form1"),
            .caption = QStringLiteral(".:: Vanta Labrix  - Papel A4, Modelo em Tiras"),
            .clientSize = {535, 221},
            .loadName = QStringLiteral("BitBtn1"),
            .load = {QStringLiteral("LOAD *.CSV FILE"), {103, 5, 390, 74}},
            .view = {QStringLiteral(":: View ::"), {311, 85, 91, 72}},
            .close = {QStringLiteral(":: Close ::"), {408, 83, 85, 74}, false},
            .orderName = QStringLiteral("RadioGroup1"),
            .orderPlace = {103, 85, 202, 72},
            .gaugePlace = {7, 165, 486, 26},
            .menuLoadText = QStringLiteral("-> Load *.CSV File"),
            .statusPanels = {QStringLiteral(".:: Vanta Labrix"), QStringLiteral(".:: Labels - STRIPS Model")},
            .projectName = QStringLiteral("RvPrjetqinicio"),
            .ownEngine = true};
}
} // namespace

// BitBtn1 and RadioGroup1 copy the base's load button and order choice, which the base constructor
// has already made.
TForm1::TForm1(Form::ShowWindow showWindow)
    : LabelJobWindow(std::move(showWindow), stripsModel()), BitBtn1(loadButton), RadioGroup1(orderChoice)
{
    makePicture(client(), QStringLiteral("Image1"), Pictures::logo(QSize(89, 114)), QRect(8, 16, 89, 114));
    // A narrow 32 x 185 picture at x 499, right of the close button, which ends at 408 + 85 = 493.
    makePicture(client(), QStringLiteral("Image2"), Pictures::stripLabel(QSize(32, 185)), QRect(499, 6, 32, 185));

    ::setTabOrder({BitBtn1, BitBtn3, BitBtn4, RadioGroup1});
}

} // namespace mirant
