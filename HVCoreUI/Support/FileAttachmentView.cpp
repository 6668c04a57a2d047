/*
 * Builds the attachment row and handles its commands. Each source (debug log, screenshot, chosen
 * file) ends in setAttachment(), which changes the report alone; the report's change signal then
 * brings updateLabel() to redraw the row. A file chosen while another is attached waits in
 * m_pendingFile until the question is answered with replace or add. Errors are thrown inside a
 * command, caught there and given to the row's error manager, so a failed command leaves the
 * attachment as it was.
 */
#include "HVCoreUI/Support/FileAttachmentView.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Images/FileIcons.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"
#include "HVCoreUI/Windows/ChooserFolders.h"
#include "HVCoreUI/Windows/WindowAccess.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVDebugLog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

// The thumbnail's largest size in logical pixels; updateLabel() multiplies it by the screen's
// pixel ratio.
constexpr int thumbnailWidth = 160;
constexpr int thumbnailHeight = 90;

QFont subheadline(bool bold)
{
    QFont font = HV::TextStyles::font(HV::TextStyles::Style::subheadline);
    font.setBold(bold);
    return font;
}

} // namespace

QString FileAttachmentView::DebugLogAttachingError::errorDescription() const
{
    switch (m_case) {
    case Case::noInformation:
        return localized(QStringLiteral("There is no debug information at this moment."));
    case Case::tooLarge:
        return localized(
            QStringLiteral("The debug log is too large. Please clear the debug log prior to recording a new log."));
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString FileAttachmentView::FileImportingError::errorDescription() const
{
    return localized(QStringLiteral("The selected file is too large."));
}

// The report may be null: the row is built all the same and shows that nothing is attached.
FileAttachmentView::FileAttachmentView(SupportReport* report, QWidget* parent) : QWidget(parent), m_report(report)
{
    HV::errorAlert(this, &m_errorManager);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new QLabel(localized(QStringLiteral("Attachment")), this), 0, Qt::AlignTop);
    row->addSpacing(32);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(16, 16);
    m_nameLabel = new QLabel(this);
    // File names come from outside, so one that contains markup is shown letter by letter.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_removeButton = new QToolButton(this);
    m_removeButton->setObjectName(QStringLiteral("attachmentRemove"));
    m_removeButton->setAutoRaise(true);
    m_removeButton->setIcon(HV::symbolIcon(QStringLiteral("xmark.circle.fill")));
    m_removeButton->setAccessibleName(localized(QStringLiteral("Remove Attachment")));
    HV::tooltip(m_removeButton, localized(QStringLiteral("Remove Attachment")));
    connect(m_removeButton, &QToolButton::clicked, this, &FileAttachmentView::removeAttachment);
    line->addWidget(m_iconLabel);
    line->addWidget(m_nameLabel);
    line->addWidget(m_removeButton);
    line->addStretch(1);
    m_menuButton = new QPushButton(localized(QStringLiteral("Select Attachment...")), this);
    // Keeps the Return key in a surrounding dialog from opening this menu.
    m_menuButton->setAutoDefault(false);
    m_menu = new QMenu(m_menuButton);
    m_menu->addAction(localized(QStringLiteral("Debug Log")), this, &FileAttachmentView::attachDebugLog);
    m_menu->addAction(localized(QStringLiteral("Take Screenshot...")), this, [this] {
        // Dropping a QCoro task does not cancel it: the coroutine runs on after this handler
        // returns and reports its own errors.
        auto task = takeScreenshot();
        Q_UNUSED(task);
    });
    m_menu->addSeparator();
    m_menu->addAction(localized(QStringLiteral("Select File...")), this, &FileAttachmentView::selectFile);
    m_menuButton->setMenu(m_menu);
    line->addWidget(m_menuButton);
    column->addLayout(line);
    m_thumbnailLabel = new QLabel(this);
    m_thumbnailLabel->setObjectName(QStringLiteral("attachmentThumbnail"));
    m_thumbnailLabel->setVisible(false);
    column->addWidget(m_thumbnailLabel, 0, Qt::AlignLeft);
    auto* caption = new QLabel(localized(QStringLiteral("Maximum size of file attachment is 5 MB.")), this);
    caption->setFont(subheadline(false));
    caption->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(caption);
    row->addLayout(column, 1);

    // The row follows the report through this signal, also when something other than the row
    // changes the attachment.
    if (m_report)
        connect(m_report, &SupportReport::attachmentChanged, this, &FileAttachmentView::updateLabel);
    // The first state is drawn by hand, as no signal has come yet. It has to follow the building
    // of the labels it fills.
    updateLabel();
}

// Draws the row from the report alone. Both branches set icon, name, font, colour and visibility,
// so nothing of the earlier state stays on show.
void FileAttachmentView::updateLabel()
{
    const std::optional<SupportReport::Attachment> attachment =
        m_report ? m_report->attachment() : std::optional<SupportReport::Attachment>();
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    if (attachment) {
        m_iconLabel->setPixmap(HV::Icons::iconForFile(attachment->url).pixmap(16, 16));
        m_nameLabel->setText(QFileInfo(attachment->url.path()).fileName());
        m_nameLabel->setFont(subheadline(true));
        m_nameLabel->setForegroundRole(QPalette::WindowText);
        // A picture is seen before it goes.
        const QImage picture = QImage::fromData(attachment->data);
        // Whether it is a picture is decided by decoding the data, not by the file's name; data
        // that Qt cannot decode gives a null image and no thumbnail.
        if (!picture.isNull()) {
            // At a ratio of 2 the bounds are 320 by 180 device pixels. A 1920 by 1080 screenshot
            // is scaled to 320 by 180 and shown at 160 by 90; a 1000 by 1000 picture becomes 180
            // by 180; one of 200 by 100 stays as it is and shows at 100 by 50.
            const qreal ratio = devicePixelRatioF();
            // Scaled down to fit, never up.
            const QSize bounds = QSize(thumbnailWidth, thumbnailHeight) * ratio;
            QImage small = picture.width() <= bounds.width() && picture.height() <= bounds.height()
                               ? picture
                               : picture.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // Tells Qt that these are device pixels. Without it the thumbnail would appear larger
            // than its bounds by the ratio.
            small.setDevicePixelRatio(ratio);
            m_thumbnailLabel->setPixmap(QPixmap::fromImage(small));
        }
        m_thumbnailLabel->setVisible(!picture.isNull());
        m_removeButton->setVisible(true);
    } else {
        m_thumbnailLabel->clear();
        m_thumbnailLabel->setVisible(false);
        m_removeButton->setVisible(false);
        m_iconLabel->setPixmap(HV::symbolIcon(QStringLiteral("doc"), secondary).pixmap(16, 16));
        m_nameLabel->setText(localized(QStringLiteral("No Attachment Selected")));
        m_nameLabel->setFont(subheadline(false));
        m_nameLabel->setForegroundRole(QPalette::PlaceholderText);
    }
}

void FileAttachmentView::removeAttachment()
{
    setAttachment(std::nullopt);
}

// Does not touch the labels; they change when the report signals. The report is held by a
// QPointer, so once it has been destroyed this does nothing.
void FileAttachmentView::setAttachment(std::optional<SupportReport::Attachment> attachment)
{
    if (m_report)
        m_report->setAttachment(std::move(attachment));
}

void FileAttachmentView::attachDebugLog()
{
    const QString path = HVDebugLog::logFileURL();
    // The size is asked first, so that a huge log is refused without being read into memory.
    const qint64 size = HV::URL::fileSize(QUrl::fromLocalFile(path));
    try {
        if (size < 1)
            throw DebugLogAttachingError(DebugLogAttachingError::Case::noInformation);
        if (size >= maximumFileSize)
            throw DebugLogAttachingError(DebugLogAttachingError::Case::tooLarge);
        const QByteArray data = readFile(path);
        // Checked again on the data read, because the log may have grown since its size was asked.
        if (data.size() >= maximumFileSize)
            throw DebugLogAttachingError(DebugLogAttachingError::Case::tooLarge);
        // Takes the place of any current attachment without asking; the replace-or-add question is
        // for chosen files.
        setAttachment(SupportReport::Attachment{QUrl::fromLocalFile(path), data});
    } catch (...) {
        m_errorManager.registerError(std::current_exception());
    }
}

void FileAttachmentView::selectFile()
{
    // One chooser at a time: a second command brings the open one to the front. The pointer clears
    // itself when the chooser is deleted on closing.
    if (m_chooser) {
        m_chooser->raise();
        return;
    }
    auto* chooser = new QFileDialog(HV::presentingWindow(this), localized(QStringLiteral("Select File...")));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setWindowModality(Qt::WindowModal);
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // Set before the next call, which reads the name back to tell ChooserFolders which chooser
    // this is.
    chooser->setObjectName(QStringLiteral("SupportAttachmentChooser"));
    ChooserFolders::prepare(chooser, chooser->objectName());
    // Tied to the row, so a choice made after the row is gone reaches nobody.
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (!path.isEmpty())
            handleImportResult(QUrl::fromLocalFile(path));
    });
    m_chooser = chooser;
    // Returns at once; the choice arrives later through fileSelected.
    chooser->open();
}

