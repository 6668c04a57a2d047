/*
 * Builds the About column in one private constructor that both public ones delegate to, then
 * animates its icon and shows its acknowledgements. A click on the icon runs flyIcon(), whose two
 * animations write the iconOffsetX property; every write ends in placeIcon(), which moves the
 * label inside m_iconArea. The acknowledgements button exists only when a text or document was
 * given, and its popover is built on demand. m_iconAnimation and m_popover are guarded pointers
 * because the objects they point to delete themselves.
 */
#include "HVCoreUI/About/AboutView.h"

#include "HVCoreUI/Application/MakerPages.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/OpenURLButton.h"
#include "HVCoreUI/Environment/Animation.h"
#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Support/SupportButton.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/Localized.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::coreUI());
}

// The icon: a click starts the flight.
class AboutIcon final : public QLabel
{
public:
    AboutIcon(std::function<void()> clicked, QWidget* parent) : QLabel(parent), m_clicked(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            // Keeps the press from travelling up to AboutWindow::mousePressEvent, which would
            // start dragging the window. Other buttons take the label's normal path.
            event->accept();
            m_clicked();
            return;
        }
        QLabel::mousePressEvent(event);
    }

private:
    std::function<void()> m_clicked;
};

void addGap(QVBoxLayout* layout, int height)
{
    layout->addSpacing(height);
}

QPushButton* linkButton(const QString& title, const std::optional<QUrl>& page, const QString& missing, QWidget* parent)
{
    // Without a page the button gets an empty address, but it is disabled below, so a click cannot
    // try to open it; the tooltip gives the reason instead.
    auto* button = new OpenURLButton(title, QStringLiteral("arrow.forward.circle"), page.value_or(QUrl()), parent);
    button->setFlat(true);
    if (!page) {
        button->setEnabled(false);
        HV::tooltip(button, missing);
    }
    return button;
}

} // namespace

// Four arguments select the private constructor. The null document leaves the plain text as the
// only source for the popover.
AboutView::AboutView(std::optional<QIcon> overridingApplicationImage, std::optional<QString> acknowledgmentText,
                     QWidget* parent)
    : AboutView(std::move(overridingApplicationImage), std::move(acknowledgmentText), nullptr, parent)
{
}

// With no plain text, acknowledgementPopoverText() falls through to the document. A null document
// gives a view without the button.
AboutView::AboutView(std::optional<QIcon> overridingApplicationImage,
                     std::shared_ptr<const QTextDocument> acknowledgmentAttributedText, QWidget* parent)
    : AboutView(std::move(overridingApplicationImage), std::nullopt, std::move(acknowledgmentAttributedText), parent)
{
}

