/*
 * Lays out a tinted banner with a menu button above a footer with help and a word of caution. The
 * caller supplies the menu as titles with actions, and choosing an entry runs its action; the view
 * itself knows nothing of presets. The tint is painted by the view behind the banner, not by the
 * banner.
 */
#include "TalvoUIKit/Editors/AutomaticSetupView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/EditorFonts.h"

#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/HelpBook/HelpButton.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/HelpBook/HelpBook.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

AutomaticSetupView::AutomaticSetupView(const QList<Entry>& menuContent, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("AutomaticSetupBanner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    // The style's left margin serves for all four sides, so the padding is even.
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    bannerRow->setContentsMargins(margin, margin, margin, margin);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(localized("Automatic Setup"), m_banner);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    auto* explanation = new QLabel(localized("Talvo can set up this preset for certain common use cases."), m_banner);
    explanation->setFont(TalvoUIKit::subheadlineFont(explanation->font()));
    explanation->setWordWrap(true);
    texts->addWidget(explanation);
    bannerRow->addLayout(texts, 1);

    m_menuButton = new QToolButton(m_banner);
    m_menuButton->setIcon(HV::symbolIcon(QStringLiteral("gear")));
    // The button shows only its icon, so the accessible name and the tooltip carry the wording for
    // screen readers and for hovering.
    m_menuButton->setText(localized("Automatic Setup"));
    m_menuButton->setAccessibleName(localized("Automatic Setup"));
    m_menuButton->setToolTip(localized("Automatic Setup"));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_menu = new QMenu(m_menuButton);
    for (const Entry& entry : menuContent) {
        QAction* action = m_menu->addAction(entry.title);
        // Copied because the slot runs long after the constructor's argument may be gone.
        const std::function<void()> run = entry.action;
        connect(action, &QAction::triggered, this, [run] {
            // Calling an empty std::function throws, so an entry without an action does nothing
            // when chosen.
            if (run)
                run();
        });
    }
    m_menuButton->setMenu(m_menu);
    bannerRow->addWidget(m_menuButton, 0, Qt::AlignVCenter);
    column->addWidget(m_banner);

    auto* footer = new QHBoxLayout;
    if (const HelpBook* book = SupportConfiguration::helpBook())
        m_helpButton = new HelpButton(QStringLiteral("quality"), *book, this);
    else {
        // Without a help book a disabled button with an empty action takes the place of the real
        // one, so the footer keeps its shape and m_helpButton is set in both cases.
        m_helpButton = HelpButton::withAction([] {}, this);
        m_helpButton->setEnabled(false);
    }
    footer->addWidget(m_helpButton, 0, Qt::AlignVCenter);
    m_caution = new QLabel(localized("Automatic setup may not be suitable for every use case. Try the preset with a "
                                     "sample video and adjust the settings as needed. See the Help for detailed "
                                     "instructions."),
                           this);
    m_caution->setWordWrap(true);
    m_caution->setFont(TalvoUIKit::subheadlineFont(m_caution->font()));
    footer->addWidget(m_caution, 1);
    column->addLayout(footer);
}

// Qt paints a parent before its children, so the tint lies behind the banner's labels and button.
// The footer stays untinted because only the banner's rectangle is filled.
void AutomaticSetupView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is taken from the palette on each paint, so a repaint after a palette change uses
    // the new one. At an alpha of 0.3 the window background still shows through.
    QColor tint = HV::Appearance::accentColor(palette());
    tint.setAlphaF(0.3F);
    QPainterPath box;
    // The banner is a direct child, so its geometry is already in this view's coordinates and
    // needs no mapping.
    box.addRoundedRect(QRectF(m_banner->geometry()), 12, 12);
    painter.fillPath(box, tint);
}
