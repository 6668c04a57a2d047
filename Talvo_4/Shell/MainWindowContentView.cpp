/*
 * Decides which page fills the main window and keeps the controls that lie over it in step. After
 * construction, m_state changes through setPresentationState(), which refuses kinds without a
 * page; showState() then swaps the page in the stack, and updateOverlays() and placeOverlays()
 * settle the status bar, the drop target and the back button. Changes come from the queue's
 * signals, drops on the custom target, the back button, Escape and the environment binding. Other
 * dropped files and pasted ones go to FileProcessor. A shared list of live views lets
 * showQueueEverywhere() return each of them to its queue.
 */
#include "Talvo_4/Shell/MainWindowContentView.h"

#include "Talvo_4/FileIntake/DropCompatibility.h"
#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/ConversionsQueueView.h"
#include "Talvo_4/Shell/NoContentView.h"
#include "Talvo_4/Shell/StatusBar.h"
#include "Talvo_4/Shell/UIProvidersOverlayView.h"

#include "TalvoKit/Queue/BatchProcessor.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Controls/FocusRing.h"
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/Debugging.h"
#include "HVCore/Logging/HVLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Whether the queue list has nothing to show: no group, and no file of the
// batch being read waiting for one.
bool queueListIsEmpty()
{
    const ConversionQueue& queue = ConversionQueue::shared();
    return queue.groups().isEmpty() && queue.batchProcessor().pendingFiles().isEmpty();
}

const char* pageName(PresentationState::Kind kind)
{
    switch (kind) {
    case PresentationState::Kind::crop:
        return "CropView";
    case PresentationState::Kind::trim:
        return "TrimView";
    case PresentationState::Kind::customDrop:
        return "CustomDropOverlayView";
    case PresentationState::Kind::intro:
        return "IntroView";
    case PresentationState::Kind::noContent:
    case PresentationState::Kind::content:
        break;
    }
    return "";
}

QList<QPointer<MainWindowContentView>>& contentViews()
{
    static QList<QPointer<MainWindowContentView>> views;
    return views;
}

} // namespace

