/*
 * Turns drags over a file's row into imports and paints what is going on. The overlay filters the
 * row's events: entering a drag sorts its URLs into subtitles and audio and decides whether the
 * row takes it, and the later move, leave and drop steps depend on that decision. A drop hands its
 * URLs to a coroutine that reads one file after another and may outlive the overlay. State changes
 * go through two setters that end in a refresh, which shows or hides the widget and repaints it.
 * The error manager and its alert are shared by all overlays.
 */
#include "Talvo_4/QueueViews/FileView+DropDestinationOverlay.h"

#include "Talvo_4/FileIntake/DropCompatibility.h"
#include "Talvo_4/FileIntake/InternalDragOperationManager.h"
#include "Talvo_4/QueueViews/FileView+AudioTracksView.h"
#include "Talvo_4/QueueViews/FileView+SubtitleTracksView.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/Shared/ContentTypes.h"

#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCoreUI/Controls/CenteredProgressView.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTimer>

#include <exception>

namespace {

QString text(const QString& key)
{
    return Localized(key, HVBundle::main());
}

// Whether the file's name matches a glob pattern of one of the types.
bool conforms(const QUrl& url, const QList<ContentType>& types)
{
    // Only the name is looked at; the file is not opened. The converted pattern has to match the
    // whole name, so a glob such as "*.srt" takes "Movie.SRT" but not "movie.srt.bak".
    const QString name = url.fileName();
    for (const ContentType& type : types) {
        for (const QString& glob : type.globPatterns()) {
            const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(glob),
                                             QRegularExpression::CaseInsensitiveOption);
            if (pattern.match(name).hasMatch())
                return true;
        }
    }
    return false;
}

// The one alert of the shared manager, over the window of the row that
// dropped last.
QPointer<ErrorAlert>& sharedAlert()
{
    // The alert can be deleted along with its window. The QPointer is then null, and the next
    // failure makes a new alert.
    static QPointer<ErrorAlert> alert;
    return alert;
}

// The window the alert was made for, kept to tell whether the alert can be used again or has to be
// made anew for another window.
QPointer<QWidget>& sharedAlertWindow()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

FileViewDropDestinationOverlay::FileViewDropDestinationOverlay(MediaFile& file, QWidget* row)
    : QWidget(row), m_file(&file), m_row(row)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("DropDestinationOverlay"));
    // Qt offers drags only to widgets that accept drops. The row therefore has to accept them,
    // while the overlay gets the events through the filter.
    row->setAcceptDrops(true);
    row->installEventFilter(this);
    setGeometry(row->rect());
    // With no flag set yet, this hides the overlay explicitly, so it does not appear together with
    // the row.
    refresh();
}

FileViewDropDestinationOverlay::~FileViewDropDestinationOverlay() = default;

// Only the pointer changes. A running attach() keeps the file it was started with but asks the
// overlay's current file whether audio is taken, so a change in between would mix two files.
void FileViewDropDestinationOverlay::setFile(MediaFile& file)
{
    m_file = &file;
}

bool FileViewDropDestinationOverlay::isBusy() const
{
    return m_isAddingFiles || m_didAddAnything || m_takesCurrentDrag;
}

ErrorManager& FileViewDropDestinationOverlay::errorManager()
{
    // Made on first use and never deleted, so a coroutine that outlives its overlay can still
    // register errors here.
    static ErrorManager* manager = new ErrorManager;
    return *manager;
}

// Subtitles win when a drag carries both kinds: the text then names subtitles alone, though the
// drop attaches the audio as well.
QString FileViewDropDestinationOverlay::hoverText() const
{
    if (m_isTargetForSubtitles)
        return text(QStringLiteral("Drop here to add subtitles"));
    if (m_isTargetForAudio)
        return text(QStringLiteral("Drop here to add audio"));
    return {};
}

// Asked again at each stage of a drag and not remembered, because a conversion can be set while
// the drag hovers.
bool FileViewDropDestinationOverlay::acceptsDrops() const
{
    return m_file && qobject_cast<VideoFile*>(m_file.data()) && !m_file->conversion();
}

bool FileViewDropDestinationOverlay::canDropAudio() const
{
    return acceptsDrops() && FileViewAudioTracksView::isUnderVideoPreset(*m_file);
}

