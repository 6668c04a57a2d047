/*
 * Draws a round question mark button whose click does one of three things, depending on which
 * optional members were filled in when it was made. The public constructor and both factories go
 * through the private constructor, which fixes the size and connects the click to pressed(). That
 * method tests the members in a set order: book and article first, then help text, then action.
 */
#include "HVCoreUI/HelpBook/HelpButton.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/HelpBook/HelpBookWindow.h"

#include "HVCore/Localization/Localized.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Has to agree with the 20 × 20 that sizeHint() returns in the header.
constexpr int diameter = 20;
constexpr int popoverTextWidth = 300;
constexpr int popoverMargin = 12;

} // namespace

HelpButton::HelpButton(QWidget* parent) : QAbstractButton(parent)
{
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(Localized(QStringLiteral("Help"), HV::Bundle::coreUI()));
    setText(QStringLiteral("?"));
    connect(this, &QAbstractButton::clicked, this, &HelpButton::pressed);
}

HelpButton::HelpButton(const QString& anchor, HelpBook book, QWidget* parent) : HelpButton(parent)
{
    m_anchor = anchor;
    m_book = std::move(book);
}

HelpButton* HelpButton::withHelpText(const QString& helpText, QWidget* parent)
{
    auto* button = new HelpButton(parent);
    button->m_helpText = helpText;
    return button;
}

HelpButton* HelpButton::withAction(std::function<void()> action, QWidget* parent)
{
    auto* button = new HelpButton(parent);
    button->m_action = std::move(action);
    return button;
}

void HelpButton::pressed()
{
    if (m_anchor && m_book) {
        HelpBookWindow::open(HelpBookAnchor(*m_book, m_anchor));
        return;
    }
    if (!m_helpText) {
        // Calling an empty std::function throws, so a button without an action does nothing.
        if (m_action)
            m_action();
        return;
    }
    if (m_popover) {
        m_popover->show();
        return;
    }
    // A popup parented to the button, so that it sees what the button sees;
    // it is deleted once closed.
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("helpTextPopover"));
    // The deletion also clears m_popover, a QPointer, so a later click builds a new popover.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(popoverMargin, popoverMargin, popoverMargin, popoverMargin);
    auto* text = new QLabel(*m_helpText, popover);
    text->setObjectName(QStringLiteral("helpText"));
    // Plain text keeps characters such as "<" from being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    HV::TextStyles::apply(text, HV::TextStyles::Style::subheadline);
    text->setFixedWidth(popoverTextWidth);
    // Measured after the text style is applied, because the wrapped height depends on the font.
    // heightForWidth() can return -1, which becomes 0 here.
    text->setFixedHeight(std::max(text->heightForWidth(popoverTextWidth), 0));
    layout->addWidget(text);
    // The position below uses the popover's width, so it must have its final size first.
    popover->adjustSize();
    // Centred under the button with a gap of 4. For a popover 324 wide the left edge is at 10 -
    // 162 = -152 from the button's, and the top at 24.
    QPoint below = mapToGlobal(QPoint(width() / 2 - popover->width() / 2, height() + 4));
    if (const QScreen* shownOn = screen()) {
        const QRect available = shownOn->availableGeometry();
        // On a screen from 0 to 1919, a popover 324 wide starts at 1595 at most. The inner maximum
        // keeps the upper bound from falling below the lower one, which std::clamp requires; a
        // popover wider than the screen starts at its left edge.
        below.setX(std::clamp(below.x(), available.left(), std::max(available.left(), available.right() - popover->width())));
    }
    popover->move(below);
    m_popover = popover;
    popover->show();
}

void HelpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 leaves a rim for the shadow, which is drawn back out to the widget's edge.
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor shadow = palette().color(QPalette::Mid);
    shadow.setAlphaF(0.3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(circle.adjusted(-1, -1, 1, 1));
    painter.setBrush(isDown() ? palette().color(QPalette::Midlight) : palette().color(QPalette::Button));
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
    // Half of the 0.5 wide pen lies outside the path, so an inset of 0.25 keeps the outline within
    // the circle.
    painter.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
    QFont font = QGuiApplication::font();
    // A size in pixels keeps the sign in proportion to the fixed circle whatever the application
    // font's size.
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
}
