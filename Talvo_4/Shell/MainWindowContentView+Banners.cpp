/*
 * Draws the toolbar's capsule banners and the popover of the file being read, and shows or hides
 * them as the batch processor and the task manager report changes. Both banners wrap their content
 * in a BannerView and follow one pattern: a signal calls refresh(), which works out whether there
 * is something to show and sets the visibility through the toolbar's action, or directly where
 * there is none. Joining a toolbar later changes the parent, and event() then queues another
 * refresh().
 */
#include "Talvo_4/Shell/MainWindowContentView+Banners.h"

#include "Talvo_4/QueueViews/ScheduledStartView.h"
#include "Talvo_4/Shared/DateFormatter+TodayOmission.h"

#include "TalvoKit/Queue/BatchProcessor.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/System/ScheduledTask.h"
#include "HVCore/System/ScheduledTaskManager.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Nine tenths of the size in points, so 10 becomes 9. The font must be sized in points: Qt answers
// -1 for one sized in pixels.
QFont smallFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

// The action that holds the banner in its tool bar, if it is in one: there
// the banner shows and hides, and gets its room, through it; a widget's own
// visibility is not the bar's to keep.
QWidgetAction* toolBarAction(QWidget* banner)
{
    auto* bar = qobject_cast<QToolBar*>(banner->parentWidget());
    if (!bar)
        return nullptr;
    // A banner made with the bar as its parent is not yet among the bar's actions while its
    // constructor runs. The search then ends in null, and refresh() sets the banner's own
    // visibility.
    for (QAction* action : bar->actions()) {
        auto* holder = qobject_cast<QWidgetAction*>(action);
        if (holder && holder->defaultWidget() == banner)
            return holder;
    }
    return nullptr;
}

} // namespace

// Takes the content over as a child, so callers may make it without a parent. The content's fixed
// 16 pixels and the margins of 4 above and below make the banner ask for a height of 24.
BannerView::BannerView(QWidget* content, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    content->setParent(this);
    content->setFixedHeight(16);
    content->setFont(smallFont(content->font()));
    layout->addWidget(content);
}

// The pointer adds 0.1 in either appearance: 0.3 becomes 0.4 on dark, 0.8 becomes 0.9 on light.
double BannerView::tintOpacity(bool dark, bool mouseOver)
{
    if (dark)
        return mouseOver ? 0.4 : 0.3;
    return mouseOver ? 0.9 : 0.8;
}

void BannerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the smoothed edge within the widget: 100 × 24 gives a
    // shape of 99 × 23 with ends of radius 11.5.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    QColor tint = HV::Appearance::accentColor(palette());
    tint.setAlphaF(tintOpacity(HV::Appearance::isDark(palette()), m_mouseOver));
    painter.fillPath(capsule, tint);
}

void BannerView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_mouseOver = true;
    update();
}

void BannerView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_mouseOver = false;
    update();
}

// m_shownURL starts as the file being read at this moment, so that the first refresh() sees no
// change. A popover opened while there is no URL then stays open with an empty row instead of
// closing at once.
LoadingPopover::LoadingPopover(BatchProcessor& batchProcessor, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_batchProcessor(&batchProcessor), m_shownURL(batchProcessor.currentURL())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(280);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(text("Currently processing:"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    m_icon = new QLabel(this);
    m_icon->setFixedSize(16, 16);
    row->addWidget(m_icon);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText);
    row->addWidget(m_name, 1);
    layout->addLayout(row);
    connect(&batchProcessor, &BatchProcessor::currentURLChanged, this, &LoadingPopover::refresh);
    refresh();
}

void LoadingPopover::refresh()
{
    const std::optional<QUrl> url = m_batchProcessor ? m_batchProcessor->currentURL() : std::nullopt;
    // Closes on the step from a file to none, while a step from one file to the next goes on and
    // shows the new name. A processor that is gone counts as no file. After close() the popover is
    // due for deletion, so nothing more is filled in.
    if (url != m_shownURL && !url) {
        close();
        return;
    }
    m_shownURL = url;
    m_icon->setVisible(url.has_value());
    if (url) {
        const QFileInfo info(url->toLocalFile());
        m_icon->setPixmap(QFileIconProvider().icon(info).pixmap(16, 16));
        m_name->setText(url->fileName());
    } else {
        m_name->clear();
    }
}

LoadingBanner::LoadingBanner(BatchProcessor& batchProcessor, QWidget* parent)
    : QWidget(parent), m_batchProcessor(&batchProcessor)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_spinner = HV::circularProgressView(CircularProgressView::ControlSize::small, content);
    row->addWidget(m_spinner);
    m_label = new QLabel(text("Loading..."), content);
    row->addWidget(m_label);
    m_banner = new BannerView(content, this);
    layout->addWidget(m_banner);
    connect(&batchProcessor, &BatchProcessor::currentBatchChanged, this, &LoadingBanner::refresh);
    refresh();
}

