#pragma once

#include "TalvoKit/Conversion/CorruptedTrackWarningProcessor.h"
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

struct AudioTracksDisabledWarningPayload;
class QDialog;
class QLabel;
struct IncompatibleSetupConfirmationRequest;

// The one place of the window that answers the questions and notices of
// the kit and the intake, each kind one request at a time, in order:
// - a subtitle file's text encoding: the encoding sheet;
// - a setup the output cannot honour: an application-modal alert, with a
//   box that stops it from asking again when the question may be
//   suppressed ("HVConversionWarning.Suppression.<id>", stored only with
//   "OK");
// - an IP-camera recording: the repair sheet;
// - an automation URL's permission: its question;
// - recognition errors, a corrupted track, audio tracks switched off:
//   alerts;
// - all done: the notification and the end-of-queue actions;
// - a conversion's change of state: its text becomes the accessible name of
//   an invisible status label, and is logged.
//
// An invisible widget of the main window's content, so its sheets belong to
// that window. Requests wait in their processors until the window shows;
// every way a sheet or alert closes answers its request (with none, false
// or nothing when it was not answered by a button), the window's closing
// included. Main thread.
class UIProvidersOverlayView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString suppressionKeyPrefix = QStringLiteral("HVConversionWarning.Suppression.");

    explicit UIProvidersOverlayView(QWidget* parent = nullptr);
    ~UIProvidersOverlayView() override;

    // The texts of the alerts for their requests.
    static QString processingErrorTitle(const QList<MediaFile::ProcessingError>& errors,
                                        const QStringList& otherFailures = {});
    static QString processingErrorSubtitle(const QList<MediaFile::ProcessingError>& errors,
                                           const QStringList& otherFailures = {});
    static QString corruptedTrackTitle(const CorruptedTrackWarningPayload& payload);
    static QString corruptedTrackMessage(const CorruptedTrackWarningPayload& payload);
    static QString audioTracksDisabledTitle(const AudioTracksDisabledWarningPayload& payload);
    static QString audioTracksDisabledMessage(const AudioTracksDisabledWarningPayload& payload);

    // The label whose accessible name says a conversion's change of state.
    QLabel* stateAnnouncer() const { return m_stateAnnouncer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template<typename Processor, typename Present>
    void watch(Processor& processor, Present present);
    // Presents the current request of every kind not yet presented.
    void refreshAll();
    bool canPresent() const;
    // Opens the sheet or alert of the processor's current request: when it
    // closes, `respond` answers (sheets that answer for themselves have
    // none); when the overlay goes with it open, `fallback` does.
    void present(const void* processor, QDialog* dialog, std::function<void()> respond = {},
                 std::function<void()> fallback = {});
    void answered(const void* processor);

    void presentIncompatibleSetup(const IncompatibleSetupConfirmationRequest& payload, const QUuid& id);

    struct Shown final
    {
        QUuid id;
        QPointer<QWidget> dialog;
        std::function<void()> fallback;
    };

    QHash<const void*, Shown> m_shown;
    QList<std::function<void()>> m_refreshers;
    QPointer<QWidget> m_watchedWindow;
    QLabel* m_stateAnnouncer = nullptr;
    bool m_closing = false;
};
