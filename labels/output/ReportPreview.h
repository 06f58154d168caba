#pragma once

#include "Delivery.h"
#include "ReportSystem.h"

#include <QDialog>
#include <QImage>

#include <functional>

class LabelRenderer;
class QLabel;
class QScrollArea;
class QSpinBox;

// The modal preview: one page at a time, drawn when shown, at the settings' zoom
// (100 = actual size); print and save as PDF from it, through the delivery
// function its run hands it. Pages the printability rule stops (`stopped` says
// why) are shown under that reason, and neither printed nor saved. PgDn/Right, PgUp/Left,
// Home and End move through the pages, and a field goes to the page typed.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    using Deliver = std::function<void(const Delivery &)>;
    ReportPreview(const LabelRenderer &pages, const ReportSettings &settings, Deliver deliver,
                  QWidget *parent = nullptr, const QString &stopped = {});

    int currentPage() const { return m_page; } // 0-based
    int zoom() const { return m_zoom; }
    void showPage(int page);
    void setZoom(int percent);

    // The image of the current page as shown (drawn on first request).
    QImage pageImage() const;

    void printPages();   // printer dialog, then prints
    void savePages();    // file dialog, then PDF
    // Why the pages may not be printed or saved; empty when they may.
    const QString &stopped() const { return m_stopped; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    // True when key is one of the page keys; then the page is shown.
    bool navigate(int key);

    const LabelRenderer &m_pages;
    ReportSettings m_settings;
    Deliver m_deliver;
    QString m_stopped;
    int m_page = 0;
    int m_zoom = 100;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_pageLabel = nullptr;
    QSpinBox *m_goToPage = nullptr;
    QLabel *m_zoomLabel = nullptr;
};