void LoadingBanner::showPopover()
{
    // One popover at a time. m_popover is a QPointer and the popover deletes itself on closing, so
    // it returns to null by itself and the next click opens a new one.
    if (m_popover || !m_batchProcessor)
        return;
    auto* popover = new LoadingPopover(*m_batchProcessor, this);
    // The size must be settled before the popover is centred: under a banner 120 pixels wide, one
    // of 280 starts 80 to the left of it.
    popover->adjustSize();
    popover->move(mapToGlobal(QPoint((width() - popover->width()) / 2, height() + 4)));
    m_popover = popover;
    popover->show();
}

void LoadingBanner::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        showPopover();
    QWidget::mouseReleaseEvent(event);
}

void LoadingBanner::refresh()
{
    const bool loading = m_batchProcessor && m_batchProcessor->currentBatch().has_value();
    if (QWidgetAction* holder = toolBarAction(this))
        holder->setVisible(loading);
    // Shown only inside its toolbar, never as a window of its own.
    else if (!loading || parentWidget())
        setVisible(loading);
    if (!loading && m_popover)
        m_popover->close();
}

bool LoadingBanner::event(QEvent* event)
{
    // Added to a tool bar after it was made: its action takes over.
    const bool handled = QWidget::event(event);
    // The change of parent comes while the bar is still taking the banner in. The queued call runs
    // after that, when toolBarAction() can find the action; a direct one could miss it.
    if (event->type() == QEvent::ParentChange)
        QMetaObject::invokeMethod(this, &LoadingBanner::refresh, Qt::QueuedConnection);
    return handled;
}

ScheduledBanner::ScheduledBanner(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new QToolButton;
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setIconSize(QSize(14, 14));
    m_button->setIcon(HV::symbolIcon(QStringLiteral("alarm"), palette().color(QPalette::ButtonText)));
    connect(m_button, &QToolButton::clicked, this, &ScheduledBanner::showSheet);
    m_banner = new BannerView(m_button, this);
    layout->addWidget(m_banner);
    connect(&ScheduledTaskManager::shared(), &ScheduledTaskManager::scheduledTasksChanged, this,
            &ScheduledBanner::refresh);
    refresh();
}

void ScheduledBanner::showSheet()
{
    ScheduledStartView::present(nullptr, this);
}

// Runs whenever the manager's tasks change but looks at the one of the global start. A missing
// task and one without a date both hide the banner; the button then keeps its last text, which the
// next scheduled date replaces.
void ScheduledBanner::refresh()
{
    const std::shared_ptr<ScheduledTask> task =
        ScheduledTaskManager::shared().scheduledTask(QString::fromLatin1(ScheduledStartView::globalTaskIdentifier));
    const bool scheduled = task && task->scheduledDate();
    if (scheduled)
        m_button->setText(Localized(QStringLiteral("Scheduled for %@"),
                                    QVariantList{formattedDateWithTodayOmission(*task->scheduledDate())},
                                    HVBundle::main()));
    if (QWidgetAction* holder = toolBarAction(this)) {
        // The bar keeps the size it last asked for: the new text asks again.
        if (QLayout* own = layout())
            own->invalidate();
        m_banner->updateGeometry();
        updateGeometry();
        holder->setVisible(scheduled);
        return;
    }
    if (!scheduled || parentWidget())
        setVisible(scheduled);
}

bool ScheduledBanner::event(QEvent* event)
{
    // Added to a tool bar after it was made: its action takes over.
    const bool handled = QWidget::event(event);
    // Queued for the same reason as in LoadingBanner::event().
    if (event->type() == QEvent::ParentChange)
        QMetaObject::invokeMethod(this, &ScheduledBanner::refresh, Qt::QueuedConnection);
    return handled;
}
