#pragma once

#include "HVCoreUI/Support/SupportReport.h"
#include "HVCoreUI/Support/SupportView.h"

#include <optional>

class FileAttachmentView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

// The form of one section: the reply address, the section's own controls,
// the message with at most one notice under it (a message that seems not
// English, or a very long one; neither stops a send), the attachment, and
// a disclosure of everything else the report carries. A file dropped on
// the form becomes the attachment. A section that cannot be sent says so
// at the top, and the form cannot be filled in.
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
    // Whether the section could not be sent when the form was made; the
    // form then says why and takes no input.
    bool isUnavailable() const { return m_isUnavailable; }
    // The notice of a section that cannot be sent; hidden otherwise.
    QLabel* unavailableNotice() const { return m_unavailableNotice; }
    QWidget* messageLabel() const { return m_messageLabel; }
    // The disclosure of what goes with the report, and its text.
    QToolButton* enclosedToggle() const { return m_enclosedToggle; }
    QPlainTextEdit* enclosedDetails() const { return m_enclosedDetails; }
    // What the disclosure shows: the section's enclosed information and the
    // attachment's name and size.
    QString enclosedText() const;
    void setEnclosedInformationShown(bool shown);

    // A drop of file URLs: the first readable file, under the size limit,
    // replaces the attachment; anything else changes nothing.
    bool dropURLs(const QList<QUrl>& urls);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateMessageValidationWarning(const QString& message);
    void refreshEnclosedDetails();

    SupportSection* m_section;
    QPointer<SupportReport> m_report;
    std::optional<QString> m_messageValidationWarning;
    QLineEdit* m_emailField = nullptr;
    QPlainTextEdit* m_messageEditor = nullptr;
    QLabel* m_warningLabel = nullptr;
    FileAttachmentView* m_attachmentView = nullptr;
    bool m_isUnavailable = false;
    QLabel* m_unavailableNotice = nullptr;
    QWidget* m_messageLabel = nullptr;
    QWidget* m_messageGroup = nullptr;
    QToolButton* m_enclosedToggle = nullptr;
    QPlainTextEdit* m_enclosedDetails = nullptr;
    QScrollArea* m_scrollArea = nullptr;
};