// m_state is worked out early and the page shown last: showState() reaches the stack, the overlays
// and the Escape shortcut, so each of them must exist by then.
MainWindowContentView::MainWindowContentView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindowContentView"));
    // It takes the focus when shown (for the paste command) but is no Tab
    // stop: as the whole window, it would show the focus nowhere.
    setFocusPolicy(Qt::ClickFocus);
    setProperty(FocusRing::noFocusRingProperty, true);
    // A static's initialiser runs once in the process, so the hook is set by the first view and
    // not again when the window is reopened. It holds a static method and so depends on no view.
    static const bool showerSet = [] {
        PresentationPages::setQueueShower(&MainWindowContentView::showQueueEverywhere);
        return true;
    }();
    Q_UNUSED(showerSet)
    ConversionQueue& queue = ConversionQueue::shared();
    m_queueWasEmpty = queueListIsEmpty();
    m_state = initialPresentationState(TalvoSettings::application().didShowIntro(), Debugging::arguments(),
                                       m_queueWasEmpty);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_noContentView = new NoContentView(m_stack);
    m_stack->addWidget(m_noContentView);
    m_queueView = new ConversionsQueueView(m_stack);
    m_stack->addWidget(m_queueView);

    // Files dropped on this small target open the custom-drop page with them; files dropped on the
    // rest of the view go straight to FileProcessor.
    m_customDropTarget = new CustomDropTarget(this);
    m_customDropTarget->hide();
    HV::onDropOfURLs(
        m_customDropTarget,
        [this](bool targeted) {
            // Kept apart from m_isTargetOfDrop: the target shows while either flag is set, so it
            // stays while the drag is over the target itself and not the view around it.
            m_isTargetOfCustomDrop = targeted;
            m_customDropTarget->setHovered(targeted);
            updateOverlays();
        },
        [] { return PresentationPages::exists(PresentationState::Kind::customDrop); },
        [this](const QList<QUrl>& urls) { setPresentationState(PresentationState::customDrop(urls)); });
    HV::onDropOfURLs(
        this,
        [this](bool targeted) {
            m_isTargetOfDrop = targeted;
            updateOverlays();
        },
        [this] { return m_state.kind() != PresentationState::Kind::intro; },
        [](const QList<QUrl>& urls) { FileProcessor::shared().processURLs(urls); });

    m_statusBar = new StatusBar(this);
    m_providersOverlay = new UIProvidersOverlayView(this);

    m_backButton = new QToolButton(this);
    m_backButton->setObjectName(QStringLiteral("BackToQueueButton"));
    m_backButton->setText(Localized(QStringLiteral("Back to Queue"), HVBundle::main()));
    m_backButton->setIcon(HV::symbolIcon(QStringLiteral("chevron.left")));
    m_backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_backButton->setAutoRaise(true);
    m_backButton->hide();
    connect(m_backButton, &QToolButton::clicked, this, &MainWindowContentView::showQueue);
    // Escape is taken only away from the queue, where nothing else uses it.
    // A page's Cancel button holds the same keys: Qt then hands each press
    // to one of them as an ambiguous one, and either leaves the page, so one
    // press does.
    m_leaving = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_leaving->setContext(Qt::WindowShortcut);
    m_leaving->setEnabled(false);
    connect(m_leaving, &QShortcut::activated, this, &MainWindowContentView::showQueue);
    connect(m_leaving, &QShortcut::activatedAmbiguously, this, &MainWindowContentView::showQueue);

    auto* pasting = new QShortcut(QKeySequence::Paste, this);
    pasting->setContext(Qt::WindowShortcut);
    connect(pasting, &QShortcut::activated, this, &MainWindowContentView::paste);

    // The binding may outlive the view. Once the view is gone, reading gives noContent and writing
    // does nothing.
    const QPointer<MainWindowContentView> self(this);
    HV::Environment::set(this, mainWindowPresentationStateKey,
                         HV::Binding<PresentationState>(
                             [self] { return self ? self->presentationState() : PresentationState::noContent(); },
                             [self](const PresentationState& state) {
                                 if (self)
                                     self->setPresentationState(state);
                             }));
    connect(&queue, &ConversionQueue::groupsChanged, this, &MainWindowContentView::queueChanged);
    connect(&queue.batchProcessor(), &BatchProcessor::pendingFilesAdded, this, &MainWindowContentView::queueChanged);
    connect(&queue.batchProcessor(), &BatchProcessor::pendingFilesTaken, this, &MainWindowContentView::queueChanged);
    contentViews().append(this);
    showState();
}

MainWindowContentView::~MainWindowContentView()
{
    // The entry still equals this here, since Qt clears QPointers later, in the base destructors.
    // The second pass drops entries already cleared.
    contentViews().removeAll(this);
    contentViews().removeAll(nullptr);
}

// Asks the queue afresh, because queueChanged() leaves an editor or the introduction in place when
// the queue fills or empties behind it.
void MainWindowContentView::showQueue()
{
    setPresentationState(queueListIsEmpty() ? PresentationState::noContent() : PresentationState::content());
}

void MainWindowContentView::showQueueEverywhere()
{
    // Walks a copy: showQueue() can emit signals, and a receiver that opens or closes a view would
    // change the list under the loop. A view deleted on the way reads as null and is passed over.
    for (const QPointer<MainWindowContentView>& view : QList(contentViews())) {
        if (view)
            view->showQueue();
    }
}

bool MainWindowContentView::showsQueue() const
{
    return m_state.kind() == PresentationState::Kind::noContent || m_state.kind() == PresentationState::Kind::content;
}

// The introduction goes before the queue, until it has been shown or with the argument, provided
// that a page for it exists. Without that page, a first run with an empty queue starts at
// noContent.
PresentationState MainWindowContentView::initialPresentationState(bool didShowIntro, const QSet<QString>& arguments,
                                                                  bool queueIsEmpty)
{
    if ((!didShowIntro || arguments.contains(QStringLiteral("--debug-intro")))
        && PresentationPages::exists(PresentationState::Kind::intro))
        return PresentationState::intro();
    return queueIsEmpty ? PresentationState::noContent() : PresentationState::content();
}

