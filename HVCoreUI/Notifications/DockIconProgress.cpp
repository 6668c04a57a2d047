/*
 * Keeps the application's window icon and the launcher entry in step with a progress value. The
 * setter filters out small changes and then calls the update, which decides between the bar
 * picture and the standard icon and remembers whether the bar shows. The setter uses that memory
 * to notice when progress leaves the range.
 */
#include "HVCoreUI/Notifications/DockIconProgress.h"

#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Platform/LauncherEntry.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr int iconSide = 128;

bool isInOpenRange(double value)
{
    return value > 0 && value < 1;
}

void fillCapsule(QPainter& painter, const QRectF& frame, const QColor& color)
{
    QPainterPath capsule;
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.fillPath(capsule, color);
}

} // namespace

DockIconProgress::DockIconProgress()
{
    // The standard icon is taken before the first bar replaces it.
    HV::StandardImages::applicationIcon();
}

QImage DockIconProgress::createProgressImage() const
{
    QImage image(iconSide, iconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    HV::StandardImages::applicationIcon().paint(&painter, image.rect());

    // Clamping would pass a NaN straight through, so it counts as 0 first.
    const double progress = std::isnan(m_progressValue) ? 0.0 : m_progressValue;
    const double shown = std::clamp(progress, 0.1, 1.0);
    const QRectF frame = progressBarFrame();
    fillCapsule(painter, frame, Qt::white);
    const QRectF track = frame.adjusted(2, 2, -2, -2);
    fillCapsule(painter, track, Qt::black);
    // With the default frame the track is 124 × 16 and the full bar 120 × 12, so progress 0.5
    // draws 60 and anything up to 0.1 draws 12.
    QRectF bar = track.adjusted(2, 2, -2, -2);
    bar.setWidth(shown * bar.width());
    fillCapsule(painter, bar, Qt::white);
    return image;
}

void DockIconProgress::setProgressValue(double value)
{
    m_progressValue = value;
    // Leaving the range is always shown, so no nearly full bar stays behind.
    const bool leavesRange = m_showsProgress && !isInOpenRange(value);
    // After 0.5 is shown, 0.505 is skipped and 0.52 is drawn; 0.995 to 1 is drawn because it
    // leaves the range. A last value of 0 lets the next one through, however small.
    if (!leavesRange && std::abs(m_lastUpdated - value) <= 0.01 && m_lastUpdated != 0)
        return;
    m_lastUpdated = value;
    updateDockIcon();
}

void DockIconProgress::updateDockIcon()
{
    const double value = m_progressValue;
    m_showsProgress = isInOpenRange(value);
    if (providesCustomIconEvenWithNoProgress() || m_showsProgress)
        QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(createProgressImage())));
    else
        QGuiApplication::setWindowIcon(HV::StandardImages::applicationIcon());
    // Told in both cases, so the launcher also drops its bar when progress ends.
    HV::LauncherEntry::update(value, m_showsProgress);
}
