/*
 * Draws one card of the queue and turns the state of its file's conversion into a status text, a
 * tint, a progress bar or an error overlay. bind() subscribes to a file; its changes arrive in
 * follow() and followGroup(), which both end in refresh(), where the visible state is worked out
 * anew from m_conversion and m_startFailure. A card can be given another file with setFile(),
 * which drops the old subscriptions before it binds again. Dragging and disposal share m_dragging
 * and m_disposed, so that a card outlives the drag it started.
 */
#include "Talvo_4/QueueViews/FileView.h"

#include "Talvo_4/FileIntake/InternalDragOperationManager.h"
#include "Talvo_4/QueueViews/CachedPicture.h"
#include "Talvo_4/QueueViews/FileView+Buttons.h"
#include "Talvo_4/QueueViews/FileView+DropDestinationOverlay.h"
#include "Talvo_4/QueueViews/FileView+ErrorOverlay.h"
#include "Talvo_4/QueueViews/FileView+StartButton.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Controls/ElidedLabel.h"
#include "HVCoreUI/Layout/ViewModifiers.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QString text(const QString& key)
{
    return Localized(key, HVBundle::main());
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(opacity);
    return color;
}

// The capsule at the bottom of the card: clear glass, tinted by the
// conversion's state.
class CapsuleBar final : public QWidget
{
public:
    using QWidget::QWidget;

    void setTint(const std::optional<QColor>& tint)
    {
        // refresh() sets the tint on each progress report, so an equal one must not cause a
        // repaint.
        if (tint == m_tint)
            return;
        m_tint = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture());
    }

private:
    // The capsule drawn once for each size and tint: every row of a list
    // shows one, and a scroll repaints them all.
    QPixmap picture() const
    {
        const qreal ratio = devicePixelRatioF();
        // The key has to name everything the drawing depends on, or a bar would get another's
        // picture. A bar of 300 x 36 at ratio 2 without a tint gives "FileViewCapsule/300x36/2/0";
        // a tint goes in with its alpha.
        const QString key = QStringLiteral("FileViewCapsule/%1x%2/%3/%4")
                                .arg(width())
                                .arg(height())
                                .arg(ratio)
                                .arg(m_tint ? m_tint->rgba() : 0u, 0, 16);
        return cachedPicture(key, size(), ratio, [&](QPainter& painter) {
            // Half a pixel inwards, so that the outline, one wide and centred on the path, is not
            // cut off at the widget's edge. A 300 x 36 bar gives a shape of 299 x 35 with radius
            // 17.5.
            const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            const qreal radius = shape.height() / 2;
            QPainterPath capsule;
            capsule.addRoundedRect(shape, radius, radius);
            painter.fillPath(capsule, withOpacity(Qt::white, 0.12));
            if (m_tint)
                painter.fillPath(capsule, *m_tint);
            painter.setPen(QPen(withOpacity(Qt::white, 0.22), 1));
            painter.drawPath(capsule);
        });
    }

    std::optional<QColor> m_tint;
};

} // namespace

