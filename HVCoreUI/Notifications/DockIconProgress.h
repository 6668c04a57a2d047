#pragma once

#include <QImage>
#include <QRectF>

// A progress bar over the application's icon. The owner sets the progress
// (a fraction, 0 to 1) as work advances: while it lies strictly between 0
// and 1, the window icon becomes a copy of the application's icon with a
// capsule-shaped bar, and the launcher (HV::LauncherEntry) shows the
// progress on its icon; outside that range both return to the standard
// icon. Changes of 1 percentage point or less are not redrawn, but leaving
// the range always is. Subclasses may move the bar or keep a picture of
// their own when no progress shows. Main thread.
class DockIconProgress
{
public:
    DockIconProgress();
    virtual ~DockIconProgress() = default;

    DockIconProgress(const DockIconProgress&) = delete;
    DockIconProgress& operator=(const DockIconProgress&) = delete;

    // True: the picture shows also when the progress lies outside 0 to 1.
    virtual bool providesCustomIconEvenWithNoProgress() const { return false; }
    // The bar's place in the 128 × 128 icon (y grows downwards): the full
    // width, 20 high, its lower edge 25 above the icon's bottom.
    virtual QRectF progressBarFrame() const { return {0, 83, 128, 20}; }
    // The 128 × 128 icon with the bar: a white capsule, a black track 2
    // inside it and a white bar 2 inside that, as wide as the progress of the
    // track (at least a tenth of it, at most all of it).
    virtual QImage createProgressImage() const;

    double progressValue() const { return m_progressValue; }
    void setProgressValue(double value);

    // Shows the icon for the current progress, without the change threshold.
    virtual void updateDockIcon();

    // Whether the icon shows the bar now.
    bool showsProgress() const { return m_showsProgress; }

private:
    double m_lastUpdated = 0;
    double m_progressValue = 0;
    bool m_showsProgress = false;
};