QSize MainWindowContentView::minimumSizeFor(const PresentationState& state)
{
    switch (state.kind()) {
    case PresentationState::Kind::intro:
    case PresentationState::Kind::crop:
    case PresentationState::Kind::trim:
        // The introduction and the editors scroll in a window smaller than
        // they are: they never make the window larger.
        break;
    case PresentationState::Kind::customDrop:
        return {400, 400};
    case PresentationState::Kind::noContent:
    case PresentationState::Kind::content:
        break;
    }
    return {400, 280};
}

// QSize() is -1 × -1 and states no preference: MainWindow::initialFrame() takes the larger of each
// side, so its 760 × 520 stays as it is, while the introduction makes it 960 × 600, before the
// screen limits it.
QSize MainWindowContentView::preferredSizeFor(const PresentationState& state)
{
    return state.kind() == PresentationState::Kind::intro ? QSize(960, 600) : QSize();
}

void MainWindowContentView::setPresentationState(const PresentationState& state)
{
    if (state == m_state)
        return;
    if (!PresentationPages::exists(state.kind())) {
        HVLog([&] { return QStringLiteral("No page shows %1; staying where we are.").arg(QLatin1String(pageName(state.kind()))); });
        return;
    }
    // Set before anything is shown or emitted, so that receivers read the new state. The drag
    // signal goes out before the page changes, presentationStateChanged after it.
    m_state = state;
    const bool allowDrag = !state.isEditor();
    if (allowDrag != m_shouldAllowWindowDrag) {
        m_shouldAllowWindowDrag = allowDrag;
        Q_EMIT shouldAllowWindowDragChanged(allowDrag);
    }
    showState();
    Q_EMIT presentationStateChanged();
}

void MainWindowContentView::queueChanged()
{
    const bool empty = queueListIsEmpty();
    // A group added to a list that has some changes nothing here; the first one in and the last
    // one out do.
    if (empty == m_queueWasEmpty)
        return;
    // Recorded even while an editor or the introduction stays, so that the next change is measured
    // against the queue as it is now.
    m_queueWasEmpty = empty;
    const PresentationState::Kind kind = m_state.kind();
    if (kind != PresentationState::Kind::noContent && kind != PresentationState::Kind::content)
        return;
    setPresentationState(empty ? PresentationState::noContent() : PresentationState::content());
}

// The result is never null; showState() relies on that when it puts the page in the stack.
QWidget* MainWindowContentView::makePage(const PresentationState& state)
{
    QWidget* page = PresentationPages::make(state, m_stack);
    if (!page) {
        // A maker that made nothing: an empty page, which Escape and the
        // back button leave.
        page = new QWidget(m_stack);
        page->setObjectName(QString::fromLatin1(pageName(state.kind())));
    }
    return page;
}

void MainWindowContentView::showState()
{
    setMinimumSize(minimumSizeFor(m_state));
    // An editor or the custom-drop overlay goes when the state moves on; it
    // may be the very view whose button moved it, so it goes on the next
    // turn.
    if (m_overlayPage) {
        // removeWidget() takes the page out of the stack's layout but leaves it a child of the
        // stack, so it is hidden as well until the deletion comes.
        m_stack->removeWidget(m_overlayPage);
        m_overlayPage->hide();
        m_overlayPage->deleteLater();
        m_overlayPage = nullptr;
    }
    switch (m_state.kind()) {
    case PresentationState::Kind::intro:
        // The introduction is made on first need and kept, like the two queue views, while the
        // pages further down are made anew from the state each time it is shown.
        if (!m_introPage) {
            m_introPage = makePage(PresentationState::intro());
            m_stack->addWidget(m_introPage);
        }
        m_stack->setCurrentWidget(m_introPage);
        break;
    case PresentationState::Kind::noContent:
        m_stack->setCurrentWidget(m_noContentView);
        break;
    case PresentationState::Kind::content:
        m_stack->setCurrentWidget(m_queueView);
        break;
    case PresentationState::Kind::crop:
    case PresentationState::Kind::trim:
    case PresentationState::Kind::customDrop:
        m_overlayPage = makePage(m_state);
        m_stack->addWidget(m_overlayPage);
        m_stack->setCurrentWidget(m_overlayPage);
        break;
    }
    updateOverlays();
}

