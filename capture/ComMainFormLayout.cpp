// The capture main window's trial layout: the check of each insert against it,
// the counts, and the exports of the registers for spreadsheets and databases.
#include "ComMainForm.h"

#include "ColumnMappingDialog.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "LineList.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QSettings>

#include <algorithm>

namespace tarvel {

namespace {

const QString layoutFileKey = QStringLiteral("trialLayout/file");
const QString layoutColumnsKey = QStringLiteral("trialLayout/columns");
const QString traitKey = QStringLiteral("export/trait");

} // namespace

void TForm1::LoadLayout1Click()
{
    guarded([&] {
        const QString name = Dialogs::current().fileName(*LayoutDialog);
        if (name.isEmpty())
            return;
        TrialLayout layout = LayoutReader::read(name);
        ColumnMappingDialog dialog(layout.columns(), ColumnMapping::guessed(layout.columns()),
                                   {LayoutRole::Location, LayoutRole::Trial, LayoutRole::Plot, LayoutRole::Unit}, this);
        if (!Dialogs::current().accepted(dialog))
            return;
        useLayout(std::make_unique<TrialPlots>(name, std::move(layout), dialog.mapping()));
        QSettings settings;
        settings.setValue(layoutFileKey, QFileInfo(name).absoluteFilePath());
        settings.setValue(layoutColumnsKey, dialog.mapping().text());
    });
}

void TForm1::CloseLayout1Click()
{
    useLayout(nullptr);
    QSettings settings;
    settings.remove(layoutFileKey);
    settings.remove(layoutColumnsKey);
}

// A layout that cannot be read now (a stick not plugged in) stays remembered for the next start.
void TForm1::loadRememberedLayout()
{
    const QSettings settings;
    const QString name = settings.value(layoutFileKey).toString();
    if (name.isEmpty())
        return;
    const ColumnMapping mapping = ColumnMapping::parsed(settings.value(layoutColumnsKey).toString());
    guarded([&] { useLayout(std::make_unique<TrialPlots>(name, LayoutReader::read(name), mapping)); });
}

void TForm1::useLayout(std::unique_ptr<TrialPlots> plots)
{
    m_plots = std::move(plots);
    CloseLayout1->setEnabled(m_plots != nullptr);
    ExportToWeigh1->setEnabled(m_plots != nullptr);
    setLayoutCounter();
}

void TForm1::setLayoutCounter()
{
    creditLabel->setVisible(!m_plots);
    LayoutCounter->setVisible(m_plots != nullptr);
    if (!m_plots)
        return;
    const QList<bool> weighed = m_plots->weighed(m_registers.table);
    const auto done = int(std::count(weighed.cbegin(), weighed.cend(), true));
    LayoutCounter->setText(QStringLiteral(" %1: %2 of %3 plots weighed, %4 to weigh")
                               .arg(QFileInfo(m_plots->fileName()).fileName())
                               .arg(done)
                               .arg(m_plots->plotCount())
                               .arg(m_plots->plotCount() - done));
}

bool TForm1::inLayout(const QString &code)
{
    // An empty field gets the insert's own message.
    if (!m_plots || code.isEmpty() || m_plots->find(code) >= 0)
        return true;
    Dialogs::current().message(QStringLiteral("The plot %1 is not in the trial layout %2. Nothing was recorded.")
                                   .arg(code, QFileInfo(m_plots->fileName()).fileName()));
    return false;
}

void TForm1::ExportToWeigh1Click()
{
    guarded([&] {
        if (m_plots)
            saveExport(*CsvSaveDialog, WeightExport::plotsToWeigh(*m_plots, m_registers.table));
    });
}

void TForm1::exportWeights(WeightExport::Format format)
{
    guarded([&] {
        QString trait;
        if (format != WeightExport::Format::Spreadsheet) {
            trait = traitName(false);
            if (trait.isEmpty())
                return;
        }
        const WeightExport::Result result = WeightExport::weights(m_registers.table, m_plots.get(), format, trait);
        if (!saveExport(*CsvSaveDialog, result.bytes) || result.leftOut.isEmpty())
            return;
        Dialogs::current().message(QStringLiteral("These registers hold no number and were left out of the export:\n")
                                   + result.leftOut.join(u'\n'));
    });
}

void TForm1::TraitName1Click()
{
    guarded([&] { traitName(true); });
}

QString TForm1::traitName(bool askAgain)
{
    QSettings settings;
    const QString remembered = settings.value(traitKey).toString();
    if (!remembered.isEmpty() && !askAgain)
        return remembered;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TraitNameDialog"));
    dialog.setWindowTitle(QStringLiteral("Trait name"));
    dialog.setLabelText(QStringLiteral("The weight's trait, named as the database knows it\n"
                                       "(for example: grain weight - kg|CO_321:0001234):"));
    dialog.setTextValue(remembered);
    if (!Dialogs::current().accepted(dialog) || dialog.textValue().trimmed().isEmpty())
        return {};
    const QString trait = dialog.textValue().trimmed();
    settings.setValue(traitKey, trait);
    return trait;
}

bool TForm1::saveExport(QFileDialog &dialog, const QByteArray &bytes)
{
    QString name = Dialogs::current().fileName(dialog);
    if (name.isEmpty())
        return false;
    // The dialog adds its suffix only to names it was shown; a scripted answer gets it here.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".csv");
    LineList::saveBytes(name, bytes);
    Dialogs::current().message(QStringLiteral("Saved to %1.").arg(QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath())));
    return true;
}

} // namespace tarvel
