#pragma once

#include "ColumnMapping.h"
#include "TrialLayout.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class BrapiClient;
class QAction;
class QMenu;
class QProgressDialog;
class QWidget;
class StudyLayoutPull;

namespace mirant {

// A job window's "Plots from the database...": the study's plots pulled from a
// BrAPI server (URL and study asked in a small dialog, the token from
// BRAPI_TOKEN or mirant's settings) as mirant-batch --brapi pulls them, into the
// database's layout file, read with the columns a layout of its names gets. The
// window stays live while the pages come; a progress dialog follows them, and
// Cancel stops the pull.
class DatabasePlots : public QObject
{
    Q_OBJECT
public:
    // Adds the entry to the menu; the window is the dialogs' parent.
    DatabasePlots(QMenu &menu, QWidget &window);
    ~DatabasePlots() override;

    QAction *entry() const { return m_entry; }

signals:
    // The layout file pulled: the rows to label, read as mirant-batch --brapi reads them.
    void pulled(const QString &file);

private:
    void ask();
    void read();
    void stop();

    QWidget &m_window;
    QAction *m_entry;
    QString m_study;
    std::unique_ptr<BrapiClient> m_client;
    std::unique_ptr<StudyLayoutPull> m_pull;
    QProgressDialog *m_progress = nullptr;
    // The files pulled, for as long as the window may read them again.
    QTemporaryDir m_files;
};

} // namespace mirant
