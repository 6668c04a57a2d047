#pragma once

#include "HVCoreUI/Support/SupportReport.h"
#include "HVCoreUI/Support/SupportView.h"

#include <optional>

class FileAttachmentView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The form of one section: the reply address, the section's own controls,
// the message with at most one notice under it (a message that seems not
// English, or a very long one; neither stops a send), and the attachment.
// A file dropped on the form becomes the attachment.
class SupportView::SupportSectionContentView final : public QWidget
{
public:
    // A message handed in (from a support request) replaces the report's.
    SupportSectionContentView(SupportSection* section, const std::optional<QString>& message, QWidget* parent = nullptr);

    SupportSection* section() const { return m_section; }
    const std::optional<QString>& messageValidationWarning() const { return m_messageValidationWarning; }
    // The notice for the message, if any: the language one first.
    static std::optional<QString> messageWarning(const QString& message);
    static bool containsNonEnglishScalar(const QString& text);

    QLineEdit* emailField() const { return m_emailField; }
    QPlainTextEdit* messageEditor() const { return m_messageEditor; }
    QLabel* warningLabel() const { return m_warningLabel; }
    FileAttachmentView* attachmentView() const { return m_attachmentView; }

    // A drop of file URLs: the first readable file, under the size limit,
    // replaces the attachment; anything else changes nothing.
    bool dropURLs(const QList<QUrl>& urls);

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateMessageValidationWarning(const QString& message);

    SupportSection* m_section;
    QPointer<SupportReport> m_report;
    std::optional<QString> m_messageValidationWarning;
    QLineEdit* m_emailField = nullptr;
    QPlainTextEdit* m_messageEditor = nullptr;
    QLabel* m_warningLabel = nullptr;
    FileAttachmentView* m_attachmentView = nullptr;
};
