/*
 * Builds the list from which a user picks a support section, and turns a click or the Space key on
 * a row into a call. A section's row keeps only its identifier, which it hands to the select
 * callback given to the constructor. Rows are made once, in the constructor, so sections
 * configured later do not show up in an existing list. The help row selects nothing and opens the
 * help book instead.
 */
#include "HVCoreUI/Support/SupportView+SectionSelection.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/HelpBook/HelpBookWindow.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Support/SupportSection.h"

#include "HVCore/Localization/Localized.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

} // namespace

SupportView::SupportSectionsView::Cell::Cell(const QIcon& icon, QString title, QString description,
                                             std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_action(std::move(action))
{
    // The fixed height leaves 56 for the texts: 72 less 12 above and 4 below. A long description
    // wraps but does not make the row grow.
    setFixedHeight(72);
    setFocusPolicy(Qt::TabFocus);
    // The title parameter has been moved from by now, so only m_title may be read here.
    setAccessibleName(m_title);
    setAccessibleDescription(description);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4 + 20, 4 + 8, 4 + 20, 4);
    row->setSpacing(8);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(QSize(40, 40), devicePixelRatioF()));
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(m_title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    auto* descriptionLabel = new QLabel(description, this);
    descriptionLabel->setTextFormat(Qt::PlainText);
    descriptionLabel->setWordWrap(true);
    HV::TextStyles::apply(descriptionLabel, HV::TextStyles::Style::subheadline);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    texts->addStretch();
    row->addLayout(texts, 1);
}

void SupportView::SupportSectionsView::Cell::enterEvent(QEnterEvent* event)
{
    m_isHighlighted = true;
    update();
    QWidget::enterEvent(event);
}

void SupportView::SupportSectionsView::Cell::leaveEvent(QEvent* event)
{
    m_isHighlighted = false;
    update();
    QWidget::leaveEvent(event);
}

// Acts on release and only inside the row, so a press can be called off by dragging away before
// letting go.
void SupportView::SupportSectionsView::Cell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_action();
}

// Space stands in for a click. Other keys go to the base class, which leaves them unaccepted, so
// Return and Escape can travel up to SupportView.
void SupportView::SupportSectionsView::Cell::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        m_action();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Paints a backdrop only under the pointer or with the focus; the labels are child widgets and
// draw themselves on top. The accent colour fills the row, then white at alpha 25 (0.1 × 255, cut
// to an integer) lightens the part 4 inside it, which leaves a rim of the plain accent colour.
void SupportView::SupportSectionsView::Cell::paintEvent(QPaintEvent*)
{
    if (!m_isHighlighted && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF outer = QRectF(rect());
    painter.setBrush(HV::Appearance::accentColor(palette()));
    painter.drawRoundedRect(outer, 8, 8);
    painter.setBrush(QColor(255, 255, 255, int(0.1 * 255)));
    painter.drawRoundedRect(outer.adjusted(4, 4, -4, -4), 8, 8);
}

SupportView::SupportSectionsView::SupportSectionsView(std::function<void(const QString&)> select, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 16, 12, 0);
    column->setSpacing(4);
    // Captures by reference, so it must not outlive this constructor. The actions do outlive it
    // and therefore capture select and identifier by value.
    const auto addCell = [&](const QIcon& icon, const QString& title, const QString& description,
                             std::function<void()> action) {
        auto* cell = new Cell(icon, title, description, std::move(action), this);
        m_cells << cell;
        column->addWidget(cell);
    };
    GenericSupportSection& generic = GenericSupportSection::shared();
    addCell(generic.icon(), generic.title(), generic.description(),
            [select] { select(GenericSupportSection::identifierText); });
    for (const std::shared_ptr<SupportSection>& section : SupportConfiguration::additionalSupportSections()) {
        if (!section)
            continue;
        const QString identifier = section->identifier();
        addCell(section->icon(), section->title(), section->description(), [select, identifier] { select(identifier); });
    }
    addCell(QIcon(QStringLiteral(":/HVCoreUI/Images/ShowHelp.svg")), localized(QStringLiteral("Open Help")),
            localized(QStringLiteral("Browse the help - %@ comes with a help book that may contain the answer you are "
                                     "looking for."),
                      {QGuiApplication::applicationDisplayName()}),
            &SupportSectionsView::openHelp);
    column->addStretch();
}

void SupportView::SupportSectionsView::openHelp()
{
    if (const HelpBook* book = SupportConfiguration::helpBook())
        HelpBookWindow::open(HelpBookAnchor(*book, std::nullopt));
}

void SupportView::SupportSectionsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A tenth of the text colour darkens a light palette and lightens a dark one, so the
    // appearance need not be checked.
    QColor shade = palette().color(QPalette::WindowText);
    shade.setAlphaF(0.1f);
    painter.fillRect(rect(), shade);
}
