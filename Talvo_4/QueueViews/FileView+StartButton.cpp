/*
 * Maps the state of a file's conversion to a button or a spinner and runs the action that belongs
 * to what is shown. State arrives through two layers of observation: the file reports that its
 * conversion was replaced, follow() moves the second layer to the new conversion, and changes
 * there end in refresh(), which works out m_appearance anew. press() acts on that stored
 * appearance, so a click does what the button last showed. Starting and revealing are coroutines
 * that can outlast the button, so they hold guarded pointers and test them after waiting.
 */
#include "Talvo_4/QueueViews/FileView+StartButton.h"

#include "Talvo_4/QueueViews/FileView+UIParts.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Platform/FileManager.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Application/AlertError.h"
#include "HVCore/Application/ConcreteLocalizedError.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/FileNameDisplay.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QToolButton>

namespace {

QString text(const QString& key)
{
    return Localized(key, HVBundle::main());
}

QString text(const QString& key, const QVariantList& arguments)
{
    return Localized(key, arguments, HVBundle::main());
}

// A double click is the same gesture as its first click: its second press
// starts nothing more.
class SingleClickButton final : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    // QWidget's default treats a double click as another press, and the release after it would
    // emit clicked() a second time.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

// Finds the owning pointer for a file known only by reference, by comparing addresses, because
// startConversion() is given a shared pointer. Null means the file is not in this group, and
// runStart() then starts nothing.
std::shared_ptr<MediaFile> sharedFile(const ConversionGroup& group, const MediaFile& file)
{
    for (const std::shared_ptr<MediaFile>& candidate : group.files()) {
        if (candidate.get() == &file)
            return candidate;
    }
    return nullptr;
}

} // namespace

// Depends on its argument alone. A missing state counts as waiting to start, and an empty result
// is what refresh() takes as the sign to show the spinner.
std::optional<FileViewStartButton::Appearance>
FileViewStartButton::appearance(const std::optional<ConversionDisplayState>& state)
{
    const Appearance start{QStringLiteral("play"), text(QStringLiteral("Start")), Action::start};
    if (!state)
        return start;
    switch (state->state) {
    case Conversion::State::waitingToStart:
        return start;
    case Conversion::State::running:
        return Appearance{QStringLiteral("pause"), text(QStringLiteral("Pause")), Action::pause};
    case Conversion::State::updatingMetadata:
        return std::nullopt;
    case Conversion::State::paused:
        return Appearance{QStringLiteral("play"), text(QStringLiteral("Resume")), Action::resume};
    case Conversion::State::finished:
        break;
    }
    // Only a finished conversion gets this far. Cancellation is tested before the error, so a
    // conversion that has both offers Start, not the error mark.
    if (state->isCancelled)
        return start;
    if (state->hasError)
        return Appearance{QStringLiteral("exclamationmark.triangle"), text(QStringLiteral("Error")), Action::none};
    return Appearance{QStringLiteral("magnifyingglass"), text(QStringLiteral("Show in File Manager")),
                      Action::showInFileManager};
}

FileViewStartButton::FileViewStartButton(MediaFile& file, QWidget* parent) : QWidget(parent)
{
    m_button = new SingleClickButton;
    m_button->setAutoRaise(true);
    m_button->setIconSize(QSize(14, 14));
    FileViewParts::setSymbolButtonStyle(m_button);
    // The Tab key reaches the button, but a click does not take the focus away from where it was.
    m_button->setFocusPolicy(Qt::TabFocus);
    connect(m_button, &QToolButton::clicked, this, &FileViewStartButton::press);
    m_spinner = new CircularProgressView(CircularProgressView::ControlSize::small);
    // Drawn as in a dark scheme, over the row's dark bar.
    QPalette dark = m_spinner->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        dark.setColor(role, Qt::white);
    m_spinner->setPalette(dark);

    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_spinner);
    // One fixed size for both pages keeps the row's layout still when the button and the spinner
    // change places.
    setFixedSize(sizeHint());

    m_errorAlert = HV::errorAlert(this, &m_errorManager);
    // Comes last because it leads to refresh(), which uses the stacked layout, the button and the
    // spinner.
    setFile(file);
}

FileViewStartButton::~FileViewStartButton() = default;

void FileViewStartButton::setFile(MediaFile& file)
{
    // The old file's observations end before the new ones begin, so a late change there cannot
    // replace what this row shows. The direct follow() below takes up the conversion the file has
    // at this moment, without waiting for a change.
    m_fileObservations.cancel();
    m_file = &file;
    m_fileObservations << HV::Observable::observe(&file, &MediaFile::conversionChanged, &MediaFile::conversion,
                                                  [this](MediaFile*, const std::shared_ptr<Conversion>& conversion) {
                                                      follow(conversion.get());
                                                  });
    follow(file.conversion().get());
}

QSize FileViewStartButton::sizeHint() const
{
    return {22, 22};
}

