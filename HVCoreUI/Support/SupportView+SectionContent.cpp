#include "HVCoreUI/Support/SupportView+SectionContent.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Support/FileAttachmentView.h"
#include "HVCoreUI/Support/LanguageRecognizer.h"
#include "HVCoreUI/Support/SupportSection.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/Localized.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

// Characters as the user sees them.
qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// A group of the form: a frame around its rows.
QFrame* group(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Base);
    return frame;
}

} // namespace

SupportView::SupportSectionContentView::SupportSectionContentView(SupportSection* section,
                                                                  const std::optional<QString>& message, QWidget* parent)
    : QWidget(parent), m_section(section), m_report(&section->report())
{
    setAcceptDrops(true);
    if (message)
        m_report->setMessage(*message);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(20, 12, 20, 0);
    form->setSpacing(12);

    auto* emailGroup = group(this);
    auto* emailRow = new QHBoxLayout(emailGroup);
    auto* emailLabel = new QLabel(localized(QStringLiteral("Your Email")), emailGroup);
    m_emailField = new QLineEdit(m_report->emailAddress(), emailGroup);
    m_emailField->setFrame(false);
    m_emailField->setAccessibleName(emailLabel->text());
    m_emailField->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    emailLabel->setBuddy(m_emailField);
    emailRow->addWidget(emailLabel);
    emailRow->addSpacing(32);
    emailRow->addWidget(m_emailField, 1);
    form->addWidget(emailGroup);
    connect(m_emailField, &QLineEdit::textEdited, m_report, &SupportReport::setEmailAddress);

    if (QWidget* extras = section->makeAdditionalBody(this))
        form->addWidget(extras);

    auto* messageColumn = new QVBoxLayout;
    messageColumn->setSpacing(4);
    auto* messageGroup = group(this);
    auto* messageRow = new QHBoxLayout(messageGroup);
    auto* messageLabel = new QLabel(localized(QStringLiteral("Message")), messageGroup);
    m_messageEditor = new QPlainTextEdit(m_report->message(), messageGroup);
    m_messageEditor->setFrameShape(QFrame::NoFrame);
    m_messageEditor->setMinimumHeight(200);
    m_messageEditor->setTabChangesFocus(true);
    m_messageEditor->setAccessibleName(messageLabel->text());
    messageLabel->setBuddy(m_messageEditor);
    messageRow->addWidget(messageLabel, 0, Qt::AlignTop);
    messageRow->addSpacing(32);
    messageRow->addWidget(m_messageEditor, 1);
    messageColumn->addWidget(messageGroup, 1);
    m_warningLabel = new QLabel(this);
    m_warningLabel->setTextFormat(Qt::PlainText);
    m_warningLabel->setWordWrap(true);
    QFont warningFont = HV::TextStyles::font(HV::TextStyles::Style::subheadline);
    warningFont.setBold(true);
    m_warningLabel->setFont(warningFont);
    QPalette red = m_warningLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 59, 48));
    m_warningLabel->setPalette(red);
    m_warningLabel->setVisible(false);
    auto* warningRow = new QHBoxLayout;
    auto* warningIcon = new QLabel(this);
    warningIcon->setPixmap(HV::symbolIcon(QStringLiteral("exclamationmark.triangle.fill"), QColor(255, 59, 48)).pixmap(14, 14));
    warningIcon->setVisible(false);
    warningRow->addWidget(warningIcon, 0, Qt::AlignTop);
    warningRow->addWidget(m_warningLabel, 1);
    messageColumn->addLayout(warningRow);
    form->addLayout(messageColumn, 1);
    // Only an edit is checked: a message handed in gets no notice until then.
    connect(m_messageEditor, &QPlainTextEdit::textChanged, this, [this, warningIcon] {
        const QString text = m_messageEditor->toPlainText();
        if (m_report)
            m_report->setMessage(text);
        updateMessageValidationWarning(text);
        warningIcon->setVisible(m_messageValidationWarning.has_value());
    });

    // The fields start at one edge.
    const int labelWidth = std::max(emailLabel->sizeHint().width(), messageLabel->sizeHint().width());
    emailLabel->setFixedWidth(labelWidth);
    messageLabel->setFixedWidth(labelWidth);

    auto* attachmentGroup = group(this);
    auto* attachmentRow = new QHBoxLayout(attachmentGroup);
    m_attachmentView = new FileAttachmentView(m_report, attachmentGroup);
    attachmentRow->addWidget(m_attachmentView);
    form->addWidget(attachmentGroup);
}

void SupportView::SupportSectionContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, m_emailField, [field = QPointer<QLineEdit>(m_emailField)] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

bool SupportView::SupportSectionContentView::containsNonEnglishScalar(const QString& text)
{
    for (const char32_t scalar : text.toUcs4()) {
        if (SupportReport::isNonEnglishScalar(scalar))
            return true;
    }
    return false;
}

std::optional<QString> SupportView::SupportSectionContentView::messageWarning(const QString& message)
{
    const qsizetype count = characterCount(message);
    const bool notEnglish = count > 25 && !LanguageRecognizer::isEnglish(message);
    if (notEnglish || containsNonEnglishScalar(message))
        return localized(QStringLiteral("Your message contains letters which usually indicate that the message is not "
                                        "written in English. Please note that while %@ is translated into various "
                                        "languages, support is provided in English only. Thank you for understanding."),
                         {ApplicationSetup::processName()});
    if (count > 4000)
        return localized(QStringLiteral("Your message is fairly long. Please do not copy-paste parts of the debug log "
                                        "into this message. If you need to send a log, please create a text file with "
                                        "it and add it as an attachment. Thank you for understanding."));
    return std::nullopt;
}

void SupportView::SupportSectionContentView::updateMessageValidationWarning(const QString& message)
{
    m_messageValidationWarning = messageWarning(message);
    m_warningLabel->setText(m_messageValidationWarning.value_or(QString()));
    m_warningLabel->setVisible(m_messageValidationWarning.has_value());
}

bool SupportView::SupportSectionContentView::dropURLs(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.constFirst().isLocalFile() || !m_report)
        return false;
    QFile file(urls.constFirst().toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // The one limit of every attachment.
    if (data.size() >= FileAttachmentView::maximumFileSize) {
        m_attachmentView->errorManager().registerError(FileAttachmentView::FileImportingError());
        return true;
    }
    m_report->setAttachment(SupportReport::Attachment{urls.constFirst(), data});
    return true;
}

void SupportView::SupportSectionContentView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty()
        && event->mimeData()->urls().constFirst().isLocalFile())
        event->acceptProposedAction();
}

void SupportView::SupportSectionContentView::dropEvent(QDropEvent* event)
{
    if (dropURLs(event->mimeData()->urls()))
        event->acceptProposedAction();
}
