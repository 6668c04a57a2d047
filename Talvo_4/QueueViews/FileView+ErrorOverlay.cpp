#include "Talvo_4/QueueViews/FileView+ErrorOverlay.h"

#include "Talvo_4/QueueViews/ErrorDetailView.h"
#include "Talvo_4/QueueViews/FileView+UIParts.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Support/SupportViewButtonStyle.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HVBundle::main());
}

ConversionGroup* groupOf(const MediaFile* file)
{
    return file ? qobject_cast<ConversionGroup*>(file->group()) : nullptr;
}

// The overlay draws in the dark scheme whatever the window's is.
QPalette darkPalette(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, QColor(40, 40, 40));
        palette.setColor(group, QPalette::WindowText, Qt::white);
        palette.setColor(group, QPalette::Button, QColor(72, 72, 74));
        palette.setColor(group, QPalette::ButtonText, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::white);
    }
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
    return palette;
}

} // namespace

std::optional<FileViewErrorOverlay::CommonError> FileViewErrorOverlay::commonError(const QString& taskOutput)
{
    const CommonError missingFile{
        localized(QStringLiteral("The file to be converted cannot be found. Please make sure that you haven't moved or "
                                 "renamed the files or enclosing folders before the conversion started.")),
        localized(QStringLiteral("Re-add the files into the queue and start the conversion again. Renaming or moving "
                                 "the file before the conversion starts is currently not supported."))};
    if (taskOutput.contains(QStringLiteral("No space left on device"), Qt::CaseInsensitive))
        return CommonError{localized(QStringLiteral("There is no more space left on your hard drive.")),
                           localized(QStringLiteral("Remove unnecessary files and try the conversion again."))};
    for (const QString& text : {QStringLiteral("Operation not permitted"), QStringLiteral("file not found"),
                                QStringLiteral("No such file or directory")}) {
        if (taskOutput.contains(text, Qt::CaseSensitive))
            return missingFile;
    }
    if (taskOutput.contains(QStringLiteral("File too large"), Qt::CaseInsensitive))
        return CommonError{
            localized(QStringLiteral("The volume used for the conversion output cannot handle large files.")),
            localized(QStringLiteral(
                "The destination is likely a volume formatted as FAT32 which has a 4GB file limit. Please either "
                "reformat the drive to exFAT (also compatible with Windows and other devices), or you may need to "
                "select a different preset or modify one so that the size is reduced."))};
    return std::nullopt;
}

FileViewErrorOverlay::FileViewErrorOverlay(MediaFile& file, ConversionError error, QWidget* parent)
    : QWidget(parent), m_file(&file), m_error(std::move(error))
{
    setPalette(darkPalette(palette()));
    setAutoFillBackground(false);
    // The message beside the buttons, under the row's header (the file's
    // name stays in sight): a message that does not fit its lines ends in
    // "…", and the whole of it is in the tooltip and, for the keyboard, in
    // the message itself, which takes the focus.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, verticalMargin, 12, verticalMargin);
    layout->setSpacing(12);

    m_message = new FileViewParts::WrappingLabel(1, this);
    m_message->setObjectName(QStringLiteral("FileViewErrorMessage"));
    QFont title = m_message->font();
    title.setBold(true);
    m_message->setFont(title);
    m_message->setFocusPolicy(Qt::TabFocus);
    m_message->installEventFilter(this);
    const Conversion* conversion = file.conversion().get();
    if (conversion && conversion->userPresentableError()) {
        const QString message = conversion->userPresentableError()->message;
        m_message->setText(message);
        m_message->setAccessibleDescription(message);
        setToolTip(Qt::convertFromPlainText(message));
        layout->addWidget(m_message, 1, Qt::AlignVCenter);
    } else {
        m_message->hide();
        layout->addStretch(1);
    }

    auto* actions = new QWidget(this);
    // The buttons keep their width; the message takes the rest.
    actions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_actions = actions;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_status = new QWidget(actions);
    auto* status = new QHBoxLayout(m_status);
    status->setContentsMargins(0, 0, 0, 0);
    m_spinner = new CircularProgressView(CircularProgressView::ControlSize::small, m_status);
    m_statusIcon = new QLabel(m_status);
    m_statusIcon->setPixmap(QPixmap::fromImage(
        HV::symbolImage(QStringLiteral("checkmark.circle"), QColor(52, 199, 89), 16, devicePixelRatioF())));
    m_statusLabel = new QLabel(m_status);
    QFont bold = m_statusLabel->font();
    bold.setBold(true);
    m_statusLabel->setFont(bold);
    status->addWidget(m_spinner);
    status->addWidget(m_statusIcon);
    status->addWidget(m_statusLabel);
    row->addWidget(m_status);

    m_reportButton = new QPushButton(HV::symbolIcon(QStringLiteral("paperplane"), QColor(Qt::white)),
                                     localized(QStringLiteral("Report Issue...")), actions);
    // The accent look stays whatever the focus does: outside a dialog Qt
    // takes a button's default state away for good when the focus leaves
    // it, so the look is the style's, not the default state's.
    m_reportButton->setAutoDefault(false);
    SupportViewButtonStyle::apply(m_reportButton, 8, true);
    m_retryButton = new QPushButton(HV::symbolIcon(QStringLiteral("arrow.trianglehead.counterclockwise"), QColor(Qt::white)),
                                    localized(QStringLiteral("Retry")), actions);
    row->addWidget(m_reportButton);
    row->addWidget(m_retryButton);
    layout->addWidget(actions, 0, Qt::AlignVCenter);
    if (m_message->isHidden())
        layout->addStretch(1);

    connect(m_reportButton, &QPushButton::clicked, this, &FileViewErrorOverlay::report);
    connect(m_retryButton, &QPushButton::clicked, this, &FileViewErrorOverlay::retry);
    // Alt switches Retry to Retry All from its next press or release on
    // (in any window of the application), or once the keys are read again.
    m_releaseWatch = new QTimer(this);
    m_releaseWatch->setInterval(150);
    connect(m_releaseWatch, &QTimer::timeout, this, &FileViewErrorOverlay::readOptionKey);
    qApp->installEventFilter(this);
    HV::errorAlert(this, &m_errorManager);
    refresh();
}

