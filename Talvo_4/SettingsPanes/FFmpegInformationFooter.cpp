/*
 * Explains the choice of FFmpeg binaries and shows one of three blocks below: the offer to
 * download the separate build, the status of that build, or the notes on installing it. User
 * actions, settings changes and the check's result change a little state and then call refresh(),
 * which derives the visible block and the status row from it. The check runs asynchronously:
 * checkForUpdates() starts it, and its callback stores the result through setStatus().
 */
#include "Talvo_4/SettingsPanes/FFmpegInformationFooter.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QLabel* wrapping(const QString& content, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    label->setWordWrap(true);
    return label;
}

QLabel* symbol(const QIcon& icon, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(16, 16));
    return label;
}

// A rounded box tinted with the colour.
QWidget* tintedBox(const QString& name, QColor tint, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    // The tint is a copy, so the caller's colour keeps its alpha.
    tint.setAlphaF(0.2);
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one box, so labels and buttons inside it do not get the background
    // as well. HexArgb keeps the alpha in the text: pure red at 0.2 becomes #33ff0000, since 0.2
    // of 255 is 51, or 33 in hexadecimal.
    box->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: 16px; }").arg(name, tint.name(QColor::HexArgb)));
    return box;
}

QPushButton* makeDownloadButton(QWidget* parent)
{
    auto* button = new QPushButton(HV::symbolIcon(QStringLiteral("arrow.down.circle")), text("Download Now..."), parent);
    // Decided once, when the button is made; refresh() later changes the visibility, not this.
    button->setEnabled(FFmpegBuildCheck::downloadPageURL().has_value());
    return button;
}

} // namespace

FFmpegInformationFooter::FFmpegInformationFooter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ffmpegInformationFooter"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* explanation = wrapping(text("Various FFmpeg binaries offer different encoders and decoders and therefore may "
                                      "offer different functionality. Talvo can offer different features depending on "
                                      "which binary is provided."),
                                 this);
    explanation->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(explanation);
    // The stack shows one block at a time; refresh() picks it, so the order in which the blocks
    // are added has no meaning.
    m_blocks = new QStackedWidget(this);
    layout->addWidget(m_blocks);

    m_offer = new QWidget(m_blocks);
    auto* offer = new QHBoxLayout(m_offer);
    offer->setContentsMargins(0, 0, 0, 0);
    offer->addWidget(wrapping(text("FFmpeg version with more encoders is available for free on our website."), m_offer), 1);
    m_offerDownload = makeDownloadButton(m_offer);
    m_offerDownload->setObjectName(QStringLiteral("offerDownloadButton"));
    connect(m_offerDownload, &QPushButton::clicked, this, &FFmpegInformationFooter::download);
    offer->addWidget(m_offerDownload);
    m_blocks->addWidget(m_offer);

    m_statusBox = tintedBox(QStringLiteral("ffmpegStatusBox"), QColor(52, 199, 89).darker(111), m_blocks);
    auto* status = new QVBoxLayout(m_statusBox);
    auto* installed = new QLabel(text("FFmpeg for Talvo (GPL) is installed."), m_statusBox);
    QFont bold = installed->font();
    bold.setBold(true);
    installed->setFont(bold);
    status->addWidget(installed);
    auto* row = new QHBoxLayout();
    m_spinner = new CircularProgressView(CircularProgressView::ControlSize::small, m_statusBox);
    row->addWidget(m_spinner);
    m_statusSymbol = new QLabel(m_statusBox);
    row->addWidget(m_statusSymbol);
    m_statusText = new QLabel(m_statusBox);
    m_statusText->setObjectName(QStringLiteral("ffmpegStatusText"));
    row->addWidget(m_statusText, 1);
    m_tryAgain = new QPushButton(HV::symbolIcon(QStringLiteral("arrow.clockwise")), text("Try Again"), m_statusBox);
    m_tryAgain->setObjectName(QStringLiteral("tryAgainButton"));
    connect(m_tryAgain, &QPushButton::clicked, this, &FFmpegInformationFooter::checkForUpdates);
    row->addWidget(m_tryAgain);
    m_updateDownload = makeDownloadButton(m_statusBox);
    m_updateDownload->setObjectName(QStringLiteral("updateDownloadButton"));
    connect(m_updateDownload, &QPushButton::clicked, this, &FFmpegInformationFooter::download);
    row->addWidget(m_updateDownload);
    status->addLayout(row);
    m_blocks->addWidget(m_statusBox);

    m_information = tintedBox(QStringLiteral("ffmpegInstallationInformation"), palette().color(QPalette::Highlight), m_blocks);
    auto* information = new QHBoxLayout(m_information);
    information->addWidget(symbol(HV::StandardImages::yellowWarning(), m_information), 0, Qt::AlignTop);
    information->addWidget(wrapping(text("After downloading and installing the binary, relaunch Talvo and select 'FFmpeg "
                                         "for Talvo (GPL)' in the menu above."),
                                    m_information),
                           1);
    m_blocks->addWidget(m_information);

    // Choosing the build while the footer is shown shows its status box;
    // its check runs when the footer is made, or on "Try Again".
    connect(&SettingsManager::talvoKit(), &SettingsManager::changeCounterChanged, this, &FFmpegInformationFooter::refresh);
    // refresh() must run even though a check follows: checkForUpdates() returns early when the
    // separate build is not chosen, and the block would then stay unselected and the status
    // widgets all visible.
    refresh();
    checkForUpdates();
}