// Reads and measures the file before anything else, so an unreadable or too large one never leads
// to the question, and a file already waiting stays in place.
void FileAttachmentView::handleImportResult(const QUrl& url)
{
    QByteArray data;
    try {
        // The size of what was read counts, not what the folder says.
        data = readFile(url.toLocalFile());
        if (data.size() >= maximumFileSize)
            throw FileImportingError(FileImportingError::Case::fileTooLarge);
    } catch (...) {
        m_errorManager.registerError(std::current_exception());
        return;
    }
    if (!m_report)
        return;
    if (!m_report->attachment()) {
        setAttachment(SupportReport::Attachment{url, data});
        return;
    }
    // The latest choice takes the place of one still waiting, and an earlier question is closed so
    // that only one can be answered.
    m_pendingFile = PendingFile{url, data};
    if (m_pendingFileAlert)
        m_pendingFileAlert->close();
    auto* alert = new QMessageBox(HV::presentingWindow(this));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(localized(QStringLiteral("A file is already attached.")));
    alert->setInformativeText(
        localized(QStringLiteral("Would you like to replace the current attachment or add the new file to it?")));
    QPushButton* replace = alert->addButton(localized(QStringLiteral("Replace")), QMessageBox::AcceptRole);
    QPushButton* add = alert->addButton(localized(QStringLiteral("Add")), QMessageBox::ActionRole);
    // Needs no handler, as the attachment is to stay as it is.
    alert->addButton(localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    // The Return key replaces the attachment.
    alert->setDefaultButton(replace);
    connect(replace, &QPushButton::clicked, this, &FileAttachmentView::replaceAttachment);
    // As with the screenshot, the coroutine goes on after its task object is dropped.
    connect(add, &QPushButton::clicked, this, [this] {
        auto task = addToAttachment();
        Q_UNUSED(task);
    });
    m_pendingFileAlert = alert;
    alert->open();
}

void FileAttachmentView::replaceAttachment()
{
    // Nothing to do when no file is waiting, as after an earlier answer.
    if (!m_pendingFile)
        return;
    // The waiting file is given to the report first and let go after, since its URL and data are
    // read from it here.
    setAttachment(SupportReport::Attachment{m_pendingFile->url, m_pendingFile->data});
    m_pendingFile.reset();
}

QCoro::Task<> FileAttachmentView::addToAttachment()
{
    if (!m_report || !m_report->attachment() || !m_pendingFile)
        co_return;
    // Copies, because the report's attachment and the waiting file can both change while zip runs.
    const SupportReport::Attachment current = *m_report->attachment();
    const PendingFile adding = *m_pendingFile;
    // Let go before the wait: the add cannot run twice for one file, and a file chosen in the
    // meantime is not wiped when this one finishes.
    m_pendingFile.reset();
    const QPointer<FileAttachmentView> self(this);
    std::exception_ptr failure;
    std::optional<SupportReport::Attachment> archive;
    try {
        auto zipping = zipAttachment(current, adding);
        archive = co_await zipping;
        // Two files that each passed the limit can exceed it together: two of 4,000,000 bytes that
        // hardly compress make an archive of about 8,000,000, which is refused, and the current
        // attachment stays.
        if (archive->data.size() >= maximumFileSize)
            throw FileImportingError(FileImportingError::Case::fileTooLarge);
    } catch (...) {
        // Held rather than registered here, because the error manager is a member of the row and
        // the row may be gone by now.
        failure = std::current_exception();
    }
    // A row closed meanwhile is left alone.
    if (!self)
        co_return;
    if (failure) {
        m_errorManager.registerError(failure);
        co_return;
    }
    // Reached only without a failure, so the archive is set. A report destroyed during the wait is
    // handled by setAttachment().
    setAttachment(std::move(archive));
}
