/*
 * Stacks a message, an optional subtitle and an optional widget in one column while the view is
 * constructed. Both texts go through the same helper, which wraps them in a row that centres them.
 */
#include "Talvo_4/Shared/NoSettingsView.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Layout/ViewModifiers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int subtitleGap = 16;
constexpr int contentGap = 32;

// A centred, wrapping text: a row of its own, so that the column gives it
// the height its width needs.
QLabel* centredLabel(const QString& text, QVBoxLayout* column, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The label alone has a stretch factor, so it takes the whole width up to its maximum, and the
    // two side stretches share what is left. In a row 800 wide, a subtitle capped at 480 gets 160
    // on either side.
    row->addStretch(0);
    row->addWidget(label, 1);
    row->addStretch(0);
    column->addLayout(row);
    return label;
}

} // namespace

NoSettingsView::NoSettingsView(const QString& text, const QString& subtitle, QWidget* additionalContent,
                               QWidget* parent)
    : QWidget(parent), m_additionalContent(additionalContent)
{
    auto* column = new QVBoxLayout(this);
    // This stretch and the equal one at the end share the spare height, which keeps the block in
    // the vertical middle.
    column->addStretch(1);
    m_text = centredLabel(text, column, this);
    QFont large = HV::TextStyles::font(HV::TextStyles::Style::title);
    large.setBold(true);
    m_text->setFont(large);
    if (!subtitle.isEmpty()) {
        column->addItem(HV::fixedHeightSpacer(subtitleGap));
        m_subtitle = centredLabel(subtitle, column, this);
        m_subtitle->setMaximumWidth(subtitleMaximumWidth);
    }
    if (m_additionalContent) {
        column->addItem(HV::fixedHeightSpacer(contentGap));
        m_additionalContent->setParent(this);
        column->addWidget(m_additionalContent, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
