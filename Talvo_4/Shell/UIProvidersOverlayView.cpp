/*
 * Connects each request processor to whatever presents its requests. watch() builds a refresh
 * closure that runs on requestsChanged and from refreshAll(); it compares the processor's current
 * request with that processor's entry in m_shown, removes an outdated dialog and hands a new
 * request to its presenter. present() opens the dialog, and its finished signal leads through
 * answered() to the answer. Kinds without a dialog answer through answerLater() instead. The
 * processor's address is the key everywhere, so watch() and present() must be given the same
 * object.
 */
#include "Talvo_4/Shell/UIProvidersOverlayView.h"

#include "Talvo_4/FileIntake/AutomationURLConfirmationProcessor.h"
#include "Talvo_4/FileIntake/AutomationURLConfirmationView.h"
#include "Talvo_4/FileIntake/IPCameraFileFixView.h"
#include "Talvo_4/FileIntake/IPCameraFileProcessor.h"
#include "Talvo_4/Shell/AllDoneActions.h"
#include "Talvo_4/Shell/EncodingSelectionView.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/AudioTracksDisabledWarningProcesser.h"
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ConversionStateObserver.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"

#include "HVCoreUI/Windows/AlertButtons.h"
#include "HVCoreUI/Windows/AlertMessage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/Text/FileNameDisplay.h"

#include <QAccessible>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

#include <utility>

namespace {

QString text(const char* key, const QVariantList& arguments = {})
{
    return Localized(QString::fromUtf8(key), arguments, HVBundle::main());
}

// A file's name as a sentence names it: shown whole, in its own direction.
QString fileName(const QUrl& url)
{
    // toLocalFile() is empty for a URL that is not a local file; the empty name is then returned
    // as it is, without isolation.
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    return name.isEmpty() ? name : HV::isolatedFileName(name);
}

// The default is false, so a question whose key was never stored is asked. Identifier "abc" gives
// the key "HVConversionWarning.Suppression.abc".
SettingsManager::TypedKey<bool> suppressionKey(const QString& identifier)
{
    return SettingsManager::TypedKey<bool>(UIProvidersOverlayView::suppressionKeyPrefix + identifier, false);
}

// One line for the log: the message, then the additional information if there is some, then the
// identifier in parentheses if there is one.
QString describe(const IncompatibleSetupConfirmationRequest& request)
{
    QString description = request.message;
    if (!request.additionalInformation.isEmpty())
        description += QStringLiteral(" ") + request.additionalInformation;
    if (request.suppressionIdentifier)
        description += QStringLiteral(" (") + *request.suppressionIdentifier + QStringLiteral(")");
    return description;
}

// Answers from the event loop: the processor may still be telling its
// observers about this request.
template<typename Processor, typename... Answer>
void answerLater(Processor& processor, const QUuid& id, Answer... answer)
{
    // The processor is the context object, so Qt drops the queued call if the processor is
    // destroyed first. The id and the answers are captured by value, because the request they came
    // from may be gone by then.
    QMetaObject::invokeMethod(
        &processor, [&processor, id, answer...] { processor.continueWith(id, answer...); }, Qt::QueuedConnection);
}

// Builds the box without showing it: the caller adds the buttons, may change the icon or modality,
// and passes it to present(). It deletes itself once closed, so callers must not delete it.
QMessageBox* alert(QWidget* parent, const QString& title, const QString& message)
{
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    HV::setAlertText(box, title);
    // A long listing (hundreds of files) folds into the details.
    HV::setAlertMessage(box, message);
    return box;
}

} // namespace

// Registers one kind of request. The closure keeps a reference to the processor, which must
// therefore outlive this overlay.
template<typename Processor, typename Present>
void UIProvidersOverlayView::watch(Processor& processor, Present present)
{
    const void* key = &processor;
    auto refresh = [this, &processor, key, present] {
        // The destructor's fallbacks answer requests while this connection is still live; without
        // the flag, the next waiting request could open a dialog on an overlay that is going away.
        if (m_closing)
            return;
        const auto& current = processor.currentRequest();
        Shown& shown = m_shown[key];
        // A sheet whose request was taken back (or answered elsewhere) goes.
        if (shown.dialog && (!current || current->id() != shown.id)) {
            // The entry is emptied before the dialog goes. It is hidden and deleted rather than
            // closed, because close() on a visible QDialog rejects it and emits finished, which
            // would send an answer for a request that is no longer current.
            QWidget* stale = shown.dialog;
            shown.dialog = nullptr;
            shown.fallback = nullptr;
            stale->hide();
            stale->deleteLater();
        }
        // An id equal to the stored one means the request was already presented, even if its
        // dialog has closed and the answer is still on its way. While the window is hidden the id
        // is not stored, so the request still counts as new at the next refresh.
        if (!current || current->id() == shown.id || !canPresent())
            return;
        // Stored before presenting, so that a refresh set off by the presenter itself does not
        // present the same request twice. When request A is answered and B becomes current, the
        // ids differ and B is presented.
        shown.id = current->id();
        present(*current);
    };
    connect(&processor, &UIResponseProcessor::requestsChanged, this, refresh);
    // Kept for refreshAll() as well: a request that was waiting while the window was hidden need
    // not signal again when the window appears.
    m_refreshers.append(refresh);
}

