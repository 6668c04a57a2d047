/*
 * Builds both states of the page in advance, the row of buttons and the mark for granted access,
 * and lets refresh() show one of them. Whether access is granted is kept in the shared
 * AppStoreSandboxExtender and not here. Its change signal calls refresh(), so the page follows a
 * grant wherever it was made. The constructor calls refresh() once itself, after both widgets
 * exist, because the signal tells of later changes only.
 */
#include "Talvo_4/Introduction/IntroView+FullDiskAccess.h"

#include "Talvo_4/SettingsPanes/GrantAccessButton.h"
#include "Talvo_4/Shared/HelpBook+Talvo.h"

#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"

#include "HVCoreUI/HelpBook/HelpBookButton.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

IntroFullDiskAccessView::IntroFullDiskAccessView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IntroFullDiskAccessView"));
    auto* column = new QVBoxLayout(this);
    column->addSpacing(64);
    auto* drive = new QLabel(this);
    drive->setPixmap(HV::symbolIcon(QStringLiteral("externaldrive")).pixmap(128, 128));
    column->addWidget(drive, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* title = new QLabel(localized("Disk Access"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.6);
    title->setFont(bold);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    for (const char* line :
         {"For best experience with Talvo, grant access to your entire disk below. While Talvo will work without it, "
          "some features may be unavailable - for example, Talvo will be unable to detect external .srt files, files "
          "associated with .cue sheets, etc.",
          "To grant Talvo access, click on the button below and confirm the open dialog. You can always review this "
          "in Settings > Destination."}) {
        auto* label = new QLabel(localized(line), this);
        label->setWordWrap(true);
        label->setFixedWidth(400);
        // A wrapped label's height depends on its width. Measuring at the fixed 400 reserves room
        // for all lines, so a text that wraps to three lines gets the height of three. Wrapping
        // has to be on before this, or the text would be measured unwrapped.
        label->setMinimumHeight(label->heightForWidth(400));
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    column->addSpacing(32);
    // One widget around both buttons, so that refresh() can hide or show them together.
    m_grantRow = new QWidget(this);
    auto* grantRow = new QHBoxLayout(m_grantRow);
    grantRow->setContentsMargins(0, 0, 0, 0);
    m_grant = new GrantAccessButton(m_grantRow);
    // Keeps Return from passing to this button when it gets the focus; the main button of the
    // introduction's bar answers that key.
    m_grant->setAutoDefault(false);
    grantRow->addWidget(m_grant);
    m_moreInformation = new HelpBookButton(TalvoHelpBook::shared(), QStringLiteral("app_store"),
                                           localized("More Information..."), {}, m_grantRow);
    m_moreInformation->setAutoDefault(false);
    grantRow->addWidget(m_moreInformation);
    column->addWidget(m_grantRow, 0, Qt::AlignHCenter);
    m_granted = new QWidget(this);
    auto* granted = new QVBoxLayout(m_granted);
    auto* check = new QLabel(m_granted);
    check->setPixmap(HV::symbolIcon(QStringLiteral("checkmark.circle.fill"), QColor(52, 199, 89)).pixmap(64, 64));
    granted->addWidget(check, 0, Qt::AlignHCenter);
    auto* done = new QLabel(localized("Access Granted"), m_granted);
    QFont large = done->font();
    large.setBold(true);
    // A size in pixels replaces the font's point size, so this text is 24 pixels high whatever the
    // default font, unlike the title, which scales with it.
    large.setPixelSize(24);
    done->setFont(large);
    granted->addWidget(done, 0, Qt::AlignHCenter);
    column->addWidget(m_granted, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The extender is shared and can outlive the page; with the page as receiver, Qt drops the
    // connection when the page is destroyed.
    connect(&AppStoreSandboxExtender::shared(), &AppStoreSandboxExtender::isSandboxExtendedChanged, this,
            &IntroFullDiskAccessView::refresh);
    refresh();
}

void IntroFullDiskAccessView::refresh()
{
    // Asked afresh at each call, so the same method serves the first display and later changes, in
    // both directions.
    const bool extended = AppStoreSandboxExtender::shared().isSandboxExtended();
    // The two conditions are opposites, so one widget is shown and the other hidden. A hidden
    // widget takes no room in the layout, which lets the mark move up to where the row was.
    m_grantRow->setVisible(!extended);
    m_granted->setVisible(extended);
}
