// The capture main window's trial layout: the check of each insert against it,
// the counts, and the exports of the registers for spreadsheets and databases.
#include "ComMainForm.h"

#include "ColumnMappingDialog.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "LayoutMappings.h"
#include "LineList.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QSettings>
#include <QThread>

#include <algorithm>
#include <memory>

namespace tarvel {

namespace {

const QString layoutFileKey = QStringLiteral("trialLayout/file");
const QString traitKey = QStringLiteral("export/trait");
const QString personKey = QStringLiteral("export/person");

// The weighing matches scans against the code only.
const std::vector<LayoutRole> weighingRoles = {LayoutRole::Code};

// tarvel's one settings file, beside the port's settings (the README names it).
std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("fieldtrials"),
                                       QStringLiteral("tarvel"));
}

// A name the exports need, asked the first time (or again) and remembered.
QString askedOnce(QWidget *parent, const QString &key, const QString &objectName, const QString &title,
                  const QString &label, bool askAgain)
{
    const auto settings = userSettings();
    const QString remembered = settings->value(key).toString();
    if (!remembered.isEmpty() && !askAgain)
        return remembered;
    QInputDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(remembered);
    if (!Dialogs::current().accepted(dialog) || dialog.textValue().trimmed().isEmpty())
        return {};
    const QString name = dialog.textValue().trimmed();
    settings->setValue(key, name);
    return name;
}

} // namespace

void TForm1::LoadLayout1Click()
{
    guarded([&] {
        const QString name = Dialogs::current().fileName(*LayoutDialog);
        if (name.isEmpty())
            return;
        TrialLayout layout = LayoutReader::read(name);
        const QStringList columns = layout.columns();
        const LayoutProposal proposal = LayoutMappings::proposed(layout, name);
        ColumnMappingDialog dialog(layout, name, proposal, weighingRoles, this);
        if (!Dialogs::current().accepted(dialog))
            return;
        // Only the roles shown are the user's; the labels' others stay as mirant left them.
        const ColumnMapping mapping = dialog.mapping().over(proposal.mapping);
        const LayoutTrial trial = LayoutMappings::trialOf(layout, name, mapping);
        useLayout(std::make_unique<TrialPlots>(name, std::move(layout), mapping));
        LayoutMappings::remember(trial, columns, mapping);
        userSettings()->setValue(layoutFileKey, QFileInfo(name).absoluteFilePath());
    });
}

void TForm1::CloseLayout1Click()
{
    useLayout(nullptr);
    userSettings()->remove(layoutFileKey);
}

// Read aside, so the window shows at once however large the layout; a layout that
// cannot be read now (a stick not plugged in) stays remembered for the next start.
void TForm1::loadRememberedLayout()
{
    const QString name = userSettings()->value(layoutFileKey).toString();
    if (name.isEmpty())
        return;
    creditLabel->setVisible(false);
    LayoutCounter->setVisible(true);
    LayoutCounter->setText(QStringLiteral(" %1: reading the trial layout...").arg(QFileInfo(name).fileName()));
    auto plots = std::make_shared<std::unique_ptr<TrialPlots>>();
    auto error = std::make_shared<QString>();
    QThread *reader = QThread::create([name, plots, error] {
        try {
            TrialLayout layout = LayoutReader::read(name);
            const ColumnMapping mapping = LayoutMappings::proposed(layout, name).mapping;
            *plots = std::make_unique<TrialPlots>(name, std::move(layout), mapping);
        } catch (const AppError &e) {
            *error = e.message();
        } catch (const std::exception &e) {
            *error = QString::fromLocal8Bit(e.what());
        }
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &QThread::finished, this, [this, plots, error] {
        // A layout loaded by hand meanwhile is the one wanted.
        if (m_plots)
            return;
        if (!error->isEmpty())
            showErrorBox(*error);
        useLayout(std::move(*plots));
    });
    reader->start(QThread::LowPriority);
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
        WeightExport::Upload upload{{}, {}, QDateTime::currentDateTime()};
        if (format != WeightExport::Format::Spreadsheet) {
            upload.trait = traitName(false);
            if (upload.trait.isEmpty())
                return;
        }
        if (format == WeightExport::Format::FieldBook) {
            upload.person = askedOnce(this, personKey, QStringLiteral("PersonNameDialog"), QStringLiteral("Person"),
                                      QStringLiteral("Who weighed, as the database knows the person:"), false);
            if (upload.person.isEmpty())
                return;
        }
        const WeightExport::Result result = WeightExport::weights(m_registers.table, m_plots.get(), format, upload);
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
    return askedOnce(this, traitKey, QStringLiteral("TraitNameDialog"), QStringLiteral("Trait name"),
                     QStringLiteral("The weight's trait, named as the database knows it\n"
                                    "(for example: grain weight - kg|CO_321:0001234):"),
                     askAgain);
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
