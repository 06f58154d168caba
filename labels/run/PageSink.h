#pragma once

struct Delivery;
class LabelRenderer;
class ZplWriter;

// Where a run's pages go when no file or raw job is written: the screen and a
// printer's driver. A window hands its own to the run; mirant-batch has none.
class PageSink
{
public:
    virtual ~PageSink() = default;
    // The pages on screen; returns when the preview is closed.
    virtual void preview(const LabelRenderer &pages) = 0;
    // The labels as the label printer makes them, pages 1..pageCount.
    virtual void thermalPreview(const ZplWriter &labels, int pageCount) = 0;
    // The delivery's pages painted through the printer's driver.
    virtual void print(const LabelRenderer &pages, const Delivery &delivery) = 0;
};
