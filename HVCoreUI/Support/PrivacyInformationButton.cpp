/*
 * Builds the privacy text and its popover anew at each click, so that both reflect the state at
 * that moment. The constructor connects the click to the slot, which puts the text together from
 * the built-in and the caller's lines, places the window and keeps a guarded pointer to it.
 */
#include "HVCoreUI/Support/PrivacyInformationButton.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Application/Runtime+Idiom.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

} // namespace

PrivacyInformationButton::PrivacyInformationButton(QStringList additionalInformation, QWidget* parent)
    : QPushButton(parent), m_additionalInformation(std::move(additionalInformation))
{
    setText(localized(QStringLiteral("Privacy Information...")));
    setIcon(HV::symbolIcon(QStringLiteral("hand.raised")));
    setFlat(true);
    setAccessibleName(text());
    connect(this, &QPushButton::clicked, this, &PrivacyInformationButton::showPopover);
}

QString PrivacyInformationButton::informationText() const
{
    QStringList lines{localized(QStringLiteral("Your %@ version."), {HV::platformName(HV::idiom(Runtime::current()))}),
                      localized(QStringLiteral("Language in which %@ is running."), {QGuiApplication::applicationDisplayName()})};
    // The caller's lines are shown as given; no translation is looked up for them here.
    lines += m_additionalInformation;
    for (QString& line : lines)
        line.prepend(QStringLiteral("\u2022 "));
    return localized(QStringLiteral(
               "Customer privacy is important to us and we try to be as transparent as possible about what data gets sent."))
           + QStringLiteral("\n\n") + localized(QStringLiteral("Along with your report the following information is sent:"))
           + QStringLiteral("\n\n") + lines.join(QStringLiteral("\n\n"));
}

void PrivacyInformationButton::showPopover()
{
    // The guarded pointer turns null once a closed popover is deleted, so a later click gets past
    // this check and builds a new one.
    if (m_popover)
        return;
    auto* popover = new QFrame(this, Qt::Popup);
    // Without deletion on close, the hidden frame would live on as a child of the button and the
    // check above would block later clicks.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(new DoneButton({}, popover));
    layout->addLayout(bar);
    auto* text = new QLabel(informationText(), popover);
    // Keeps markup characters in the caller's lines from being interpreted.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFixedWidth(300);
    HV::TextStyles::apply(text, HV::TextStyles::Style::subheadline);
    layout->addWidget(text);
    // The size must be settled before the move, which centres by the width: under a button 200
    // wide, a popover 340 wide starts 70 left of the button's edge.
    popover->adjustSize();
    // Below the button, its middle under the button's.
    const QPoint anchor = mapToGlobal(QPoint(width() / 2, height()));
    popover->move(anchor.x() - popover->width() / 2, anchor.y() + 4);
    m_popover = popover;
    popover->show();
}