// Without a conversion the text is empty; refresh() puts the reason of a failed start in its place
// if there is one.
QString FileView::statusText(const std::optional<ConversionDisplayState>& state)
{
    if (!state)
        return {};
    switch (state->state) {
    case Conversion::State::waitingToStart:
        return text(QStringLiteral("Waiting to start..."));
    case Conversion::State::running:
        return state->progressStatus;
    case Conversion::State::updatingMetadata:
        return text(QStringLiteral("Updating metadata..."));
    case Conversion::State::paused: {
        // The whole percentage, cut towards zero; none said before 1 %.
        const double value = std::isfinite(state->progressValue) ? std::clamp(state->progressValue, 0.0, 1.0) : 0.0;
        // 0.375 gives 37, and 0.005 gives 0 and so the text without a number. A value that is not
        // finite has become 0 above, as converting it to int would be undefined.
        const int percent = int(std::trunc(value * 100));
        if (percent < 1)
            return text(QStringLiteral("Paused."));
        return Localized(QStringLiteral("Paused (%i%%)."), {percent}, HVBundle::main());
    }
    case Conversion::State::finished:
        break;
    }
    // Asked before the error, so that a cancelled conversion reads as cancelled even if it carries
    // an error too.
    if (state->isCancelled)
        return text(QStringLiteral("Cancelled."));
    if (state->hasError && state->userPresentableError)
        return *state->userPresentableError;
    // Metadata that is not in the output, a picture made smaller than its
    // source, and an original the user wanted gone that stayed, are said
    // with their causes.
    QString finished = text(QStringLiteral("Finished."));
    if (!state->hasError) {
        // The notes that are set follow in this order, each after a space.
        for (const std::optional<QString>& note : {state->metadataNotCopied, state->madeSmaller, state->keptOriginals}) {
            if (note)
                finished += u' ' + *note;
        }
    }
    return finished;
}

std::optional<QColor> FileView::tintColor(const std::optional<ConversionDisplayState>& state)
{
    if (!state)
        return std::nullopt;
    if (state->state == Conversion::State::paused)
        return withOpacity(QColor(0, 122, 255), 0.3);
    // Waiting, running, metadata updates and cancelled conversions leave the glass clear.
    if (state->state != Conversion::State::finished || state->isCancelled)
        return std::nullopt;
    if (state->hasError)
        return withOpacity(QColor(255, 59, 48), 0.3);
    // Converted, but not as asked.
    if (state->madeSmaller)
        return withOpacity(QColor(255, 149, 0), 0.3);
    return withOpacity(QColor(52, 199, 89), 0.3);
}

