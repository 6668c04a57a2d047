#include "Talvo_4/Introduction/IntroView+Initial.h"

#include "Talvo_4/Introduction/IntroView+Header.h"
#include "Talvo_4/Shell/MainMenu.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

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
    band->setAutoFillBackground(true);
    QPalette dark = band->palette();
    dark.setColor(QPalette::Window, QColor(0, 0, 0, 84));
    band->setPalette(dark);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 8, 12, 8);
    auto* agreement = new QLabel(localized("By using Talvo, you agree to EULA and Privacy Policy."), band);
    row->addWidget(agreement);
    row->addStretch(1);
    const auto linkButton = [&](const QString& title, const QString& url) {
        auto* button = new QPushButton(HV::symbolIcon(QStringLiteral("arrow.right.circle")), title, band);
        button->setAutoDefault(false);
        button->setFlat(true);
        button->setEnabled(!url.isEmpty());
        connect(button, &QPushButton::clicked, this, [this, url] { HV::Environment::openURL(this, QUrl(url)); });
        row->addWidget(button);
        return button;
    };
    m_license = linkButton(localized("EULA"), MainMenu::licenseURL());
    m_privacyPolicy = linkButton(localized("Privacy Policy"), MainMenu::privacyPolicyURL());
    QFont small = band->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    band->setFont(small);
    column->addWidget(band);
}
