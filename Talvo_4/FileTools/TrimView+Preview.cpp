/*
 * Paints the picture by hand and leaves the spinner and the time label to child widgets laid over
 * it. setState() takes in a new state, shows or hides the spinner and asks for a repaint;
 * paintEvent() then decides from m_state what to draw. imageRect() holds the geometry, and its
 * empty result sends paintEvent() on to the warning symbol or to drawing nothing.
 */
#include "Talvo_4/FileTools/TrimView+Preview.h"

#include "Talvo_4/Shared/FixedImageWidthComponents.h"

#include "HVCoreUI/Controls/CenteredProgressView.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QLabel>
#include <QPainter>

namespace {

// Black lightened by a tenth.
const QColor imageGround(26, 26, 26);

} // namespace

TrimViewPreviewArea::TrimViewPreviewArea(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(200, 160);
    m_spinner = new CenteredProgressView(CircularProgressView::ControlSize::regular, nullptr, this);
    m_timeLabel = new FixedImageLabel(QString(), QStringLiteral("arrowtriangle.right.and.line.vertical.and.arrowtriangle.left"), this);
    QFont digits = m_timeLabel->font();
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily(QStringLiteral("monospace"));
    digits.setPointSizeF(digits.pointSizeF() * 0.92);
    m_timeLabel->titleLabel()->setFont(digits);
    QPalette secondary = m_timeLabel->palette();
    secondary.setColor(QPalette::WindowText, QColor(160, 160, 160));
    m_timeLabel->setPalette(secondary);
    m_timeLabel->titleLabel()->setPalette(secondary);
    // Comes last because setState() reaches both children, the label through place().
    setState(ImageDisplayState::loading());
}

void TrimViewPreviewArea::setState(ImageDisplayState state)
{
    m_state = std::move(state);
    m_spinner->setVisible(m_state.kind() == ImageDisplayState::Kind::loading);
    place();
    update();
}

void TrimViewPreviewArea::setTimeText(const QString& text)
{
    m_timeLabel->titleLabel()->setText(text);
    m_timeLabel->adjustSize();
    place();
}

QRect TrimViewPreviewArea::imageRect() const
{
    if (m_state.kind() == ImageDisplayState::Kind::error || !m_state.image())
        return {};
    const QSize own = m_state.image()->deviceIndependentSize().toSize();
    if (own.isEmpty())
        return {};
    const QRect room = rect().adjusted(imageMargin, imageMargin, -imageMargin, -imageMargin);
    // The smaller of the picture's own size and its fit in the room: in a room of 304 × 204, 608 ×
    // 304 becomes 304 × 152, while 100 × 50 stays. The floor of 1 × 1 keeps the target positive
    // when the margins use up the area.
    const QSize fitted = own.boundedTo(own.scaled(room.size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio));
    // QRect::center() rounds down: in an area 400 wide the room spans 48 to 351 with its centre at
    // 199, so a picture 200 wide starts at 199 - 100 + 1 = 100.
    return {room.center().x() - fitted.width() / 2 + 1, room.center().y() - fitted.height() / 2 + 1, fitted.width(),
            fitted.height()};
}

void TrimViewPreviewArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect image = imageRect();
    if (!image.isEmpty()) {
        painter.fillRect(rect(), imageGround);
        const bool dimmed = m_state.kind() == ImageDisplayState::Kind::loading;
        if (dimmed)
            painter.setOpacity(0.5);
        painter.drawImage(image, *m_state.image());
        // Full opacity again, or the veil below, about 30% black, would come out at half strength.
        painter.setOpacity(1);
        if (dimmed)
            painter.fillRect(rect(), QColor(0, 0, 0, 77));
        return;
    }
    // A failure, or a picture with a side of zero.
    const bool warns = m_state.kind() == ImageDisplayState::Kind::error || m_state.image().has_value();
    if (!warns)
        return;
    const QImage symbol = HV::symbolImage(QStringLiteral("photo.trianglebadge.exclamationmark"),
                                          palette().color(QPalette::WindowText), warningSide, devicePixelRatioF());
    painter.drawImage(QRect((width() - warningSide) / 2, (height() - warningSide) / 2, warningSide, warningSide),
                      symbol);
}

void TrimViewPreviewArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void TrimViewPreviewArea::place()
{
    m_spinner->setGeometry(rect());
    const QSize label = m_timeLabel->sizeHint();
    m_timeLabel->setGeometry((width() - label.width()) / 2, height() - 8 - label.height(), label.width(),
                             label.height());
    // The spinner fills the whole area, so the label is put back on top of it.
    m_timeLabel->raise();
}
