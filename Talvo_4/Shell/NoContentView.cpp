/*
 * Draws the page of an empty queue: a round button that swells and shrinks back when the page is
 * shown, with an invitation below it. The show event starts an animation group that drives the
 * button's scale property; painting and hit testing both read that scale, so the clickable circle
 * follows the drawn one. The button widget keeps a fixed size, so the animation does not move the
 * layout.
 */
#include "Talvo_4/Shell/NoContentView.h"

#include "HVCoreUI/Environment/Animation.h"
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPainter>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

namespace {

// A critically damped spring of 0.3 s, as an ease-out curve.
QPropertyAnimation* spring(QObject* target, qreal to)
{
    // No start value is set, so the animation begins from the scale at the moment it starts. That
    // lets two springs be chained, the second taking over where the first ended.
    auto* animation = new QPropertyAnimation(target, "scale");
    animation->setDuration(HV::Animation::areEnabled() ? 300 : 0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(to);
    return animation;
}

} // namespace

NoContentAddButton::NoContentAddButton(QWidget* parent) : OpenFilesButton(nullptr, parent)
{
    setObjectName(QStringLiteral("NoContentAddButton"));
    setAccessibleName(Localized(QStringLiteral("Open..."), HVBundle::main()));
    // Room for the popped circle.
    const int side = int(circleDiameter * poppedScale);
    setFixedSize(side, side);
    setIcon(QIcon());
}

void NoContentAddButton::setScale(qreal scale)
{
    m_scale = scale;
    update();
}

double NoContentAddButton::tintOpacity(bool dark, bool pressed)
{
    if (dark)
        return pressed ? 0.6 : 0.3;
    return pressed ? 0.9 : 0.6;
}

void NoContentAddButton::pop()
{
    if (m_pop)
        m_pop->stop();
    else
        m_pop = new QSequentialAnimationGroup(this);
    // clear() deletes the steps of the previous pop, so a repeated call reuses the group without
    // piling up animations.
    m_pop->clear();
    m_pop->addPause(HV::Animation::areEnabled() ? 500 : 0);
    m_pop->addAnimation(spring(this, poppedScale));
    m_pop->addAnimation(spring(this, 1.0));
    // Resets a scale left over from an interrupted pop before the first spring reads it as its
    // start.
    setScale(1.0);
    m_pop->start();
}

void NoContentAddButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isDown();
    const bool dark = HV::Appearance::isDark(palette());
    const qreal diameter = circleDiameter * m_scale;
    const QRectF circle(QPointF(width() / 2.0 - diameter / 2, height() / 2.0 - diameter / 2), QSizeF(diameter, diameter));
    // The glass: the window's colour under the accent's tint.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawEllipse(circle);
    QColor tint = HV::Appearance::accentColor(palette());
    tint.setAlphaF(tintOpacity(dark, pressed));
    painter.setBrush(tint);
    painter.drawEllipse(circle);
    QColor ink = Qt::white;
    ink.setAlphaF(pressed ? 0.75 : 1.0);
    const int plus = qRound(64 * m_scale);
    const QImage symbol = HV::symbolImage(QStringLiteral("plus"), ink, plus, devicePixelRatioF());
    const QRectF target(circle.center() - QPointF(plus / 2.0, plus / 2.0), QSizeF(plus, plus));
    painter.drawImage(target, symbol);
}

bool NoContentAddButton::hitButton(const QPoint& position) const
{
    // Only the circle takes clicks: at rest its radius is 48, so the point (20, 72), 52 pixels
    // from the centre (72, 72), misses although it lies inside the widget.
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QPointF offset = QPointF(position) - centre;
    const qreal radius = circleDiameter * m_scale / 2;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

NoContentView::NoContentView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NoContentView"));
    auto* layout = new QVBoxLayout(this);
    // The resting circle already has a clear margin of (144 - 96) / 2 = 24 pixels inside its
    // widget, so a layout spacing of 24 - 96 / 4 = 0 leaves a visible gap of 24.
    layout->setSpacing(24 - (NoContentAddButton::circleDiameter / 4));
    layout->addStretch(1);
    m_addButton = new NoContentAddButton(this);
    layout->addWidget(m_addButton, 0, Qt::AlignHCenter);
    m_invitation = new QLabel(Localized(QStringLiteral("Add some files to start..."), HVBundle::main()), this);
    QFont headline = m_invitation->font();
    headline.setBold(true);
    headline.setPointSizeF(headline.pointSizeF() * 1.1);
    m_invitation->setFont(headline);
    m_invitation->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_invitation, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void NoContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_addButton->pop();
}
