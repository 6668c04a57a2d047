/*
 * Centres one widget by surrounding it with four stretching spacers, two beside it in a row and
 * two above and below that row in a column.
 */
#include "HVCoreUI/Layout/CenteredView.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

int defaultSpacing(const QWidget* widget)
{
    const int spacing = widget->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, widget);
    // A style may answer with a negative value when it has no single spacing; 6 stands in then.
    return spacing >= 0 ? spacing : 6;
}

QSpacerItem* flexibleRoom(int minLength, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal
               ? new QSpacerItem(minLength, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum)
               : new QSpacerItem(0, minLength, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
}

} // namespace

CenteredView::CenteredView(std::optional<int> minLength, QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content), m_minLength(minLength.value_or(defaultSpacing(this)))
{
    auto* column = new QVBoxLayout(this);
    // With margins and spacing at zero, the spacers alone decide the room.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addSpacerItem(flexibleRoom(m_minLength, Qt::Horizontal));
    row->addWidget(m_content, 0, Qt::AlignCenter);
    row->addSpacerItem(flexibleRoom(m_minLength, Qt::Horizontal));
    column->addSpacerItem(flexibleRoom(m_minLength, Qt::Vertical));
    // Adding the row to the installed column is what makes the content a child of this widget.
    column->addLayout(row);
    column->addSpacerItem(flexibleRoom(m_minLength, Qt::Vertical));
}
