/*
 * Lays out one row of controls and keeps it in step with two flags. The constructor builds the
 * widgets from left to right around a stretch, hooks Send and Cancel to the callbacks it is given,
 * and finishes with follow(), which sets what is enabled and visible. The bar keeps no copy of the
 * flags, so follow() has to be called again after each change of selection or sending state.
 */
#include "HVCoreUI/Support/SupportView+BottomBar.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/HelpBook/HelpBookButton.h"
#include "HVCoreUI/Support/PrivacyInformationButton.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Support/SupportViewButtonStyle.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Looks the key up in the HVCoreUI bundle; the arguments fill its %@ placeholders.
QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

// What every report carries besides the built-in lines: the application's
// version and its settings summary.
QStringList reportLines()
{
    return {localized(QStringLiteral("The version of %@."), {QGuiApplication::applicationDisplayName()}),
            localized(QStringLiteral("A summary of %@ settings."), {QGuiApplication::applicationDisplayName()})};
}

} // namespace

SupportView::BottomBar::BottomBar(std::function<void()> sendAction, std::function<void()> closeAction, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(60);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);

    m_privacyButton = new PrivacyInformationButton(reportLines(), this);
    // Taken from the privacy button and reused for the help button, so both match.
    QFont bold = m_privacyButton->font();
    bold.setBold(true);
    m_privacyButton->setFont(bold);
    row->addWidget(m_privacyButton);
    // Without a help book m_helpButton stays null, so callers of helpButton() must check it.
    if (const HelpBook* book = SupportConfiguration::helpBook()) {
        m_helpButton = new HelpBookButton(*book, std::nullopt, localized(QStringLiteral("Show Help")),
                                          HV::symbolIcon(QStringLiteral("questionmark")), this);
        m_helpButton->setFlat(true);
        m_helpButton->setFont(bold);
        row->addWidget(m_helpButton);
    }
    row->addStretch();

    m_spinner = HV::circularProgressView(CircularProgressView::ControlSize::small, this);
    m_spinner->setVisible(false);
    row->addWidget(m_spinner);
    // A widget instead of layout spacing, because a hidden widget takes no room: the gap goes away
    // together with the spinner.
    m_spinnerGap = new QWidget(this);
    m_spinnerGap->setFixedWidth(16);
    m_spinnerGap->setVisible(false);
    row->addWidget(m_spinnerGap);

    m_cancelButton = new CancelButton(std::move(closeAction), this);
    // An auto-default button in a dialog takes over Return while it has focus; turning that off
    // leaves Return to Send.
    m_cancelButton->setAutoDefault(false);
    SupportViewButtonStyle::apply(m_cancelButton);
    row->addWidget(m_cancelButton);
    m_sendButton = new QPushButton(Localized(QStringLiteral("Send"), HVBundle::main()), this);
    m_sendButton->setDefault(true);
    SupportViewButtonStyle::apply(m_sendButton);
    // The action is called without a check, so sendAction must hold a function.
    connect(m_sendButton, &QPushButton::clicked, this, [sendAction = std::move(sendAction)] { sendAction(); });
    row->addWidget(m_sendButton);
    // The starting state: no spinner, Cancel enabled, Send disabled until a selection is reported.
    follow(false, false);
}

// With (true, false) both buttons work; with (true, true) both are disabled and the spinner shows,
// so a second click cannot send again.
void SupportView::BottomBar::follow(bool hasSelection, bool isSending)
{
    m_spinner->setVisible(isSending);
    m_spinnerGap->setVisible(isSending);
    m_cancelButton->setEnabled(!isSending);
    m_sendButton->setEnabled(hasSelection && !isSending);
}