FileViewDropDestinationOverlay::DroppedURLs FileViewDropDestinationOverlay::droppedURLs(const QMimeData* data)
{
    DroppedURLs urls;
    if (!data || !data->hasUrls())
        return urls;
    const QList<ContentType> subtitles = ContentTypes::subtitles();
    const QList<ContentType> audio = ContentTypes::audioTypes();
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            HVLog([&] { return QStringLiteral("Cannot take %1 as a file: left out of the drop").arg(url.toDisplayString()); });
            continue;
        }
        // A name that matches both lists counts as a subtitle file, so no file is attached twice.
        // A local file that matches neither is left out without a log line.
        if (conforms(url, subtitles))
            urls.subtitles.append(url);
        else if (conforms(url, audio))
            urls.audio.append(url);
    }
    return urls;
}

// Returning true keeps an event from the row's own handlers; false lets the row handle it too, as
// it must for a resize.
bool FileViewDropDestinationOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_row)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        setGeometry(m_row->rect());
        raise();
        return false;
    case QEvent::DragEnter:
        return dragEnter(static_cast<QDragEnterEvent*>(event));
    case QEvent::DragMove:
        return dragMove(static_cast<QDragMoveEvent*>(event));
    case QEvent::DragLeave:
        dragLeave();
        return m_takesCurrentDrag;
    case QEvent::Drop:
        return drop(static_cast<QDropEvent*>(event));
    default:
        return false;
    }
}

bool FileViewDropDestinationOverlay::dragEnter(QDragEnterEvent* event)
{
    // Each drag is decided afresh; nothing carries over from one that ended without a leave or a
    // drop.
    m_takesCurrentDrag = false;
    if (event->mimeData()->hasFormat(QString::fromLatin1(ContentTypes::internalFileDragMimeName)))
        return internalDragEnter(event);
    const DroppedURLs urls = droppedURLs(event->mimeData());
    if (urls.isEmpty() || !acceptsDrops()) {
        // Not for this row (nothing it attaches, or a row that attaches
        // nothing): what lies under it, the queue, takes it.
        event->ignore();
        return true;
    }
    m_takesCurrentDrag = true;
    HV::acceptAsCopy(event);
    setFlags(m_isAddingFiles, canDropAudio() && !urls.audio.isEmpty(), acceptsDrops() && !urls.subtitles.isEmpty());
    return true;
}

// Takes a row drag only if the manager's current file, the identifier in the drag's data and this
// row's group all agree. The files change places here, so drop() only has to end the drag.
bool FileViewDropDestinationOverlay::internalDragEnter(QDragEnterEvent* event)
{
    MediaFile* dragged = InternalDragOperationManager::shared().currentlyDraggedFile();
    const std::optional<QString> identifier = InternalDragOperationManager::fileID(event->mimeData());
    auto* group = m_file ? qobject_cast<ConversionGroup*>(m_file->group()) : nullptr;
    // A file of another group is the group views' to move.
    if (!dragged || !identifier || !m_file || !group || !group->contains(*dragged) || dragged->id() != *identifier) {
        event->ignore();
        return true;
    }
    m_takesCurrentDrag = true;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Over its own row the drag is accepted too, but there is nothing to move.
    if (dragged != m_file.data())
        group->move(*dragged, *m_file);
    return true;
}

