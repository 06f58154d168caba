// The capture main window's trial layout, trait and person: choosing them, the
// counts, and the exports of the registers for spreadsheets and databases.
#include "ComMainForm.h"

#include "ColumnMappingDialog.h"
#include "Dialogs.h"
#include "ErrorBox.h"
#include "FieldMapWindow.h"
#include "LayoutMappings.h"
#include "ShortList.h"
#include "TarvelSettings.h"
#include "WeightChecksDialog.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QStatusBar>

#include <algorithm>
#include <memory>

namespace tarvel {

namespace {

// The weighing matches scans against the code only.
const std::vector<LayoutRole> weighingRoles = {LayoutRole::Code};

// A name asked for, starting from the one remembered; empty when cancelled or left empty.
QString askedName(QWidget *parent, const QString &remembered, const QString &objectName, const QString &title,
                  const QString &label)
{
    // The remembered value is filled in first, so accepting without typing gives it back; each ask
    // gets its own object name.
    QInputDialog dialog(parent);
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(remembered);
    if (!Dialogs::current().accepted(dialog))
        return {};
    // Trimmed, so an answer of only spaces comes back empty just like a cancel, and callers treat
    // both as no answer.
    return dialog.textValue().trimmed();
}

} // namespace

void TForm1::LoadLayout1Click()
{
    guarded([&] {
        // An empty name means the file dialog was cancelled, and the current layout stays.
        const QString name = Dialogs::current().fileName(*LayoutDialog);
        if (name.isEmpty())
            return;
        TrialLayout layout = LayoutReader::read(name);
        // Taken now because the layout is moved into the TrialPlots below, while the column list
        // is still remembered with the mapping.
        const QStringList columns = layout.columns();
        // The proposal gives the dialog its starting mapping and is the base the user's roles are
        // laid over.
        const LayoutProposal proposal = LayoutMappings::proposed(layout, name);
        // Only the Code role is offered, since the weighing matches scans against the code alone.
        ColumnMappingDialog dialog(layout, name, proposal, weighingRoles, this);
        if (!Dialogs::current().accepted(dialog))
            return;
        // Only the roles shown are the user's; the labels' others stay as mirant left them.
        const ColumnMapping mapping = dialog.mapping().over(proposal.mapping);
        // Worked out before the layout is moved into the session on the next step, since `layout`
        // is empty after the move.
        const LayoutTrial trial = LayoutMappings::trialOf(layout, name, mapping);
        m_session.useLayout(std::make_unique<TrialPlots>(name, std::move(layout), mapping));
        LayoutMappings::remember(trial, columns, mapping);
        // Stored as an absolute path so loadRememberedLayout finds the file whatever the working
        // directory is at the next start.
        rememberLayoutFile(QFileInfo(name).absoluteFilePath());
    });
}

void TForm1::CloseLayout1Click()
{
    m_session.useLayout(nullptr);
    // Clearing the remembered file as well makes loadRememberedLayout return early at the next
    // start, so the closed layout stays closed.
    rememberLayoutFile({});
}

void TForm1::loadRememberedLayout()
{
    const QString name = rememberedLayoutFile();
    // With no remembered layout, the credit label stays and the counter stays hidden.
    if (name.isEmpty())
        return;
    m_session.readLayoutAside(name, rememberedLayoutSource());
    creditLabel->setVisible(false);
    // The counter takes the credit label's place and shows a reading note in the meantime.
    LayoutCounter->setVisible(true);
    // A scan meanwhile would be typed in capitals and checked against nothing.
    Edit2->setValidator(nullptr);
    LayoutCounter->setText(QStringLiteral(" %1: reading the trial layout...").arg(QFileInfo(name).fileName()));
    fitStatusBar();
}

void TForm1::showLayout()
{
    // The map shows the layout it was opened with.
    delete FieldMap;
    // Nulled so that FieldMap1Click builds a new window for whatever layout is now loaded.
    FieldMap = nullptr;
    const TrialPlots *loaded = trialPlots();
    // With a layout loaded there is no validator; with none, scans go through the Capitals
    // validator.
    Edit2->setValidator(loaded ? nullptr : Capitals);
    CloseLayout1->setEnabled(loaded != nullptr);
    ExportToWeigh1->setEnabled(loaded != nullptr);
    const auto places = loaded ? FieldWalk::places(loaded->layout()) : std::vector<FieldWalk::Place>();
    // The map is offered only if some place has a row above 0; a layout whose places all have row
    // 0 leaves it disabled.
    FieldMap1->setEnabled(std::any_of(places.cbegin(), places.cend(), [](const auto &place) { return place.row > 0; }));
    setLayoutCounter();
}

void TForm1::FieldMap1Click()
{
    guarded([&] {
        // The handler checks this itself as well, so a call with no layout or no mapped rows does
        // nothing.
        if (!trialPlots() || !FieldMap1->isEnabled())
            return;
        // Built once and then reused, with the trait's unit at build time; a later trait change
        // reaches the map only after showLayout has discarded the window.
        if (!FieldMap)
            FieldMap = new FieldMapWindow(*trialPlots(), m_registers,
                                          WeightExport::traitUnit(m_session.station().trait()), this);
        // An open map is brought to the front instead of being placed again.
        if (FieldMap->isVisible())
            FieldMap->raise();
        else
            FieldMap->showBeside(this);
    });
}

void TForm1::setLayoutCounter()
{
    // The guard refits the status bar on every exit, including the early return when no layout is
    // loaded.
    const auto fit = qScopeGuard([this] { fitStatusBar(); });
    const TrialPlots *plots = trialPlots();
    // The credit label and the counter take turns: exactly one of them is visible.
    creditLabel->setVisible(!plots);
    LayoutCounter->setVisible(plots != nullptr);
    if (!plots)
        return;
    // One flag per plot, set when the register table holds a weight for it.
    const QList<bool> weighed = plots->weighed(m_registers.table);
    const auto done = int(std::count(weighed.cbegin(), weighed.cend(), true));
    // With 120 plots of which 45 are weighed, this reads " <name>: 45 of 120 plots weighed, 75 to
    // weigh".
    LayoutCounter->setText(QStringLiteral(" %1: %2 of %3 plots weighed, %4 to weigh")
                               .arg(plots->name())
                               .arg(done)
                               .arg(plots->plotCount())
                               .arg(plots->plotCount() - done));
}

void TForm1::ExportToWeigh1Click()
{
    guarded([&] {
        if (!trialPlots())
            return;
        const QList<bool> weighed = trialPlots()->weighed(m_registers.table);
        // The row count given with the export is the number of plots still unweighed, the false
        // flags.
        saveExport(*CsvSaveDialog, WeightExport::plotsToWeigh(*trialPlots(), m_registers.table),
                   std::count(weighed.cbegin(), weighed.cend(), false));
    });
}

void TForm1::exportWeights(WeightExport::Format format)
{
    guarded([&] {
        // The trait starts empty; the journal goes along so each export row can take its entry's
        // time and person.
        WeightExport::Upload upload{{}, &m_registers.journal};
        // Only the non-spreadsheet formats carry the trait; if none is remembered it is asked for,
        // and an empty answer cancels the whole export.
        if (format != WeightExport::Format::Spreadsheet) {
            upload.trait = traitName(false);
            if (upload.trait.isEmpty())
                return;
        }
        // trialPlots() may be null here when no layout is loaded.
        const WeightExport::Result result = WeightExport::weights(m_registers.table, trialPlots(), format, upload);
        // If the save was cancelled, the left-out lists are not shown either.
        if (saveExport(*CsvSaveDialog, result.bytes, result.rows).isEmpty())
            return;
        if (!result.leftOut.isEmpty())
            Dialogs::current().message(QStringLiteral("These registers hold no number and were left out of the export:\n")
                                       + shortList(result.leftOut, QStringLiteral("\n")));
        if (!result.noEvidence.isEmpty())
            Dialogs::current().message(QStringLiteral("These registers have no journal entry, so no time or person of "
                                                      "their own, and were left out of the export:\n")
                                       + shortList(result.noEvidence, QStringLiteral("\n")));
    });
}

void TForm1::TraitName1Click()
{
    guarded([&] {
        // Asks even when a trait is remembered; on cancel the old trait stays, and useChecks still
        // reloads its checks.
        traitName(true);
        useChecks();
    });
}

void TForm1::WeightChecks1Click()
{
    guarded([&] {
        // Checks are kept per trait, so a trait must exist first; if none is remembered one is
        // asked for, and an empty answer stops here.
        const QString trait = traitName(false);
        if (trait.isEmpty())
            return;
        WeightChecksDialog dialog(trait, rememberedChecks(trait), this);
        if (!Dialogs::current().accepted(dialog))
            return;
        // Stored first, because useChecks reads the checks back from the settings by the station's
        // trait.
        rememberChecks(trait, dialog.settings());
        useChecks();
    });
}

void TForm1::useChecks()
{
    // Looked up by the station's current trait, so the checks in force follow any change of trait.
    m_session.setChecks(rememberedChecks(m_session.station().trait()));
}

QString TForm1::traitName(bool askAgain)
{
    const QString remembered = m_session.station().trait();
    // A remembered trait is returned without asking unless askAgain is set; for example
    // WeightChecks1Click passes false and TraitName1Click passes true.
    if (!remembered.isEmpty() && !askAgain)
        return remembered;
    const QString trait = askedName(this, remembered, QStringLiteral("TraitNameDialog"), QStringLiteral("Trait name"),
                                    QStringLiteral("The weight's trait, named as the database knows it\n"
                                                   "(for example: grain weight - kg|CO_321:0001234):"));
    // A cancel or blank answer returns empty and leaves the old trait in both the station and the
    // settings.
    if (trait.isEmpty())
        return trait;
    m_session.station().setTrait(trait);
    rememberTrait(trait);
    return trait;
}

void TForm1::Person1Click()
{
    guarded([&] {
        const QString person = askedName(this, m_session.station().person(), QStringLiteral("PersonNameDialog"),
                                         QStringLiteral("Person"),
                                         QStringLiteral("Who weighs, as the database knows the person:"));
        // A cancel or blank answer keeps the current person.
        if (person.isEmpty())
            return;
        // Remembered for later starts, then shown and set on the station.
        rememberPerson(person);
        usePerson(person);
    });
}

void TForm1::usePerson(const QString &person)
{
    m_session.station().setPerson(person);
    // usePerson accepts an empty name, which shows as "not set"; Person1Click never passes one.
    PersonLabel->setText(person.isEmpty() ? QStringLiteral("Person: not set") : QStringLiteral("Person: ") + person);
    PersonLabel->setToolTip(PersonLabel->text());
    fitStatusBar();
}

// Its notes wrap in their places rather than lose their ends: the bar grows by the lines they need.
void TForm1::fitStatusBar()
{
    // Starts at statusBarHeight and takes the tallest visible note's wrapped height plus 6; a note
    // that needs 34 pixels at its width gives 40 when that beats the base.
    int height = statusBarHeight;
    for (const QLabel *note : {LayoutCounter, PersonLabel, JournalState}) {
        // Hidden notes take no space, so they do not count.
        if (!note->isHidden())
            height = std::max(height, note->heightForWidth(note->width()) + 6);
    }
    StatusBar1->setFixedHeight(height);
}

void TForm1::ExportHistory1Click()
{
    guarded([&] {
        const Registers::JournalCheck &check = m_registers.journalCheck();
        // The row count is the journal entries plus the registers without one; for example 200
        // entries and 3 unjournaled registers give 203.
        saveExport(*CsvSaveDialog, WeightExport::history(m_registers.journal, check.unjournaled, check.unregisteredLines),
                   m_registers.journal.entries().size() + check.unjournaled.size());
    });
}

// The journal and the memory as start found them: quiet when they agree.
void TForm1::showJournalCheck()
{
    const Registers::JournalCheck &check = m_registers.journalCheck();
    // Hidden while the journal and the memory agree, but the text and tooltip are set either way.
    JournalState->setVisible(!check.agrees());
    JournalState->setText(QStringLiteral("Journal: ") + check.summary());
    QStringList details;
    if (!check.unreadable.isEmpty())
        details << check.unreadable;
    if (!check.unjournaled.isEmpty())
        details << QStringLiteral("Registers without journal entry: %1").arg(check.unjournaled.size());
    if (!check.unregistered.isEmpty())
        details << QStringLiteral("Inserts without register: ") + shortList(check.unregistered, QStringLiteral(", "));
    // The tooltip always ends by pointing to the history export, even when there are no details.
    JournalState->setToolTip(details.join(u'\n') + QStringLiteral("\nFile > Export register history... lists them."));
    fitStatusBar();
    // brokenAt is the line where the chain breaks; 0 means no break was found.
    if (check.brokenAt > 0) {
        Dialogs::current().message(QStringLiteral("The register journal \"%1\" was changed at line %2: its entries from "
                                                  "there on no longer follow from the ones before. The registers are "
                                                  "kept and weighing goes on; File > Export register history... marks "
                                                  "the entries.")
                                       .arg(QDir::toNativeSeparators(m_registers.journal.path()))
                                       .arg(check.brokenAt));
    }
    // Checked on its own, so one check can show both this box and the broken-chain box.
    if (check.evidenceLost()) {
        const QString journal = QDir::toNativeSeparators(m_registers.journal.path());
        // The wording depends on the case: a missing file gives only the old count, and a shrunk
        // journal gives both, e.g. 500 held and 320 now.
        const QString what =
            check.journalMissing
                ? QStringLiteral("The register journal \"%1\" is missing, though it held %2 entries when the registers "
                                 "were last saved.")
                      .arg(journal)
                      .arg(check.heldEntries)
                : QStringLiteral("The register journal \"%1\" no longer holds the %2 entries it held when the registers "
                                 "were last saved (it holds %3 entries now).")
                      .arg(journal)
                      .arg(check.heldEntries)
                      .arg(check.holdsEntries);
        Dialogs::current().message(what
                                   + QStringLiteral(" %1 registers lost their evidence (time, person and the balance's "
                                                    "reading). The registers are kept and weighing goes on.")
                                         .arg(check.lostRegisters));
    }
}

QString TForm1::saveExport(QFileDialog &dialog, const QByteArray &bytes, qsizetype rows)
{
    // An empty return means the save was cancelled; callers test for that before going on.
    QString name = Dialogs::current().fileName(dialog);
    if (name.isEmpty())
        return {};
    // The dialog adds its suffix only to names it was shown; a scripted answer gets it here.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".csv");
    // Made absolute so that exportRows and the message both get the full path.
    name = QFileInfo(name).absoluteFilePath();
    m_registers.exportRows(name, bytes, rows);
    Dialogs::current().message(QStringLiteral("Saved to %1.").arg(QDir::toNativeSeparators(name)));
    return name;
}

} // namespace tarvel
