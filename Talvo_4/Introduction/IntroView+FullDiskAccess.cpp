#include "Talvo_4/Introduction/IntroView+FullDiskAccess.h"

#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/ConcreteLocalizedError.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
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
        label->setMinimumHeight(label->heightForWidth(400));
        column->addWidget(label, 0, Qt::AlignHCenter);
    }
    column->addSpacing(32);
    m_grant = new QPushButton(localized("Grant Access..."), this);
    m_grant->setAutoDefault(false);
    connect(m_grant, &QPushButton::clicked, this, &IntroFullDiskAccessView::chooseFolder);
    column->addWidget(m_grant, 0, Qt::AlignHCenter);
    m_granted = new QWidget(this);
    auto* granted = new QVBoxLayout(m_granted);
    auto* check = new QLabel(m_granted);
    check->setPixmap(HV::symbolIcon(QStringLiteral("checkmark.circle.fill"), QColor(52, 199, 89)).pixmap(64, 64));
    granted->addWidget(check, 0, Qt::AlignHCenter);
    auto* done = new QLabel(localized("Access Granted"), m_granted);
    QFont large = done->font();
    large.setBold(true);
    large.setPixelSize(24);
    done->setFont(large);
    granted->addWidget(done, 0, Qt::AlignHCenter);
    column->addWidget(m_granted, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(&AppStoreSandboxExtender::shared(), &AppStoreSandboxExtender::isSandboxExtendedChanged, this,
            &IntroFullDiskAccessView::refresh);
    refresh();
}

void IntroFullDiskAccessView::refresh()
{
    const bool extended = AppStoreSandboxExtender::shared().isSandboxExtended();
    m_grant->setVisible(!extended);
    m_granted->setVisible(extended);
}

void IntroFullDiskAccessView::chooseFolder()
{
    auto* chooser = new QFileDialog(window(), localized("Grant Access..."));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (!AppStoreSandboxExtender::shared().extendSandbox(QUrl::fromLocalFile(path)))
            HV::Environment::errorManager(this).registerError(
                ConcreteLocalizedError(localized("An error occurred while trying to save the permission."), localized("Try again.")));
    });
    chooser->open();
}