bool FileViewDropDestinationOverlay::dragMove(QDragMoveEvent* event)
{
    if (!m_takesCurrentDrag)
        return false;
    if (event->mimeData()->hasFormat(QString::fromLatin1(ContentTypes::internalFileDragMimeName))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else if (acceptsDrops()) {
        HV::acceptAsCopy(event);
    } else {
        event->ignore();
    }
    return true;
}

// Ends the hover only. The adding flag is passed on as it is, so the spinner of an earlier drop
// stays while its files are still being read.
void FileViewDropDestinationOverlay::dragLeave()
{
    if (!m_takesCurrentDrag)
        return;
    m_takesCurrentDrag = false;
    setFlags(m_isAddingFiles, false, false);
}

bool FileViewDropDestinationOverlay::drop(QDropEvent* event)
{
    if (!m_takesCurrentDrag)
        return false;
    // Cleared before any of the exits below, so that the drag counts as over however the drop
    // turns out.
    m_takesCurrentDrag = false;
    if (event->mimeData()->hasFormat(QString::fromLatin1(ContentTypes::internalFileDragMimeName))) {
        // The row moved when the drag entered it.
        InternalDragOperationManager::shared().setCurrentlyDraggedFile(nullptr);
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return true;
    }
    if (!acceptsDrops()) {
        setFlags(m_isAddingFiles, false, false);
        event->ignore();
        return true;
    }
    if (!HV::acceptAsCopy(event)) {
        setFlags(m_isAddingFiles, false, false);
        return true;
    }
    setFlags(true, false, false);
    // The URLs are taken out now, since the drag's data is only good during the event. The
    // coroutine gets its own copy of the lists and runs on after this handler has returned.
    attach(this, m_file, droppedURLs(event->mimeData()));
    return true;
}

// Static, with guarded pointers passed by value: the overlay, its row or the file may be deleted
// during any co_await, so each is checked again before use. One failure does not undo the rest:
// with two subtitle files of which one throws, the other stays attached, the alert shows one error
// and "Added" still appears.
QCoro::Task<> FileViewDropDestinationOverlay::attach(QPointer<FileViewDropDestinationOverlay> overlay,
                                                     QPointer<MediaFile> file, DroppedURLs urls)
{
    bool added = false;
    QList<std::exception_ptr> errors;
    QPointer<VideoFile> video = qobject_cast<VideoFile*>(file.data());
    // Subtitles first, then audio, each in the order dropped; a file that
    // fails leaves the others to go on.
    for (const QUrl& url : std::as_const(urls.subtitles)) {
        try {
            auto importing = FileViewSubtitleTracksView::importSubtitleFile(video, url);
            if (co_await importing)
                added = true;
        } catch (...) {
            errors.append(std::current_exception());
        }
    }
    // Audio only where the audio tracks sheet would attach it.
    const bool takesAudio = overlay && overlay->canDropAudio();
    for (const QUrl& url : std::as_const(urls.audio)) {
        // The file may have been deleted while the previous one was read; the remaining audio then
        // has nowhere to go.
        if (!takesAudio || !video)
            break;
        try {
            auto recognising = MediaFileFactory::mediaFile<AudioFile>(true, url);
            const std::unique_ptr<AudioFile> audio = co_await recognising;
            // A file whose first input is no embedded track adds nothing.
            if (video && FileViewAudioTracksView::attachExternalAudio(*video, *audio, url))
                added = true;
        } catch (...) {
            errors.append(std::current_exception());
        }
    }
    // The failures are registered in one call after all files are done, and even if the overlay is
    // gone. The alert is placed over this row's window first.
    if (!errors.isEmpty()) {
        if (overlay)
            overlay->showAlertOverWindow();
        errorManager().registerErrors(errors);
    }
    if (!overlay)
        co_return;
    // The adding state ends before the mark is set, because painting shows the spinner's card in
    // preference to the mark. The signal comes last, so its receivers see the final state; it is
    // also sent when nothing was added.
    overlay->setFlags(false, false, false);
    overlay->setDidAddAnything(added);
    Q_EMIT overlay->dropFinished();
}

// All three flags change before the one refresh, so no mixture of old and new is shown, and an
// unchanged state costs no repaint.
void FileViewDropDestinationOverlay::setFlags(bool adding, bool audio, bool subtitles)
{
    if (adding == m_isAddingFiles && audio == m_isTargetForAudio && subtitles == m_isTargetForSubtitles)
        return;
    m_isAddingFiles = adding;
    m_isTargetForAudio = audio;
    m_isTargetForSubtitles = subtitles;
    refresh();
}

void FileViewDropDestinationOverlay::setDidAddAnything(bool added)
{
    if (added) {
        // Each drop that adds clears the mark two seconds later, whatever
        // came in between.
        QTimer::singleShot(addedMarkDuration, this, [this] { setDidAddAnything(false); });
    }
    // This check follows the timer, so a second drop starts its own timer though the mark already
    // shows. With drops finishing at 0 and 1.5 seconds, the mark goes at 2 seconds and the second
    // timer finds nothing to clear at 3.5.
    if (added == m_didAddAnything)
        return;
    m_didAddAnything = added;
    refresh();
}

void FileViewDropDestinationOverlay::showAlertOverWindow()
{
    QWidget* shownIn = window();
    if (sharedAlert() && sharedAlertWindow() == shownIn)
        return;
    // Deleting the old alert leaves the shared manager with a single one. On the first call the
    // pointer is null, and deleting null does nothing.
    delete sharedAlert().data();
    sharedAlert() = HV::errorAlert(shownIn, &errorManager());
    sharedAlertWindow() = shownIn;
}

void FileViewDropDestinationOverlay::refresh()
{
    // The spinner is made the first time files are read (most rows never
    // take a drop).
    if (m_isAddingFiles && !m_spinner)
        m_spinner = new CenteredProgressView(CircularProgressView::ControlSize::regular, static_cast<QWidget*>(nullptr),
                                             this);
    if (m_spinner) {
        m_spinner->setGeometry(rect());
        m_spinner->setVisible(m_isAddingFiles);
    }
    // Shown only while there is something to paint. Raising it keeps it above children the row
    // gained later.
    setVisible(m_isAddingFiles || m_isTargetForSubtitles || m_isTargetForAudio || m_didAddAnything);
    raise();
    update();
}

void FileViewDropDestinationOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), FileView::cornerRadius, FileView::cornerRadius);
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 1.5);
    title.setBold(true);
    const QString hover = hoverText();
    if (m_isAddingFiles || !hover.isEmpty()) {
        // Black at 204 of 255, or 80 percent, so the row stays faintly visible. While files are
        // read, the spinner is a child widget that draws itself on top of this card.
        painter.fillPath(card, QColor(0, 0, 0, 204));
        if (m_isAddingFiles)
            return;
        painter.setFont(title);
        const QFontMetrics metrics(title);
        const int iconSize = metrics.height();
        const int textWidth = metrics.horizontalAdvance(hover);
        // Icon, gap and text are centred as one block. In a row 400 wide, an icon of 20 and a text
        // of 172 make 200, so the icon starts at 100 and the text at 128.
        const int total = iconSize + 8 + textWidth;
        const QPoint origin((width() - total) / 2, (height() - iconSize) / 2);
        painter.drawImage(QRect(origin, QSize(iconSize, iconSize)),
                          HV::symbolImage(QStringLiteral("plus.square.dashed"), QColor(Qt::white), iconSize,
                                          devicePixelRatioF()));
        painter.setPen(Qt::white);
        painter.drawText(QRect(origin.x() + iconSize + 8, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         hover);
        return;
    }
    if (!m_didAddAnything)
        return;
    // The "Added" capsule: glass with a soft shadow, the checkmark before
    // the word.
    const QString added = text(QStringLiteral("Added"));
    const QFontMetrics metrics(title);
    const int iconSize = metrics.height();
    const QSize content(iconSize + 8 + metrics.horizontalAdvance(added), metrics.height());
    // The content is centred, then the capsule grows by 16 on each side and 10 above and below.
    // Content of 100 by 20 in a row of 400 by 60 gives a capsule of 132 by 40 at (134, 10).
    const QRect capsule(QPoint((width() - content.width()) / 2 - 16, (height() - content.height()) / 2 - 10),
                        content + QSize(32, 20));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(capsule), capsule.height() / 2.0, capsule.height() / 2.0);
    // Four stacked layers, the widest first. Integer division gives alphas of 5, 7, 10 and 21 for
    // spreads of 8, 6, 4 and 2, and as the layers overlap, the shadow is darkest next to the
    // capsule.
    for (int spread = 8; spread > 0; spread -= 2) {
        QPainterPath shadow;
        shadow.addRoundedRect(QRectF(capsule).adjusted(-spread, -spread, spread, spread),
                              capsule.height() / 2.0 + spread, capsule.height() / 2.0 + spread);
        painter.fillPath(shadow, QColor(0, 0, 0, 84 / 4 / (spread / 2)));
    }
    QColor glass = palette().color(QPalette::Window);
    glass.setAlphaF(0.85);
    painter.fillPath(shape, glass);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    painter.drawPath(shape);
    // Steps back in by the same 16 and 10 to reach the content's corner.
    const QPoint origin(capsule.left() + 16, capsule.top() + 10);
    painter.drawImage(QRect(origin, QSize(iconSize, iconSize)),
                      HV::symbolImage(QStringLiteral("checkmark.circle"), palette().color(QPalette::WindowText),
                                      iconSize, devicePixelRatioF()));
    painter.setFont(title);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(origin.x() + iconSize + 8, origin.y(), content.width(), content.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, added);
}
