/*
 * Paints one drop zone as a rounded tile and takes the files dropped on it. Drag events set the
 * inside flag, which drives the hover animation and the choice of texts; a drop becomes an intake
 * request that a coroutine awaits. The count of items still being read is shared by all drops
 * running on the card, and refresh() derives the visibility of spinner and labels from it.
 * Whatever changes the zone, the flag, the count or the size must therefore end in refresh().
 */
#include "Talvo_4/FileIntake/DropZoneCardView.h"

#include "Talvo_4/FileIntake/DropCompatibility.h"

#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Controls/CenteredProgressView.h"
#include "HVCoreUI/Environment/Animation.h"
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Images/Color+Adjustment.h"

#include "HVCore/Application/HVAnalytics.h"

#include <QDragEnterEvent>
#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <utility>

namespace {

QPainterPath roundedPath(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, DropZoneCardView::cornerRadius, DropZoneCardView::cornerRadius);
    return path;
}

// Replaces the alpha of its own copy; the caller's colour stays as it is.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

// The items of one drop still being read, and what went wrong with them.
DropZoneCardView::DropZoneCardView(DropZonesRegistry::DropZone zone, QWidget* parent)
    : QWidget(parent), m_zone(std::move(zone))
{
    setObjectName(QStringLiteral("DropZoneCardView"));
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.33f));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding + 16, padding, padding + 16, padding);
    layout->setSpacing(2);
    layout->addStretch(1);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("DropZoneName"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextFormat(Qt::PlainText);
    HV::TextStyles::apply(m_name, HV::TextStyles::Style::title2);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    layout->addWidget(m_name);
    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("DropZoneDescription"));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setTextFormat(Qt::PlainText);
    HV::TextStyles::apply(m_description, HV::TextStyles::Style::subheadline);
    m_description->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_description);
    m_spinner = new CenteredProgressView(CircularProgressView::ControlSize::extraLarge, static_cast<QWidget*>(nullptr), this);
    layout->addWidget(m_spinner, 1);
    layout->addStretch(1);

    // The animation finds its target by the property name, so the string must match the Q_PROPERTY
    // in the header.
    m_hoverAnimation = new QPropertyAnimation(this, "hoverProgress", this);
    // A spring that settles in about half a second with a little overshoot.
    m_hoverAnimation->setDuration(500);
    // OutBack runs past its end value, so hoverProgress can briefly go above 1 on entering and
    // below 0 on leaving; paintEvent() copes with both.
    m_hoverAnimation->setEasingCurve(QEasingCurve::OutBack);

    m_alert = HV::errorAlert(this, &m_errorManager);
    // refresh() uses the labels, the spinner and the layout without null checks, so it comes after
    // all of them are made.
    refresh();
}

DropZoneCardView::~DropZoneCardView() = default;

void DropZoneCardView::setDropZone(DropZonesRegistry::DropZone zone)
{
    m_zone = std::move(zone);
    refresh();
    update();
}

QColor DropZoneCardView::zoneColor() const
{
    if (const std::optional<DropZonesRegistry::ResolvedColor>& color = m_zone.color)
        return QColor::fromRgbF(color->red, color->green, color->blue, 1.0f);
    return HV::Appearance::accentColor(palette());
}

void DropZoneCardView::setHoverProgress(qreal progress)
{
    m_hoverProgress = progress;
    update();
}

void DropZoneCardView::setDropInside(bool inside)
{
    // A repeated value must not restart a running animation.
    if (inside == m_isDropInside)
        return;
    m_isDropInside = inside;
    m_hoverAnimation->stop();
    if (HV::Animation::areEnabled()) {
        // Starting from the current progress keeps a reversal smooth: a drag that leaves at 0.4
        // fades from 0.4 to 0 instead of jumping to 1 first.
        m_hoverAnimation->setStartValue(m_hoverProgress);
        m_hoverAnimation->setEndValue(inside ? 1.0 : 0.0);
        m_hoverAnimation->start();
    } else {
        setHoverProgress(inside ? 1.0 : 0.0);
    }
    refresh();
}

void DropZoneCardView::refresh()
{
    const bool busy = m_processingCount > 0;
    m_spinner->setVisible(busy);
    m_name->setVisible(!busy);
    m_description->setVisible(!busy && m_isDropInside);
    // Hovered, both texts keep to one line; otherwise the name may wrap.
    m_name->setWordWrap(!m_isDropInside);
    // The width left for text is the card's less the layout margins of 24 on each side, so a card
    // 160 wide leaves 112. The lower bound of 0 covers cards narrower than the margins.
    const int width = qMax(0, contentsRect().width() - layout()->contentsMargins().left() - layout()->contentsMargins().right());
    m_name->setText(m_isDropInside ? m_name->fontMetrics().elidedText(m_zone.name, Qt::ElideRight, width) : m_zone.name);
    const QString description = m_zone.localizedDescription();
    m_description->setText(m_description->fontMetrics().elidedText(description, Qt::ElideRight, width));
    // The tooltip and the accessible description carry the full text, since the label may show it
    // elided.
    m_description->setToolTip(description);
    setAccessibleName(m_zone.name);
    setAccessibleDescription(description);
}

void DropZoneCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The elided texts were cut for the old width and have to be cut again.
    refresh();
}

void DropZoneCardView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A zone without a colour of its own is painted in the accent colour, which is looked up from
    // the palette.
    if (event->type() == QEvent::PaletteChange)
        update();
}

void DropZoneCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    const QColor color = zoneColor();
    QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
    gradient.setColorAt(0, withOpacity(color, 0.7));
    gradient.setColorAt(1, withOpacity(HV::Color::darker(color, 0.1), 0.7));
    // Half a pixel of inset centres the 1 pixel outline on whole pixels and keeps it sharp; the
    // light line below sits one pixel further in.
    const QPainterPath path = roundedPath(tile.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(path, gradient);
    painter.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.1f), 1));
    painter.strokePath(roundedPath(tile.adjusted(1.5, 1.5, -1.5, -1.5)), QPen(QColor::fromRgbF(1, 1, 1, 0.6f), 1));
    // The tint follows the animation: progress 0.5 gives an opacity of 0.1, and an overshoot to
    // 1.1 gives 0.22. Values below 0 from the spring back draw nothing.
    if (m_hoverProgress > 0)
        painter.fillPath(path, withOpacity(color, qBound(0.0, 0.2 * m_hoverProgress, 1.0)));
}

void DropZoneCardView::dragEnterEvent(QDragEnterEvent* event)
{
    // The order matters: acceptAsCopy() accepts the event, so it is asked only once the data is
    // known to hold a local file.
    if (!HV::carriesFileURLs(event->mimeData()) || !HV::acceptAsCopy(event)) {
        event->ignore();
        return;
    }
    setDropInside(true);
}

void DropZoneCardView::dragMoveEvent(QDragMoveEvent* event)
{
    // Each move is answered anew with the copy or link action, as the enter event was; the hover
    // state is already set by then.
    if (!HV::carriesFileURLs(event->mimeData()) || !HV::acceptAsCopy(event))
        event->ignore();
}

void DropZoneCardView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    setDropInside(false);
}

void DropZoneCardView::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the hover state ends here, whether or not the
    // drop is accepted.
    setDropInside(false);
    if (!HV::acceptAsCopy(event))
        return;
    // The URLs are taken out while the event is being handled, because its MIME data is not to be
    // used after the handler returns.
    drop(event->mimeData()->urls());
}

void DropZoneCardView::drop(const QList<QUrl>& urls)
{
    // Reported before the check for an empty list, so a drop without URLs counts as well.
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".usage.drop.zone.drop"));
    if (urls.isEmpty())
        return;
    IntakeRequest request;
    for (const QUrl& url : urls)
        request.urls.append(HV::convertedViaBookmark(url));
    request.target = IntakeTarget::toDropZone(m_zone);
    request.addingMode = ConversionGroup::FileAddingMode::integration;
    // The coroutine starts running at this call and goes on by itself after the task object is
    // gone; nothing here waits for it.
    QCoro::Task<> task = take(this, std::move(request));
    Q_UNUSED(task);
}

// Static and given a QPointer because the card can be deleted while the intake is awaited; after
// the wait the card is checked before it is touched.
QCoro::Task<> DropZoneCardView::take(QPointer<DropZoneCardView> card, IntakeRequest request)
{
    // The spinner shows while items are read; a zone without targets reads
    // none and answers at once.
    const int count = int(request.urls.size());
    card->m_processingCount += count;
    card->refresh();
    // Counts the items of this drop alone, while the card's count mixes all drops. It is shared so
    // that the callback and the code after the wait see the same number.
    auto finished = std::make_shared<int>(0);
    request.itemFinished = [card, finished] {
        ++*finished;
        if (card)
            card->itemFinished();
    };
    auto taking = Intake::take(std::move(request));
    const IntakeReport report = co_await taking;
    if (!card)
        co_return;
    // Takes off the items that were not reported one by one. With 5 files and 3 reports, the
    // callbacks removed 3 and this removes 2; with no reports it removes all 5. Items of another
    // drop still being read stay counted, so the spinner stays for them.
    card->m_processingCount = qMax(0, card->m_processingCount - (count - *finished));
    card->refresh();
    const QList<std::exception_ptr> errors = report.errors();
    // One error is registered by itself, several as a group, and a drop without errors registers
    // nothing.
    if (errors.size() == 1)
        card->m_errorManager.registerError(errors.first());
    else if (!errors.isEmpty())
        card->m_errorManager.registerErrors(errors);
}

void DropZoneCardView::itemFinished()
{
    m_processingCount = qMax(0, m_processingCount - 1);
    refresh();
}
