#pragma once

#include "ReportSystem.h"

#include <QDialog>
#include <QImage>

class LabelRenderer;
class QLabel;
class QScrollArea;
class QSpinBox;

// The modal preview: one page at a time, drawn when shown, at the settings' zoom
// (100 = actual size); print and save as PDF from it.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(const LabelRenderer &pages, const ReportSettings &settings,
                  QWidget *parent = nullptr);

    int currentPage() const { return m_page; } // 0-based
    int zoom() const { return m_zoom; }
    void showPage(int page);
    void setZoom(int percent);

    // The image of the current page as shown (drawn on first request).
    QImage pageImage() const;

    void printPages();   // printer dialog, then prints
    void savePages();    // file dialog, then PDF

private:
    void refresh();

    const LabelRenderer &m_pages;
    ReportSettings m_settings;
    int m_page = 0;
    int m_zoom = 100;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
};