void FileViewStartButton::follow(Conversion* conversion)
{
    // Observations move only when the conversion is another one; the same one just redraws.
    // m_conversion is a QPointer, so a destroyed conversion reads as null here, and a new one that
    // happens to get the same address still counts as new.
    if (conversion != m_conversion.data()) {
        m_conversionObservations.cancel();
        m_conversion = conversion;
        if (conversion) {
            // One handler serves all three signals and ignores the value it is passed, since
            // refresh() reads the whole state again.
            auto changed = [this](Conversion*, auto&&) { refresh(); };
            m_conversionObservations
                << HV::Observable::observe(conversion, &Conversion::stateChanged, &Conversion::state, changed)
                << HV::Observable::observe(conversion, &Conversion::errorChanged, &Conversion::error, changed)
                << HV::Observable::observe(conversion, &Conversion::isCancelledChanged, &Conversion::isCancelled,
                                           changed);
        }
    }
    refresh();
}

void FileViewStartButton::refresh()
{
    m_appearance = appearance(ConversionDisplayState::of(m_conversion.data()));
    // The constructor installs a QStackedLayout on this widget, which makes the unchecked cast
    // valid.
    auto* layout = static_cast<QStackedLayout*>(this->layout());
    if (!m_appearance) {
        layout->setCurrentWidget(m_spinner);
        m_spinner->setAccessibleName(text(QStringLiteral("Updating metadata...")));
        return;
    }
    layout->setCurrentWidget(m_button);
    m_button->setIcon(HV::symbolIcon(m_appearance->symbolName, QColor(Qt::white)));
    m_button->setAccessibleName(m_appearance->accessibilityLabel);
    HV::tooltip(m_button, m_appearance->accessibilityLabel);
    // Disabled only while a start is under way and Start is still shown. Once the conversion runs,
    // the action becomes pause and the button works again, even if runStart() is still waiting.
    m_button->setEnabled(!(m_starting && m_appearance->action == Action::start));
}

void FileViewStartButton::press()
{
    if (!m_appearance || !m_file)
        return;
    switch (m_appearance->action) {
    case Action::start:
        if (m_starting)
            return;
        // Set before runStart(), which runs at once up to its first wait and may even finish
        // there, clearing the flag again. The refresh between them disables the button.
        m_starting = true;
        refresh();
        runStart(this, m_file);
        return;
    case Action::pause:
        // Nothing is redrawn here or for resume: the new look comes when the conversion reports
        // its changed state.
        if (m_conversion)
            m_conversion->pause();
        return;
    case Action::resume:
        if (m_conversion)
            m_conversion->resume();
        return;
    case Action::showInFileManager:
        reveal();
        return;
    case Action::none:
        return;
    }
}

// Static, with guarded pointers as parameters, so the coroutine's frame holds its own copies and
// the button may be destroyed during a wait.
QCoro::Task<> FileViewStartButton::runStart(QPointer<FileViewStartButton> button, QPointer<MediaFile> file)
{
    try {
        auto* group = file ? qobject_cast<ConversionGroup*>(file->group()) : nullptr;
        if (group) {
            // A conversion that ended cancelled is taken off first, so the
            // file starts afresh (with every file that shared it).
            if (const std::shared_ptr<Conversion> ended = file->conversion();
                ended && ended->state() == Conversion::State::finished)
                group->clearConversion(*file);
            if (group->customizations().isStitching) {
                auto starting = group->start();
                co_await starting;
            } else if (const std::shared_ptr<MediaFile> shared = sharedFile(*group, *file)) {
                // The shared pointer lives in the coroutine's frame across the wait, so the file
                // stays alive until the start has ended.
                auto starting = group->startConversion(shared, true);
                co_await starting;
            }
        }
    } catch (...) {
        if (button) {
            button->m_errorManager.registerError(std::current_exception());
            Q_EMIT button->startFailed(AlertError(std::current_exception()).errorDescription());
        }
    }
    // Reached after success, after failure and when there was no group or file to start, so the
    // button does not stay disabled in any of these cases. The flag is cleared before the signal,
    // so a receiver that asks isStarting() gets false.
    if (!button)
        co_return;
    button->m_starting = false;
    button->refresh();
    Q_EMIT button->startFinished();
}

void FileViewStartButton::reveal()
{
    if (!m_conversion)
        return;
    // Copied out now, so the rest does not depend on the conversion still existing when the file
    // manager answers.
    const QUrl destination = m_conversion->destinationURL();
    // The lambda captures nothing. It is a temporary that is gone after this statement, while
    // parameters are copied into the coroutine's frame and remain valid after the wait.
    [](QPointer<FileViewStartButton> button, QUrl url) -> QCoro::Task<> {
        auto showing = HV::FileManager::showItems({url});
        const bool shown = co_await showing;
        if (shown || !button)
            co_return;
        // Without a file manager on the bus, its folder opens; where nothing
        // opens it either, the button says so. The desktop's opener starts
        // also where no application takes folders, and then opens nothing.
        const QString folder = QFileInfo(url.toLocalFile()).absolutePath();
        if (HV::FileManager::hasFolderHandler() && QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            co_return;
        HVLog([&] { return QStringLiteral("Nothing opened the folder ") + folder + QLatin1Char('.'); });
        button->m_errorManager.registerError(std::make_exception_ptr(ConcreteLocalizedError(
            text(QStringLiteral("The file manager could not show “%@”."), {HV::isolatedFileName(url.fileName())}),
            text(QStringLiteral("No file manager answered, and no application opens its folder, %@."), {folder}))));
    }(this, destination);
}