AboutView::AboutView(std::optional<QIcon> image, std::optional<QString> acknowledgement,
                     std::shared_ptr<const QTextDocument> attributed, QWidget* parent)
    : QWidget(parent), m_overridingApplicationImage(std::move(image)), m_acknowledgmentText(std::move(acknowledgement)),
      m_acknowledgmentAttributedText(std::move(attributed))
{
    setObjectName(QStringLiteral("aboutView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 16, 16, 0);
    top->addStretch(1);
    if (m_acknowledgmentText || m_acknowledgmentAttributedText) {
        m_acknowledgementsButton
            = new QPushButton(HV::symbolIcon(QStringLiteral("arrow.forward.circle")), text("Acknowledgements"), this);
        m_acknowledgementsButton->setObjectName(QStringLiteral("aboutAcknowledgements"));
        m_acknowledgementsButton->setFlat(true);
        // Reverses the button's content so that the arrow comes after the title.
        m_acknowledgementsButton->setLayoutDirection(Qt::RightToLeft);
        connect(m_acknowledgementsButton, &QPushButton::clicked, this, &AboutView::showAcknowledgementsPopover);
        top->addWidget(m_acknowledgementsButton);
    }
    column->addLayout(top);
    addGap(column, 16);

    // The icon is placed by hand in this area, not by a layout that would undo its moves. The area
    // is as wide as the column and clips its child, so the icon vanishes at the column's edges.
    m_iconArea = new QWidget(this);
    m_iconArea->setFixedSize(columnWidth, iconSize);
    m_icon = new AboutIcon([this] { flyIcon(); }, m_iconArea);
    m_icon->setObjectName(QStringLiteral("aboutIcon"));
    m_icon->setFixedSize(iconSize, iconSize);
    // QIcon may return a pixmap smaller than asked for; scaling makes it fill the label anyway.
    m_icon->setScaledContents(true);
    const QIcon icon = m_overridingApplicationImage.value_or(HV::StandardImages::applicationIcon());
    m_icon->setPixmap(icon.pixmap(iconSize, iconSize));
    placeIcon();
    column->addWidget(m_iconArea, 0, Qt::AlignHCenter);
    addGap(column, 8);

    auto* name = new QLabel(QGuiApplication::applicationDisplayName(), this);
    name->setObjectName(QStringLiteral("aboutName"));
    QFont nameFont = font();
    nameFont.setPointSize(48);
    nameFont.setBold(true);
    name->setFont(nameFont);
    // Presses pass through the label to the widgets below, so the window can be dragged by its
    // name as well.
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(name, 0, Qt::AlignHCenter);
    addGap(column, 16);

    auto* maker = new QLabel(QStringLiteral("Halvard Software"), this);
    maker->setObjectName(QStringLiteral("aboutMaker"));
    HV::TextStyles::apply(maker, HV::TextStyles::Style::subheadline);
    maker->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(maker, 0, Qt::AlignHCenter);
    addGap(column, 16);

    const ApplicationSetup& setup = ApplicationSetup::shared();
    m_version = new QLabel(versionLine(setup.applicationVersionNumber(), setup.applicationBuildNumber()), this);
    m_version->setObjectName(QStringLiteral("aboutVersion"));
    QFont bold = m_version->font();
    bold.setBold(true);
    m_version->setFont(bold);
    // Lets the version be selected and copied. Unlike the name and maker labels, this one
    // therefore handles mouse presses itself.
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_version, 0, Qt::AlignHCenter);
    addGap(column, 32);

    const MakerPages& pages = MakerPages::current();
    const QString noWebsite = text("The maker's website is not set.");
    auto* firstRow = new QHBoxLayout();
    firstRow->addStretch(1);
    auto* support = new SupportButton(text("Support"), HV::symbolIcon(QStringLiteral("arrow.forward.circle")), this);
    support->setFlat(true);
    firstRow->addWidget(support);
    firstRow->addWidget(linkButton(text("Halvard Software Website"), pages.websitePage(QStringLiteral("/")), noWebsite, this));
    firstRow->addStretch(1);
    column->addLayout(firstRow);
    auto* secondRow = new QHBoxLayout();
    secondRow->addStretch(1);
    secondRow->addWidget(linkButton(text("EULA"), pages.websitePage(QStringLiteral("/policy/eula/")), noWebsite, this));
    secondRow->addWidget(
        linkButton(text("Privacy Policy"), pages.websitePage(QStringLiteral("/policy/privacy/")), noWebsite, this));
    secondRow->addWidget(linkButton(text("Facebook"), pages.socialPage, text("The maker's social page is not set."), this));
    secondRow->addStretch(1);
    column->addLayout(secondRow);
    addGap(column, 32);

    setFixedWidth(columnWidth);
    // Must follow the last row, since the hint covers only what the layout already holds.
    // AboutWindow copies the resulting size.
    setFixedHeight(column->sizeHint().height());
}

// The animations call this through the property for each step. The unrounded offset is kept, so a
// new flight can start exactly where the old one stopped.
void AboutView::setIconOffsetX(qreal offset)
{
    m_iconOffsetX = offset;
    placeIcon();
}

void AboutView::placeIcon()
{
    // Offset 0 centres the icon: (575 - 180) / 2 = 197.5, rounded to 198. At 377.5 the left edge
    // is at 575, just past the right side; at -377.5 it is at -180, just past the left side.
    m_icon->move(int(std::lround((columnWidth - iconSize) / 2.0 + m_iconOffsetX)), 0);
}

void AboutView::flyIcon()
{
    // Ends a flight in either direction, so that two animations never write the offset at once.
    // The icon stays where it was.
    if (m_iconAnimation)
        m_iconAnimation->stop();
    auto* out = new QPropertyAnimation(this, "iconOffsetX", this);
    // A click in mid-flight continues from the current place instead of jumping to the centre.
    // From offset 120, for example, the icon covers 120 to 377.5, still in the full duration.
    out->setStartValue(m_iconOffsetX);
    out->setEndValue(flyOutOffset);
    out->setDuration(HV::Animation::areEnabled() ? flyOutMilliseconds : 0);
    out->setEasingCurve(QEasingCurve::InQuad);
    // Set, like the connection below, before start(): an animation of zero length may finish
    // inside that call, and the handler compares against this member.
    m_iconAnimation = out;
    connect(out, &QPropertyAnimation::finished, this, [this, out] {
        // A flight that has been replaced must not start a return of its own.
        if (m_iconAnimation != out)
            return;
        // Moves the unseen icon from beyond the right edge to beyond the left one before the
        // return begins, so it comes in from the opposite side.
        setIconOffsetX(-flyOutOffset);
        QPropertyAnimation* back = HV::Animation::makeDefault(this, "iconOffsetX", 0.0);
        back->setEasingCurve(QEasingCurve::OutQuad);
        m_iconAnimation = back;
        back->start(QAbstractAnimation::DeleteWhenStopped);
    });
    out->start(QAbstractAnimation::DeleteWhenStopped);
}

QString AboutView::acknowledgementPopoverText() const
{
    // The plain text wins if it is set, even when empty; otherwise the document is reduced to its
    // text without formatting.
    if (m_acknowledgmentText)
        return *m_acknowledgmentText;
    return m_acknowledgmentAttributedText ? m_acknowledgmentAttributedText->toPlainText() : QString();
}

void AboutView::showAcknowledgementsPopover()
{
    // Callers can reach this without the button, and then there is nothing to place the popover
    // under.
    if (!m_acknowledgementsButton)
        return;
    if (!m_popover) {
        auto* popover = new QFrame(m_acknowledgementsButton, Qt::Popup);
        popover->setObjectName(QStringLiteral("aboutAcknowledgementsPopover"));
        // Closing deletes the frame and thereby clears m_popover, so the next call builds a new
        // one. A popover that still exists is only moved and shown again.
        popover->setAttribute(Qt::WA_DeleteOnClose);
        popover->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(popover);
        layout->setContentsMargins(8, 8, 8, 8);
        auto* area = new QPlainTextEdit(acknowledgementPopoverText(), popover);
        area->setObjectName(QStringLiteral("aboutAcknowledgementsText"));
        area->setReadOnly(true);
        area->setFixedSize(250, 300);
        HV::TextStyles::apply(area, HV::TextStyles::Style::subheadline);
        layout->addWidget(area);
        // The frame has not been shown yet, so it is sized now; the centring below reads its
        // width.
        popover->adjustSize();
        m_popover = popover;
    }
    // Centres the popover under the button. With a button 160 wide and a popover 270 wide, x is 80
    // - 135 = -55, so it starts 55 to the left of the button.
    const QPoint below = m_acknowledgementsButton->mapToGlobal(
        QPoint(m_acknowledgementsButton->width() / 2 - m_popover->width() / 2, m_acknowledgementsButton->height()));
    m_popover->move(below);
    m_popover->show();
}

// Each value is replaced on its own: "1.2" with an empty build reads "Version 1.2 (build ?)"
// before translation.
QString AboutView::versionLine(const QString& version, const QString& build)
{
    const QString unknown = QStringLiteral("?");
    return Localized(QStringLiteral("Version %@ (build %@)"),
                     {version.isEmpty() ? unknown : version, build.isEmpty() ? unknown : build}, HV::Bundle::coreUI());
}