FileViewErrorOverlay::~FileViewErrorOverlay()
{
    qApp->removeEventFilter(this);
}

QList<QWidget*> FileViewErrorOverlay::tabStops() const
{
    QList<QWidget*> stops;
    if (!m_message->isHidden())
        stops << m_message;
    stops << m_reportButton << m_retryButton;
    return stops;
}

void FileViewErrorOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refreshButtonTitles();
    // As many lines as the height holds.
    const int room = height() - 2 * verticalMargin;
    m_message->setMaximumLines(room / std::max(1, QFontMetrics(m_message->font()).lineSpacing()));
}

bool FileViewErrorOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The message reached by the keyboard shows whole, as under the pointer.
    // (On the next turn: the tooltip goes at any change of the focus, this
    // one's too.)
    if (watched == m_message && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        QTimer::singleShot(0, this, [this] {
            if (m_message->hasFocus())
                QToolTip::showText(m_message->mapToGlobal(QPoint(0, m_message->height())), toolTip(), m_message);
        });
    } else if (watched == m_message && event->type() == QEvent::FocusOut)
        QToolTip::hideText();
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        setOptionKeyDown(event->type() == QEvent::KeyPress);
    } else if (event->type() == QEvent::ApplicationStateChange
               || ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
                   && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
               || (watched == m_retryButton && event->type() == QEvent::Enter)) {
        // Alt may have been pressed or released where this application saw
        // no key: in another program, or while the window manager held the
        // keyboard (Alt+Tab, Alt+F4). The keys held are read afresh when a
        // window gains or loses the focus and when the pointer comes to the
        // button, so that the title says what a click will do.
        readOptionKey();
    }
    return QWidget::eventFilter(watched, event);
}

void FileViewErrorOverlay::setOptionKeyDown(bool down)
{
    // No window is told of a release the window manager took (a switch
    // that keeps the keyboard until Alt is up, as Alt+Tab does in some):
    // while the title says "Retry All", the keys are read again a few times
    // a second, until Alt is up.
    if (down)
        m_releaseWatch->start();
    else
        m_releaseWatch->stop();
    if (down == m_isOptionKeyDown)
        return;
    m_isOptionKeyDown = down;
    refresh();
}