FileView::FileView(MediaFile& file, QWidget* parent) : QWidget(parent), m_file(&file)
{
    setFixedHeight(cardHeight);
    setAttribute(Qt::WA_NoSystemBackground);

    // Siblings stack in the order they are made: the thumbnail lies at the bottom, and the header,
    // the progress and the bar come above it.
    m_thumbnail = new ThumbnailBackgroundView(file, this);
    m_header = new HeaderView(file, this);
    m_progressView = new ConversionProgressView(this);
    m_progressView->hide();

    m_bar = new CapsuleBar(this);
    // Made without a parent, like the status label and the button bar: the bar's layout takes them
    // over below.
    m_startButton = new StartButton(file);
    m_statusLabel = new ElidedLabel;
    QFont subheadline = m_statusLabel->font();
    subheadline.setPointSizeF(subheadline.pointSizeF() * 0.9);
    m_statusLabel->setFont(subheadline);
    QPalette palette = m_statusLabel->palette();
    palette.setColor(QPalette::WindowText, withOpacity(Qt::white, 0.75));
    m_statusLabel->setPalette(palette);
    m_statusLabel->setMinimumWidth(0);
    // The text's own width is ignored, so a long status is elided instead of pushing the tools out
    // of the bar.
    m_statusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusLabel->hide();
    m_buttonBar = new QWidget;
    auto* tools = new QHBoxLayout(m_buttonBar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(2);
    m_buttons = new FileViewButtons(file, m_buttonBar);
    tools->addWidget(m_buttons);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(8, 0, 8, 0);
    bar->setSpacing(4);
    bar->addWidget(m_startButton, 0, Qt::AlignVCenter);
    bar->addWidget(m_statusLabel, 1, Qt::AlignVCenter);
    // Takes the free room while the status label is hidden, which keeps the tools at the right
    // end.
    bar->addStretch(0);
    bar->addWidget(m_buttonBar, 0, Qt::AlignVCenter);

    m_cancelButton = new FileCancelButton(file, this);
    // Subtitle and audio files dropped on the row, and rows of the group
    // dragged over it.
    m_dropOverlay = new FileViewDropDestinationOverlay(file, this);

    connect(&InternalDragOperationManager::shared(), &InternalDragOperationManager::currentlyDraggedFileChanged, this,
            &FileView::refreshDragState);
    connect(m_startButton, &StartButton::startFailed, this, &FileView::showStartFailure);
    // Tools made after the row would otherwise come last in the window's
    // Tab order.
    connect(m_buttons, &FileViewButtons::controlsChanged, this, &FileView::orderTabStops);
    // Needs all the parts above, since it runs refresh(). layoutParts() comes after it and so also
    // places an error overlay made during the binding.
    bind(file);
    layoutParts();
    orderTabStops();
}

FileView::~FileView() = default;

void FileView::bind(MediaFile& file)
{
    m_file = &file;
    m_fileObservations << HV::Observable::observe(&file, &MediaFile::conversionChanged, &MediaFile::conversion,
                                                  [this](MediaFile*, const std::shared_ptr<Conversion>& conversion) {
                                                      follow(conversion.get());
                                                  });
    // Kept as a handle, because setFile() has to undo this one connection and leave the others.
    m_groupChanges = connect(&file, &MediaFile::groupChanged, this, &FileView::followGroup);
    followGroup();
    // The observers above report later changes; the group and the conversion the file already has
    // are taken up here.
    follow(file.conversion().get());
    refreshDragState();
}

// Whether the row can take another file without disturbing the user. setFile() does not check this
// itself, so it is for the caller to ask first.
bool FileView::isAtRest() const
{
    if (m_disposed || m_dragging || m_startButton->isStarting() || m_dropOverlay->isBusy())
        return false;
    // A control with the keyboard focus keeps its file: a key acts on the
    // file the user reached, not on one the row took as it scrolled away.
    if (const QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        return false;
    // A sheet, menu, question or alert of the row's that is open.
    const QList<QWidget*> parts = findChildren<QWidget*>();
    // The search goes through all descendants. A dialog or menu is a child of some part and yet a
    // window of its own, which tells it from the ordinary controls.
    return std::none_of(parts.begin(), parts.end(), [](const QWidget* part) { return part->isWindow() && part->isVisible(); });
}

void FileView::setFile(MediaFile& file)
{
    if (&file == m_file.data())
        return;
    // Before bind(), which adds to these subscriptions: the file before would otherwise go on
    // driving this row.
    m_fileObservations.cancel();
    disconnect(m_groupChanges);
    // What the row showed of the file before: its failure and its thumbnail.
    m_startFailure.reset();
    m_askedForThumbnail = false;
    m_thumbnail->setFile(file);
    m_header->setFile(file);
    m_startButton->setFile(file);
    m_buttons->setFile(file);
    m_cancelButton->setFile(file);
    m_dropOverlay->setFile(file);
    bind(file);
    // Another name can need another header height, and the error overlay starts where the header
    // ends.
    layoutParts();
    // A hidden row leaves this to showEvent().
    if (isVisible())
        askForThumbnail();
}

void FileView::askForThumbnail()
{
    // Once for each file, and not before its row is shown; setFile() clears the flag.
    if (!m_askedForThumbnail && m_file) {
        m_askedForThumbnail = true;
        m_file->startLoadingThumbnail();
    }
}

void FileView::followGroup()
{
    // Runs at the first binding too, when there is no connection yet, which does no harm.
    disconnect(m_groupStartFailures);
    m_startFailure.reset();
    // The group's own start (its header's, the menu's) tells of each file
    // that did not start.
    if (auto* group = qobject_cast<ConversionGroup*>(m_file ? m_file->group() : nullptr)) {
        m_groupStartFailures = connect(group, &ConversionGroup::fileStartFailed, this,
                                       [this](MediaFile* file, const QString& reason) {
                                           // The signal speaks for the whole group, so each row
                                           // picks out its own file.
                                           if (file == m_file.data())
                                               showStartFailure(reason);
                                       });
    }
    refresh();
}

void FileView::showStartFailure(const QString& reason)
{
    // A conversion's own state takes precedence. A reason stored now would turn up later, once the
    // conversion is taken away.
    if (m_file && m_file->conversion())
        return;
    m_startFailure = reason;
    refresh();
}

void FileView::follow(Conversion* conversion)
{
    if (conversion)
        m_startFailure.reset();
    // The same conversion keeps its subscriptions; subscribing again would refresh several times
    // for each change.
    if (conversion != m_conversion.data()) {
        m_conversionObservations.cancel();
        m_conversion = conversion;
        if (conversion) {
            // The new value is not used, whatever its type: refresh() reads the whole state again,
            // so one handler fits all the properties.
            auto changed = [this](Conversion*, auto&&) { refresh(); };
            m_conversionObservations
                << HV::Observable::observe(conversion, &Conversion::stateChanged, &Conversion::state, changed)
                << HV::Observable::observe(conversion, &Conversion::progressChanged, &Conversion::progress, changed)
                << HV::Observable::observe(conversion, &Conversion::errorChanged, &Conversion::error, changed)
                << HV::Observable::observe(conversion, &Conversion::userPresentableErrorChanged,
                                           &Conversion::userPresentableError, changed)
                << HV::Observable::observe(conversion, &Conversion::isCancelledChanged, &Conversion::isCancelled,
                                           changed);
        }
    }
    refresh();
}

void FileView::refresh()
{
    m_displayState = ConversionDisplayState::of(m_conversion.data());
    const bool hasConversion = m_displayState.has_value();
    const bool showsStartFailure = !hasConversion && m_startFailure.has_value();
    // A text that does not fit ends in "…" and is there in full on hover.
    m_statusLabel->setFullText(showsStartFailure ? *m_startFailure : statusText(m_displayState));
    m_statusLabel->setVisible(hasConversion || showsStartFailure);
    static_cast<CapsuleBar*>(m_bar)->setTint(showsStartFailure ? withOpacity(QColor(255, 59, 48), 0.3)
                                                               : tintColor(m_displayState));
    const bool showsProgress = hasConversion && m_displayState->showsProgress();
    m_progressView->setVisible(showsProgress);
    if (showsProgress)
        m_progressView->setProgress(m_displayState->progressValue);
    // A failed conversion gives the place of the bar and the progress to the error overlay.
    const bool failed = hasConversion && m_displayState->failed();
    HV::hidden(m_bar, failed);
    m_progressView->setVisible(showsProgress && !failed);
    // The overlay belongs to one failure: a new one gets a fresh overlay.
    auto* overlay = static_cast<FileViewErrorOverlay*>(m_failureOverlay);
    // The overlay carries its conversion as a property. If a file is converted again and fails
    // again, the pointers differ and the old overlay goes.
    if (overlay && (!failed || overlay->property("conversion").value<QObject*>() != m_conversion.data())) {
        overlay->hide();
        // Deleted later and not at once, since a refresh may have been set off from within the
        // overlay itself.
        overlay->deleteLater();
        m_failureOverlay = overlay = nullptr;
    }
    // The error may not be set yet when the state says failed; its change signal then brings
    // another refresh that makes the overlay.
    if (failed && !overlay && m_file && m_conversion->error()) {
        overlay = new FileViewErrorOverlay(*m_file, *m_conversion->error(), this);
        overlay->setProperty("conversion", QVariant::fromValue<QObject*>(m_conversion.data()));
        overlay->setGeometry(failureRect());
        overlay->show();
        m_failureOverlay = overlay;
        orderTabStops();
    }
    // An overlay made just now lies on top of its siblings, and the cancel button must stay in
    // reach.
    m_cancelButton->raise();
}

void FileView::refreshDragState()
{
    // The manager's signal reaches every row, so each compares the dragged file with its own.
    // m_dragEffect doubles as the mark that this row is dimmed.
    const bool dragged = m_file && InternalDragOperationManager::shared().currentlyDraggedFile() == m_file.data();
    if (dragged && !m_dragEffect) {
        m_dragEffect = new QGraphicsOpacityEffect(this);
        m_dragEffect->setOpacity(0.1);
        setGraphicsEffect(m_dragEffect);
    } else if (!dragged && m_dragEffect) {
        setGraphicsEffect(nullptr); // deletes the effect
        m_dragEffect = nullptr;
    }
}

double FileView::opacity() const
{
    return m_dragEffect ? m_dragEffect->opacity() : 1.0;
}

QRect FileView::barRect() const
{
    // A margin of 4 at the sides and the bottom: a card 400 wide gives a bar 392 wide at x 4.
    // Below a width of 8 the bar is empty, not negative.
    return QRect(4, height() - 4 - barHeight, std::max(0, width() - 8), barHeight);
}

bool FileView::isBarVisible() const
{
    return m_bar->isVisible();
}

void FileView::layoutParts()
{
    m_thumbnail->setGeometry(rect());
    const int headerHeight = m_header->hasHeightForWidth() ? m_header->heightForWidth(width())
                                                          : m_header->sizeHint().height();
    // However long the title, the header ends at least 4 above the bar, whose top is at height() -
    // barHeight - 4.
    m_header->setGeometry(0, 0, width(), std::min(headerHeight, height() - barHeight - 8));
    m_progressView->setGeometry(barRect());
    m_bar->setGeometry(barRect());
    if (m_failureOverlay)
        m_failureOverlay->setGeometry(failureRect());
    m_cancelButton->move(width() - 12 - m_cancelButton->width(), 8);
}

QRect FileView::failureRect() const
{
    // QRect::bottom() is the last row inside, hence the 1: a header 60 high ends at 59, and the
    // overlay starts at 60. The limit keeps the height from going negative.
    const int top = std::min(m_header->geometry().bottom() + 1, height());
    return QRect(0, top, width(), height() - top);
}

// The order in which Tab goes through the row, with the cancel button last. The tools and the
// overlay name their own stops, which change as they are made.
QList<QWidget*> FileView::tabStops() const
{
    QList<QWidget*> stops{m_header->titleLabel()->renameButton(), m_startButton->button()};
    stops << m_buttons->tabStops();
    if (const auto* overlay = qobject_cast<const FileViewErrorOverlay*>(m_failureOverlay))
        stops << overlay->tabStops();
    stops << m_cancelButton;
    return stops;
}

void FileView::orderTabStops()
{
    const QList<QWidget*> stops = tabStops();
    // Links neighbours from front to back: A, B, C gives the pairs A-B and B-C. A list of one
    // needs no link.
    for (qsizetype index = 1; index < stops.size(); ++index)
        QWidget::setTabOrder(stops[index - 1], stops[index]);
}

void FileView::keyPressEvent(QKeyEvent* event)
{
    // From any control of the row (they leave these keys to it).
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    // If no menu opened, the key goes on to QWidget, which passes it up to the parent.
    if ((menuKey || shiftF10) && m_buttons->popUpMenu()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void FileView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    askForThumbnail();
}

void FileView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPosition = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void FileView::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a start distance of 10, a move by 6 and 4 starts
    // the drag. Smaller moves still count as part of a click.
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, so that further moves do not start a second drag from the same press.
        m_pressed = false;
        startDrag();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void FileView::startDrag()
{
    // Only a file that is not being converted (or converted) moves.
    if (!m_file || m_file->conversion())
        return;
    // A drop may move the file while the drag runs, and its group view
    // then lets the row go: dispose() keeps it until here.
    m_dragging = true;
    InternalDragOperationManager::shared().performDrag(*m_file, grab(), m_pressPosition);
    m_dragging = false;
    // dispose() was called during the drag and left the deletion to this point.
    if (m_disposed)
        deleteLater();
}

// Lets the row go; a second call does nothing.
void FileView::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    hide();
    if (m_dragging) {
        // Without a parent the row is not destroyed along with its group view, while startDrag()
        // is still running on it and will delete it afterwards.
        setParent(nullptr);
        return;
    }
    deleteLater();
}