// Names the current block even while refresh() keeps the whole stack hidden.
QWidget* FFmpegInformationFooter::shownBlock() const
{
    return m_blocks->currentWidget();
}

QString FFmpegInformationFooter::statusText() const
{
    return m_status.kind == Status::Kind::idle ? QString() : m_statusText->text();
}

// Does nothing while a check is running, so repeated clicks cannot start a second one, and nothing
// for another FFmpeg, whose output would not carry the identifier. The earlier status is left as
// it was in both cases.
void FFmpegInformationFooter::checkForUpdates()
{
    if (m_checking || !FFmpegBuildCheck::isSeparateBuildChosen())
        return;
    // Set before the status changes and the task starts, and cleared in the callback. check()
    // turns failures of the run and the download into a status, so "Try Again" works after those
    // too.
    m_checking = true;
    setStatus({Status::Kind::checking, {}, {}});
    const QPointer<FFmpegInformationFooter> self(this);
    // The footer may be destroyed while the check is under way; the context object and the guarded
    // pointer keep the callback from touching it then. If the user has chosen another binary
    // meanwhile, the result is still stored, but refresh() does not show the status box.
    QCoro::connect(FFmpegBuildCheck::check(), this, [self](const Status& status) {
        if (!self)
            return;
        self->m_checking = false;
        self->setStatus(status);
    });
}

void FFmpegInformationFooter::setStatus(Status status)
{
    m_status = std::move(status);
    refresh();
}

// The flag goes first, so the installation notes are on screen before the browser opens. refresh()
// ranks it above the other two blocks, so the notes stay even if the settings change afterwards.
void FFmpegInformationFooter::download()
{
    m_showInstallationInformation = true;
    refresh();
    if (const std::optional<QUrl> page = FFmpegBuildCheck::downloadPageURL())
        HV::Environment::openURL(this, *page);
}

// Recomputes everything from the flag, the chosen path, the web service and m_status, so it can be
// called at any time after the widgets exist, and repeated calls do no harm.
void FFmpegInformationFooter::refresh()
{
    if (m_showInstallationInformation)
        m_blocks->setCurrentWidget(m_information);
    else if (FFmpegBuildCheck::isSeparateBuildChosen())
        m_blocks->setCurrentWidget(m_statusBox);
    else
        m_blocks->setCurrentWidget(m_offer);
    // Without the web service there is no download page: nothing offers it
    // or points at it.
    const bool canDownload = FFmpegBuildCheck::downloadPageURL().has_value();
    // Without a download page the offer has nothing to give, so the whole stack is hidden. The
    // status box stays visible in that case and loses just its download button, further down.
    m_blocks->setVisible(m_blocks->currentWidget() != m_offer || canDownload);

    using Kind = Status::Kind;
    // Both start empty and are filled per state: idle leaves them so, and checking sets a text
    // without an icon, because the spinner takes the icon's place.
    QString statusText;
    QIcon statusIcon;
    switch (m_status.kind) {
    case Kind::idle:
        break;
    case Kind::checking:
        statusText = text("Checking for updates...");
        break;
    case Kind::error:
        statusText = text("Could not check for updates.");
        statusIcon = HV::StandardImages::yellowWarning();
        break;
    case Kind::upToDate:
        statusText = text("Installed copy is up-to-date.");
        statusIcon = HV::StandardImages::greenCheck();
        break;
    case Kind::updateAvailable:
        // The arguments fill the placeholders in order, the published version first: with
        // 1234.05.07 published and 1234.05.06 installed, the newer number is the one called
        // available.
        statusText = Localized(QStringLiteral("An update is available: %@, currently installed: %@."),
                               {m_status.availableVersion, m_status.currentVersion}, HVBundle::main());
        statusIcon = HV::StandardImages::greenCheck();
        break;
    }
    m_statusText->setText(statusText);
    m_statusText->setVisible(m_status.kind != Kind::idle);
    m_statusSymbol->setPixmap(statusIcon.isNull() ? QPixmap() : statusIcon.pixmap(16, 16));
    // A hidden label takes no room in the row, so the text moves up to the edge when there is no
    // icon.
    m_statusSymbol->setVisible(!statusIcon.isNull());
    // The spinner, "Try Again" and the download button belong to different states, so at most one
    // of them is visible.
    m_spinner->setVisible(m_status.kind == Kind::checking);
    m_tryAgain->setVisible(m_status.kind == Kind::error);
    m_updateDownload->setVisible(m_status.kind == Kind::updateAvailable && canDownload);
}
