#pragma once

#include <QDialog>

class QLineEdit;

namespace mirant {

// Which study of which breeding database the labels are for: the server's BrAPI
// base URL and the study's id. Run through Dialogs::accepted.
class DatabaseStudyDialog : public QDialog
{
    Q_OBJECT
public:
    DatabaseStudyDialog(const QString &url, const QString &study, QWidget *parent);

    QString url() const;
    QString study() const;

private:
    QLineEdit *m_url;
    QLineEdit *m_study;
};

} // namespace mirant
