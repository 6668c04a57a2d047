/*
 * Builds the whole header once, in the constructor: a divider, a material band and a second
 * divider with a shadow, stacked without gaps. Inside the band the tile stands beside a column
 * with the title and the optional subtitle. The file's two helpers make the dividers and the
 * labels, so both of each kind look and wrap alike.
 */
#include "Talvo_4/SettingsPanes/SettingsExplanationHeader.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Layout/VisualEffectView.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int iconSpacing = 16;
constexpr int textSpacing = 8;
// The band's padding beyond the style's on the leading and trailing edges.
constexpr int extraHorizontalPadding = 8;

// A plain frame line is drawn in the widget's foreground role, so the Mid role sets its colour
// from the palette.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// Plain text format shows any markup in the string literally. Leading alignment follows the layout
// direction, so the text starts on the right in right-to-left languages.
QLabel* wrappingLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

} // namespace

SettingsExplanationHeader::SettingsExplanationHeader(const SettingsPaneIconConfiguration& configuration,
                                                     const QString& title, const std::optional<QString>& subtitle,
                                                     QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(divider(this));

    m_band = new VisualEffectView(HV::Material::headerView, HV::BlendingMode::withinWindow,
                                  HV::MaterialState::followsWindowActiveState, this);
    auto* row = new QHBoxLayout(m_band);
    // The margins come from the current style at construction. Where the style gives 11 for both,
    // the band has 11 above and below and 11 + 8 = 19 at the sides.
    const int padding = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    const int horizontal = style()->pixelMetric(QStyle::PM_LayoutLeftMargin) + extraHorizontalPadding;
    row->setContentsMargins(horizontal, padding, horizontal, padding);
    row->setSpacing(iconSpacing);
    m_tile = configuration.createView(m_band);
    // Leaves the tile without a name or description of its own, so the title carries the meaning
    // for assistive tools.
    m_tile->setAccessibleName(QString());
    m_tile->setAccessibleDescription(QString());
    row->addWidget(m_tile, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(textSpacing);
    m_title = wrappingLabel(title, m_band);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    texts->addWidget(m_title);
    // A subtitle that is present but empty still makes a label; only nullopt leaves m_subtitle
    // null.
    if (subtitle) {
        m_subtitle = wrappingLabel(*subtitle, m_band);
        HV::TextStyles::apply(m_subtitle, HV::TextStyles::Style::subheadline);
        texts->addWidget(m_subtitle);
    }
    // Keeps the texts at the top when the tile is taller than they are.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    column->addWidget(m_band);

    auto* lower = divider(this);
    auto* shadow = new QGraphicsDropShadowEffect(lower);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.33f));
    shadow->setBlurRadius(4);
    // With no offset the blur spreads evenly around the line.
    shadow->setOffset(0, 0);
    lower->setGraphicsEffect(shadow);
    column->addWidget(lower);
    // The height may not grow past the size hint, so spare room in a pane goes to the content
    // below.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}
