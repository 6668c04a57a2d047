/*
 * Builds the welcome page completely in the constructor: the icon and two headings from the top,
 * then a stretch that pushes the agreement band to the bottom edge. The licence and privacy
 * addresses are read once there and copied into the click handlers, so the agreement text, the
 * buttons shown and the places they open agree with each other for the page's whole life.
 */
#include "Talvo_4/Introduction/IntroView+Initial.h"

#include "Talvo_4/Introduction/IntroView+Header.h"
#include "Talvo_4/Shared/HelpBook+Talvo.h"
#include "Talvo_4/Shared/MakerWebPages.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/HelpBook/HelpBookWindow.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace {

// The English text is itself the key looked up in the main bundle, so rewording a literal below
// also changes which translation is found.
QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

IntroInitialView::IntroInitialView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IntroInitialView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addSpacing(128);
    column->addWidget(IntroPageHeader::applicationIcon(128, this), 0, Qt::AlignHCenter);
    column->addSpacing(32);
    auto* welcome = new QLabel(localized("Welcome to Talvo"), this);
    QFont large = welcome->font();
    large.setBold(true);
    // Scales the size the label already has instead of setting a fixed one, so the heading follows
    // the user's font: 10 points become 24.
    large.setPointSizeF(large.pointSizeF() * 2.4);
    welcome->setFont(large);
    column->addWidget(welcome, 0, Qt::AlignHCenter);
    auto* subtitle = new QLabel(localized("Let's get you started!"), this);
    QFont title = subtitle->font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    subtitle->setFont(title);
    column->addWidget(subtitle, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The agreement row, on a dark band.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("IntroAgreementRow"));
    // A plain child widget does not paint its palette's window colour unless asked to; without
    // this the band's colour would not show. Its alpha of 84 out of 255 lets the page behind show
    // through.
    band->setAutoFillBackground(true);
    QPalette dark = band->palette();
    dark.setColor(QPalette::Window, QColor(0, 0, 0, 84));
    band->setPalette(dark);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 8, 12, 8);
    // A build that names no licence page shows no button for it and does not
    // mention it; without a privacy page the help book's privacy article
    // stands in.
    const QString licenseURL = MakerWebPages::licenseURL();
    const QString privacyURL = MakerWebPages::privacyPolicyURL();
    auto* agreement = new QLabel(licenseURL.isEmpty() ? localized("By using Talvo, you agree to Privacy Policy.")
                                                      : localized("By using Talvo, you agree to EULA and Privacy Policy."),
                                 band);
    agreement->setObjectName(QStringLiteral("IntroAgreementText"));
    row->addWidget(agreement);
    row->addStretch(1);
    // Captures by reference because it runs only inside this constructor; the handler outlives it
    // and therefore captures its address by value. Buttons stand in the row in the order of the
    // calls.
    const auto linkButton = [&](const QString& title, std::function<void()> open) {
        auto* button = new QPushButton(HV::symbolIcon(QStringLiteral("arrow.right.circle")), title, band);
        button->setAutoDefault(false);
        button->setFlat(true);
        connect(button, &QPushButton::clicked, this, std::move(open));
        row->addWidget(button);
        return button;
    };
    m_license = linkButton(localized("EULA"), [this, licenseURL] { HV::Environment::openURL(this, QUrl(licenseURL)); });
    // The button is made even without an address and then hidden, so licenseButton() is not null
    // once the page is built.
    m_license->setVisible(!licenseURL.isEmpty());
    m_privacyPolicy = linkButton(localized("Privacy Policy"), [this, privacyURL] {
        if (privacyURL.isEmpty())
            HelpBookWindow::open(HelpBookAnchor(TalvoHelpBook::shared(), QStringLiteral("privacy")));
        else
            HV::Environment::openURL(this, QUrl(privacyURL));
    });
    // Set on the band, the font passes down to the children that set none of their own: 10 points
    // become 9.
    QFont small = band->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    band->setFont(small);
    column->addWidget(band);
}
