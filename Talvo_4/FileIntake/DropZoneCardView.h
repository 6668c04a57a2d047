#pragma once

#include "TalvoKit/Queue/DropZonesRegistry.h"
#include "TalvoKit/Queue/Intake.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/Logging/HVError.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <exception>
#include <memory>

class CenteredProgressView;
class ConversionGroup;
class ErrorAlert;
class MediaFile;
class Preset;
class QLabel;
class QPropertyAnimation;

// One card of the drop-zones panel: the zone's name on a rounded tile of its
// colour. Files dragged from outside onto it go through the kit's intake
// to the zone's groups (Intake::take with the zone as target), added as
// files from an outside source. While the drag hovers the card, the zone's
// description shows over a tint; while dropped files are still being read, a spinner replaces the
// texts. What went wrong in one drop (a file that cannot be read, a file the
// zone's preset cannot convert, a zone whose presets are all gone) shows as
// one alert of the card's own once the drop is done. Main thread.
class DropZoneCardView final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal hoverProgress READ hoverProgress WRITE setHoverProgress)

public:
    static constexpr int cornerRadius = 22;
    static constexpr int padding = 8;
    static inline const QString groupIdentifierPrefix = Intake::dropZoneGroupIdentifierPrefix;

    // What a drop can fail with besides unreadable files.
    using UnsupportedFileError = Intake::UnsupportedFileError;
    using NoTargetsError = Intake::NoTargetsError;

    explicit DropZoneCardView(DropZonesRegistry::DropZone zone, QWidget* parent = nullptr);
    ~DropZoneCardView() override;

    const DropZonesRegistry::DropZone& dropZone() const { return m_zone; }
    // The grid hands a card the zone as stored again after a change.
    void setDropZone(DropZonesRegistry::DropZone zone);

    // The zone's colour drawn opaque, or the accent colour without one.
    QColor zoneColor() const;
    bool isDropInside() const { return m_isDropInside; }
    // Dropped items not read and sorted yet.
    int processingCount() const { return m_processingCount; }
    ErrorManager& errorManager() { return m_errorManager; }
    ErrorAlert* alert() const { return m_alert; }

    // Handles the dropped URLs as a drop on the card does.
    void drop(const QList<QUrl>& urls);

    qreal hoverProgress() const { return m_hoverProgress; }
    void setHoverProgress(qreal progress);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Takes the drop into the zone's groups and shows what failed.
    static QCoro::Task<> take(QPointer<DropZoneCardView> card, IntakeRequest request);
    void itemFinished();
    void setDropInside(bool inside);
    void refresh();

    DropZonesRegistry::DropZone m_zone;
    ErrorManager m_errorManager;
    ErrorAlert* m_alert = nullptr;
    bool m_isDropInside = false;
    int m_processingCount = 0;
    qreal m_hoverProgress = 0;
    QPropertyAnimation* m_hoverAnimation = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_description = nullptr;
    CenteredProgressView* m_spinner = nullptr;
};