UIProvidersOverlayView::UIProvidersOverlayView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UIProvidersOverlayView"));
    // The widget only serves as a parent for dialogs and as a connection context, so it takes
    // neither space nor clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    m_stateAnnouncer = new QLabel(this);
    m_stateAnnouncer->setObjectName(QStringLiteral("ConversionStateAnnouncer"));
    m_stateAnnouncer->setFixedSize(0, 0);

    SubtitlesEncodingResponseProcessor& encodings = SubtitlesEncodingResponseProcessor::shared();
    // No respond or fallback is passed to present() here, nor for the recording and automation
    // dialogs below: these views are given the request and must answer it themselves, also when
    // they are destroyed unanswered.
    watch(encodings, [this, &encodings](const SubtitlesEncodingResponseProcessor::Request& request) {
        auto* sheet = new EncodingSelectionView(request, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        present(&encodings, sheet);
    });

    IncompatibleSetupConfirmationResponseProcessor& setups = IncompatibleSetupConfirmationResponseProcessor::shared();
    watch(setups, [this](const IncompatibleSetupConfirmationResponseProcessor::Request& request) {
        presentIncompatibleSetup(request.payload(), request.id());
    });

    IPCameraFileProcessor& recordings = IPCameraFileProcessor::shared();
    watch(recordings, [this, &recordings](const IPCameraFileProcessor::Request& request) {
        auto* sheet = new IPCameraFileFixView(request, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        present(&recordings, sheet);
    });

    AutomationURLConfirmationProcessor& automation = AutomationURLConfirmationProcessor::shared();
    watch(automation, [this, &automation](const AutomationURLConfirmationProcessor::Request& request) {
        auto* question = new AutomationURLConfirmationView(request, this);
        question->setAttribute(Qt::WA_DeleteOnClose);
        present(&automation, question);
    });

    ProcessingErrorsResponseProcessor& errors = ProcessingErrorsResponseProcessor::shared();
    watch(errors, [this, &errors](const ProcessingErrorsResponseProcessor::Request& request) {
        // Copied out, because the closures run when the alert closes, long after this call has
        // returned and the request reference may have ended.
        const QUuid id = request.id();
        const ProcessingErrorDisplayRequest& payload = request.payload();
        auto* box = alert(this, processingErrorTitle(payload.errors, payload.otherFailures),
                          processingErrorSubtitle(payload.errors, payload.otherFailures));
        HV::addOKButton(box);
        // There is just one possible answer, so the same closure serves both the closing of the
        // alert and the end of the overlay.
        const auto acknowledge = [&errors, id] { errors.continueWith(id); };
        present(&errors, box, acknowledge, acknowledge);
    });

    AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
    watch(allDone, [this, &allDone](const AllDoneResponseProcessor::Request& request) {
        AllDoneActions::perform(this, request.payload().numberOfFailedConversions);
        // Nothing is opened, so no finished signal will come and the request has to be answered
        // here. Answering directly would re-enter the processor, since this presenter may be
        // running inside its requestsChanged signal.
        answerLater(allDone, request.id());
    });

    ConversionStateObserver& states = ConversionStateObserver::shared();
    watch(states, [this, &states](const ConversionStateObserver::Request& request) {
        if (const std::optional<QString> line = AllDoneActions::announcement(request.payload())) {
            HVLog(QStringLiteral("Announcing: ") + *line);
            m_stateAnnouncer->setAccessibleName(*line);
            QAccessibleEvent event(m_stateAnnouncer, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        // Answered even when there was no line to announce; otherwise this request would stay
        // current and hold back the ones behind it.
        answerLater(states, request.id());
    });

    CorruptedTrackWarningProcessor& corrupted = CorruptedTrackWarningProcessor::shared();
    watch(corrupted, [this, &corrupted](const CorruptedTrackWarningProcessor::Request& request) {
        const QUuid id = request.id();
        auto* box = alert(this, corruptedTrackTitle(request.payload()), corruptedTrackMessage(request.payload()));
        QPushButton* proceed = box->addButton(text("Continue"), QMessageBox::AcceptRole);
        HV::addCancelButton(box);
        // Enter therefore means Continue, while Escape means Cancel.
        box->setDefaultButton(proceed);
        // Only a click on Continue answers true. Cancel, Escape and the title bar's close button
        // leave another button, or none, as the clicked one and answer false. The fallback does
        // not look at the box at all.
        present(
            &corrupted, box, [&corrupted, id, box, proceed] { corrupted.continueWith(id, box->clickedButton() == proceed); },
            [&corrupted, id] { corrupted.continueWith(id, false); });
    });

    AudioTracksDisabledWarningProcesser& audioTracks = AudioTracksDisabledWarningProcesser::shared();
    watch(audioTracks, [this, &audioTracks](const AudioTracksDisabledWarningProcesser::Request& request) {
        const QUuid id = request.id();
        auto* box = alert(this, audioTracksDisabledTitle(request.payload()),
                          audioTracksDisabledMessage(request.payload()));
        // Replaces the warning icon set by alert(): the tracks are already off and there is
        // nothing to decide.
        box->setIcon(QMessageBox::Information);
        HV::addOKButton(box);
        const auto acknowledge = [&audioTracks, id] { audioTracks.continueWith(id); };
        present(&audioTracks, box, acknowledge, acknowledge);
    });

    // Requests made before the window shows are presented once it does.
    QMetaObject::invokeMethod(this, &UIProvidersOverlayView::refreshAll, Qt::QueuedConnection);
}

UIProvidersOverlayView::~UIProvidersOverlayView()
{
    m_closing = true;
    // The window goes with its sheets: what they asked is answered now (the
    // sheets that answer for themselves do so as they go).
    const QList<Shown> shown = m_shown.values();
    // Emptied before any fallback runs, so that a callback reaching m_shown finds no entry, while
    // the loop walks its own copy.
    m_shown.clear();
    // Destroying a dialog does not emit finished, so respond will not run for those still open.
    // Entries whose dialog has closed lost their fallback in answered(), so they are not answered
    // a second time.
    for (const Shown& entry : shown) {
        if (entry.fallback)
            entry.fallback();
    }
}

// The id is already in the entry when this runs, because watch() stores it first; only the dialog
// and the fallback are added here. The dialog must not be visible yet, so that finished is
// connected before it can close.
void UIProvidersOverlayView::present(const void* processor, QDialog* dialog, std::function<void()> respond,
                                     std::function<void()> fallback)
{
    connect(dialog, &QDialog::finished, this, [this, processor, respond = std::move(respond)] {
        // Must come before respond(): the answer can make the processor signal its next request,
        // whose dialog is then opened and recorded within this same call. Clearing the entry
        // afterwards would wipe the record of that new dialog.
        answered(processor);
        if (respond)
            respond();
    });
    Shown& shown = m_shown[processor];
    shown.dialog = dialog;
    shown.fallback = std::move(fallback);
    // open() would make an application-modal alert window-modal; shown this
    // way it blocks every window of the application, and still returns at
    // once.
    if (dialog->windowModality() == Qt::ApplicationModal)
        dialog->show();
    else
        dialog->open();
}

// Keeps the entry and its id, so a refresh that arrives before the processor has moved on does not
// present the answered request again.
void UIProvidersOverlayView::answered(const void* processor)
{
    const auto found = m_shown.find(processor);
    if (found == m_shown.end())
        return;
    found->dialog = nullptr;
    found->fallback = nullptr;
}

bool UIProvidersOverlayView::canPresent() const
{
    const QWidget* host = window();
    // Without a parent the overlay is its own window(), and then nothing is presented.
    return host && host != this && host->isVisible();
}

void UIProvidersOverlayView::refreshAll()
{
    // window() changes when the overlay is moved into another widget tree, so the event filter is
    // moved to the present window at each refresh. A parentless overlay does not filter itself.
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        if (m_watchedWindow && m_watchedWindow != this)
            m_watchedWindow->installEventFilter(this);
    }
    // A copy, so the loop stays valid even if the member list changes while a presenter runs.
    const QList<std::function<void()>> refreshers = m_refreshers;
    for (const std::function<void()>& refresh : refreshers)
        refresh();
}

bool UIProvidersOverlayView::eventFilter(QObject* watched, QEvent* event)
{
    // Queued, so that dialogs open after the window has finished handling its show event. The
    // event is only observed and still reaches the window.
    if (watched == m_watchedWindow && event->type() == QEvent::Show)
        QMetaObject::invokeMethod(this, &UIProvidersOverlayView::refreshAll, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void UIProvidersOverlayView::presentIncompatibleSetup(const IncompatibleSetupConfirmationRequest& payload,
                                                      const QUuid& id)
{
    IncompatibleSetupConfirmationResponseProcessor& setups = IncompatibleSetupConfirmationResponseProcessor::shared();
    const std::optional<QString> identifier = payload.suppressionIdentifier;
    // A suppressed question counts as confirmed: it is logged and answered true without an alert.
    // The answer is queued because this runs inside the refresh.
    if (identifier && SettingsManager::shared().value(suppressionKey(*identifier))) {
        HVLog(QStringLiteral("Suppressing a conversion warning: ") + describe(payload));
        answerLater(setups, id, true);
        return;
    }
    auto* box = alert(this, payload.message, payload.additionalInformation);
    // This is the modality that makes present() call show() instead of open().
    box->setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = HV::addOKButton(box);
    HV::addCancelButton(box);
    box->setDefaultButton(ok);
    // Without an identifier there is no key to store the choice under, so the box is not offered.
    if (identifier)
        box->setCheckBox(new QCheckBox(text("Do not show this message again"), box));
    const auto respond = [&setups, id, box, ok, identifier] {
        // Closing the alert by any other way than OK gives false.
        const bool confirmed = box->clickedButton() == ok;
        // Only a confirmed question stops asking: Cancel with the box
        // checked would otherwise answer every later one with yes.
        if (confirmed && identifier && box->checkBox() && box->checkBox()->isChecked())
            SettingsManager::shared().setValue(suppressionKey(*identifier), true);
        // Comes after the setting is stored: continueWith() can bring up the next request at once,
        // and one with the same identifier must already find itself suppressed.
        setups.continueWith(id, confirmed);
    };
    present(&setups, box, respond, [&setups, id] { setups.continueWith(id, false); });
}

// One error and no other failure gives that error's own description; one error plus one other
// failure already gives the general sentence. An empty error list gives an empty title.
QString UIProvidersOverlayView::processingErrorTitle(const QList<MediaFile::ProcessingError>& errors,
                                                    const QStringList& otherFailures)
{
    if (errors.isEmpty())
        return {};
    if (errors.size() == 1 && otherFailures.isEmpty())
        return errors.constFirst().displayedDescription();
    return text("Multiple errors occurred while processing files.");
}

// Uses the same cases as processingErrorTitle(), and the two must stay in step. A lone error shows
// its recovery suggestion, or nothing if it has none; one error with two other failures gives
// three bullet lines, the error first.
QString UIProvidersOverlayView::processingErrorSubtitle(const QList<MediaFile::ProcessingError>& errors,
                                                       const QStringList& otherFailures)
{
    if (errors.isEmpty())
        return {};
    if (errors.size() == 1 && otherFailures.isEmpty())
        return errors.constFirst().recoverySuggestion().value_or(QString());
    QStringList lines;
    for (const MediaFile::ProcessingError& error : errors)
        lines.append(QStringLiteral("• ") + error.displayedDescription());
    for (const QString& failure : otherFailures)
        lines.append(QStringLiteral("• ") + failure);
    return lines.join(QLatin1Char('\n'));
}

QString UIProvidersOverlayView::corruptedTrackTitle(const CorruptedTrackWarningPayload& payload)
{
    QString name;
    // The first file stands for the whole conversion. With no conversion or no files the sentence
    // is still built, with an empty name.
    if (payload.conversion && !payload.conversion->files().isEmpty())
        name = fileName(payload.conversion->files().constFirst()->url());
    return text("Talvo has detected corrupted track while converting %@. Do you want to disable the track and retry?",
                {name});
}

QString UIProvidersOverlayView::corruptedTrackMessage(const CorruptedTrackWarningPayload& payload)
{
    return text("The corrupted track: %@ - %@", {payload.trackType.label(), payload.trackName});
}

QString UIProvidersOverlayView::audioTracksDisabledTitle(const AudioTracksDisabledWarningPayload& payload)
{
    return text("Talvo automatically disabled some audio tracks for %@.",
                {payload.file ? fileName(payload.file->url()) : QString()});
}

QString UIProvidersOverlayView::audioTracksDisabledMessage(const AudioTracksDisabledWarningPayload& payload)
{
    // The cast gives null both for a group that is gone and for an object of another type; the
    // preset name is then left empty.
    const auto* group = qobject_cast<const ConversionGroup*>(payload.group.data());
    const QString presetName = group && group->preset() ? group->preset()->name() : QString();
    return text("Preset %@ does not support multiple audio tracks. You can select a different audio track using the "
                "Audio button on the file.",
                {presetName});
}
