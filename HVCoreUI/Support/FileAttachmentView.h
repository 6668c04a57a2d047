#pragma once

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Support/SupportReport.h"

#include "HVCore/Logging/HVError.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include <QFileDialog>
class QLabel;
class QMenu;
class QToolButton;
#include <QMessageBox>
class QPushButton;

// The attachment row of the support form: one file for the report, chosen
// in a file chooser, taken as a screenshot, or the debug log. A second file
// chosen while one is attached replaces it or joins it in a zip archive.
// Every attachment stays under one size limit. A picture shows as a
// thumbnail, so that a screenshot is seen before it goes, and any
// attachment can be removed. Failures show in the row's own alert. It edits
// the report's attachment and keeps none of its own. Main thread.
class FileAttachmentView final : public QWidget
{
    Q_OBJECT

public:
    // The limit for every attachment, whatever its source: a file of this
    // size or more is refused.
    static constexpr qint64 maximumFileSize = 5'000'000;

    class DebugLogAttachingError final : public HVError
    {
    public:
        enum class Case { noInformation, tooLarge };
        explicit DebugLogAttachingError(Case errorCase) : m_case(errorCase) {}
        Case errorCase() const { return m_case; }
        QString errorDescription() const override;
        bool operator==(const DebugLogAttachingError& other) const { return m_case == other.m_case; }

    private:
        Case m_case;
    };

    class FileImportingError final : public HVError
    {
    public:
        enum class Case { fileTooLarge };
        explicit FileImportingError(Case errorCase = Case::fileTooLarge) : m_case(errorCase) {}
        QString errorDescription() const override;
        bool operator==(const FileImportingError& other) const { return m_case == other.m_case; }

    private:
        Case m_case;
    };

    explicit FileAttachmentView(SupportReport* report, QWidget* parent = nullptr);

    // "Debug Log": the session log replaces the attachment.
    void attachDebugLog();
    // "Take Screenshot...": a screenshot replaces the attachment; a
    // cancelled one changes nothing and shows nothing.
    QCoro::Task<> takeScreenshot();
    // "Select File...": opens the chooser.
    void selectFile();
    // The chooser's answer: attaches the file at once, or, with a file
    // attached, asks whether to replace it or add the new one.
    void handleImportResult(const QUrl& url);
    // The question's answers.
    void replaceAttachment();
    QCoro::Task<> addToAttachment();

    ErrorManager& errorManager() { return m_errorManager; }
    QPushButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }
    QLabel* nameLabel() const { return m_nameLabel; }
    // The picture attached, scaled down; hidden for other files.
    QLabel* thumbnailLabel() const { return m_thumbnailLabel; }
    // Removes the attachment; hidden without one.
    QToolButton* removeButton() const { return m_removeButton; }
    void removeAttachment();
    QFileDialog* chooser() const { return m_chooser; }
    QMessageBox* pendingFileAlert() const { return m_pendingFileAlert; }

    // A file that waits for the replace-or-add answer.
    struct PendingFile final
    {
        QUrl url;
        QByteArray data;
    };
    const std::optional<PendingFile>& pendingFile() const { return m_pendingFile; }

private:
    // The whole file; throws with the file's name when it cannot be read.
    static QByteArray readFile(const QString& path);
    // The archive of both files (the current one first), as the new
    // attachment; throws, leaving the attachment, when it cannot be made.
    static QCoro::Task<SupportReport::Attachment> zipAttachment(SupportReport::Attachment current, PendingFile adding);
    void updateLabel();
    void setAttachment(std::optional<SupportReport::Attachment> attachment);

    QPointer<SupportReport> m_report;
    ErrorManager m_errorManager;
    std::optional<PendingFile> m_pendingFile;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_thumbnailLabel = nullptr;
    QToolButton* m_removeButton = nullptr;
    QPushButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QPointer<QFileDialog> m_chooser;
    QPointer<QMessageBox> m_pendingFileAlert;
};