void FileViewErrorOverlay::readOptionKey()
{
    setOptionKeyDown(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

void FileViewErrorOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize card = parentWidget() ? parentWidget()->size() : size();
    painter.fillPath(FileViewParts::cardShape(card, pos()), QColor(0, 0, 0, 179));
}

void FileViewErrorOverlay::refreshButtonTitles()
{
    const QString report = localized(QStringLiteral("Report Issue..."));
    const QString retry = m_isOptionKeyDown ? localized(QStringLiteral("Retry All")) : localized(QStringLiteral("Retry"));
    // Where the titled buttons would leave the message less than half the
    // row, they show their symbols alone, named in their tooltips.
    m_reportButton->setText(report);
    m_retryButton->setText(retry);
    const int buttons = m_reportButton->sizeHint().width() + m_retryButton->sizeHint().width() + 8;
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right() - layout()->spacing();
    const bool symbolsOnly = !m_message->isHidden() && room - buttons < room / 2;
    for (auto [button, title] : {std::pair(m_reportButton, report), std::pair(m_retryButton, retry)}) {
        button->setAccessibleName(title);
        button->setToolTip(symbolsOnly ? title : QString());
        if (symbolsOnly)
            button->setText(QString());
    }
    m_actions->layout()->invalidate();
    m_actions->updateGeometry();
}

void FileViewErrorOverlay::refresh()
{
    refreshButtonTitles();
    m_spinner->setVisible(m_isSending);
    m_statusIcon->setVisible(!m_isSending && m_didSendReport);
    m_status->setVisible(m_isSending || m_didSendReport);
    m_statusLabel->setText(m_isSending ? localized(QStringLiteral("Sending report..."))
                                       : localized(QStringLiteral("Report sent!")));
    m_reportButton->setVisible(!m_isSending && !m_didSendReport);
    // A reported failure can still be converted again.
    m_retryButton->setVisible(!m_isSending);
    // The row is centred at the size of what it shows now.
    m_actions->layout()->activate();
    m_actions->updateGeometry();
    layout()->activate();
}

void FileViewErrorOverlay::report()
{
    if (const std::optional<CommonError> found = commonError(m_error.taskOutput()))
        m_commonError = found;
    if (m_commonError) {
        showCommonError();
        return;
    }
    const std::optional<QString> address = HVCoreUISettings::application().lastEmailAddressUsed();
    if (address && !address->isEmpty())
        showLastEmailConfirmation(*address);
    else
        showReportDetails();
}

void FileViewErrorOverlay::showCommonError()
{
    auto* alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setText(m_commonError->title);
    alert->setInformativeText(m_commonError->description);
    alert->addButton(new OKButton({}, alert), QMessageBox::AcceptRole);
    m_alert = alert;
    alert->open();
}

void FileViewErrorOverlay::showLastEmailConfirmation(const QString& address)
{
    auto* alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Question);
    alert->setText(localized(
        QStringLiteral("Would you like to automatically send the report from the last email address used?")));
    alert->setInformativeText(
        Localized(QStringLiteral("Last time you've used this email address: %@"), {address}, HVBundle::main()));
    QPushButton* send = alert->addButton(localized(QStringLiteral("Send...")), QMessageBox::AcceptRole);
    QPushButton* other = alert->addButton(localized(QStringLiteral("Use Other Email...")), QMessageBox::ActionRole);
    auto* cancel = new CancelButton({}, alert);
    alert->addButton(cancel, QMessageBox::RejectRole);
    alert->setDefaultButton(send);
    alert->setEscapeButton(cancel);
    connect(alert, &QMessageBox::buttonClicked, this, [this, send, other, address](QAbstractButton* clicked) {
        if (clicked == send)
            FileViewErrorOverlay::send(address);
        else if (clicked == other)
            showReportDetails();
    });
    m_alert = alert;
    alert->open();
}

void FileViewErrorOverlay::showReportDetails()
{
    if (m_sheet)
        return;
    // A window of its own: drawn in the window's real scheme, not the
    // overlay's dark one.
    auto* sheet = new ErrorDetailView(m_error, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setPalette(QApplication::palette());
    m_sheet = sheet;
    sheet->open();
}

void FileViewErrorOverlay::send(const QString& address)
{
    if (m_isSending)
        return;
    m_isSending = true;
    refresh();
    auto task = perform(QPointer<FileViewErrorOverlay>(this), m_error, address);
    Q_UNUSED(task);
}

QCoro::Task<> FileViewErrorOverlay::perform(QPointer<FileViewErrorOverlay> overlay, ConversionError error,
                                             QString address)
{
    std::exception_ptr failure;
    try {
        auto sending = ErrorDetailView::sendError(std::move(error), std::move(address));
        co_await sending;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!overlay)
        co_return;
    overlay->m_isSending = false;
    if (failure)
        overlay->m_errorManager.registerError(failure);
    else
        overlay->m_didSendReport = true;
    overlay->refresh();
}

void FileViewErrorOverlay::retry()
{
    if (!m_file)
        return;
    const QPointer<MediaFile> file = m_file;
    ConversionGroup* group = groupOf(file);
    if (group && group->customizations().isStitching) {
        const ConversionGroup::MediaFiles files = group->files();
        for (const std::shared_ptr<MediaFile>& each : files)
            each->setConversion(nullptr);
        return;
    }
    if (m_isOptionKeyDown && group) {
        // Only the files that ended with an error; good results and files
        // still waiting or under way keep their conversions.
        ConversionGroup::MediaFiles failed;
        for (const std::shared_ptr<MediaFile>& each : group->files()) {
            const std::shared_ptr<Conversion> conversion = each->conversion();
            if (conversion && conversion->state() == Conversion::State::finished && conversion->error())
                failed.append(each);
        }
        for (const std::shared_ptr<MediaFile>& each : std::as_const(failed))
            each->setConversion(nullptr);
        return;
    }
    file->setConversion(nullptr);
}