void MainWindowContentView::updateOverlays()
{
    const PresentationState::Kind kind = m_state.kind();
    m_statusBar->setVisible(kind == PresentationState::Kind::noContent || kind == PresentationState::Kind::content);
    m_customDropTarget->setVisible(kind != PresentationState::Kind::intro
                                   && PresentationPages::exists(PresentationState::Kind::customDrop)
                                   && (m_isTargetOfDrop || m_isTargetOfCustomDrop));
    m_backButton->setVisible(!showsQueue());
    m_leaving->setEnabled(!showsQueue());
    placeOverlays();
}

// Asks isHidden() about the bar, not isVisible(): the latter is false until the window is shown,
// and the constructor already comes through here.
void MainWindowContentView::placeOverlays()
{
    const QRect area = rect();
    // Twelve pixels stay free at the left, right and bottom: a view 800 wide gives a bar of 776.
    // qMax keeps the width at 0 in a view narrower than 24.
    m_statusBar->setGeometry(12, area.height() - 12 - StatusBar::barHeight, qMax(0, area.width() - 24),
                             StatusBar::barHeight);
    // The queue's list ends above the bar: a bar laid over it would make
    // every scroll paint the whole list.
    m_queueView->setBottomOverlayHeight(m_statusBar->isHidden() ? 0 : 12 + StatusBar::barHeight);
    const QSize target = m_customDropTarget->sizeHint().boundedTo(area.size());
    m_customDropTarget->setGeometry((area.width() - target.width()) / 2,
                                    area.height() - CustomDropTarget::bottomDistance - target.height(), target.width(),
                                    target.height());
    const QSize back = m_backButton->sizeHint();
    m_backButton->setGeometry(12, 8, back.width(), back.height());
    // The last one raised lies on top: the back button over the drop target, that over the bar,
    // and all three over the pages and m_providersOverlay.
    m_statusBar->raise();
    m_customDropTarget->raise();
    m_backButton->raise();
}

void MainWindowContentView::paste()
{
    // The clipboard holds its data at once: nothing to wait for.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QList<QUrl> urls = data ? HV::droppedFileURLs(*data) : QList<QUrl>();
    HVLog([&] { return QStringLiteral("Pasted %1 files.").arg(urls.size()); });
    FileProcessor::shared().processURLs(urls);
}

void MainWindowContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void MainWindowContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

// Presses on a child widget arrive here if the child leaves them unhandled. One that m_drag does
// not take goes to QWidget, which passes it on to the parent.
void MainWindowContentView::mousePressEvent(QMouseEvent* event)
{
    // The background drags the window, but not in the editors.
    if (m_shouldAllowWindowDrag && m_drag.press(*event)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MainWindowContentView::mouseMoveEvent(QMouseEvent* event)
{
    // While dragging is off, m_drag is not asked, so a change to an editor in the middle of a drag
    // stops the window from following.
    if (!m_shouldAllowWindowDrag || !m_drag.move(this, *event))
        QWidget::mouseMoveEvent(event);
}

CustomDropTarget::CustomDropTarget(QWidget* parent)
    : QWidget(parent), m_text(Localized(QStringLiteral("Drop here to customize"), HVBundle::main()))
{
    setObjectName(QStringLiteral("CustomDropTarget"));
    setAccessibleName(m_text);
    QFont title = font();
    title.setBold(true);
    // The font is set on the widget itself because sizeHint() measures and paintEvent() draws with
    // it; 10 points become 16.
    title.setPointSizeF(title.pointSizeF() * 1.6);
    setFont(title);
}

void CustomDropTarget::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
}

QSize CustomDropTarget::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Leaves 24 pixels at each end and 16 above and below: text of 200 × 20 asks for 248 × 52.
    return {metrics.horizontalAdvance(m_text) + 2 * 24, metrics.height() + 2 * 16};
}

void CustomDropTarget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that the outline, one pixel wide, lies wholly inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    QColor glass = palette().color(QPalette::Window);
    glass.setAlphaF(0.92);
    painter.fillPath(capsule, glass);
    if (m_hovered) {
        QColor tint = HV::Appearance::accentColor(palette());
        tint.setAlphaF(0.4);
        painter.fillPath(capsule, tint);
    }
    QColor outline = palette().color(QPalette::Mid);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(capsule);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
