/*
 * Builds the form for one support section and writes what the user enters straight into that
 * section's report. Email and message go there on each edit, and a dropped file through
 * dropURLs(); the attachment view works on the same report. The report's attachmentChanged signal
 * leads back to the disclosure, which lists what goes along with the message. Checks of the
 * message only inform: the text is stored whether or not a warning appears. A section that gives a
 * reason for being unavailable still shows its form, but with the inputs disabled and drops
 * refused.
 */
#include "HVCoreUI/Support/SupportView+SectionContent.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Support/FileAttachmentView.h"
#include "HVCoreUI/Support/LanguageRecognizer.h"
#include "HVCoreUI/Support/SupportSection.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Looks the key up in the HVCoreUI bundle and fills its placeholders from the arguments.
QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

// Characters as the user sees them.
qsizetype characterCount(const QString& text)
{
    // Steps from one grapheme boundary to the next. An "e" followed by a combining accent is two
    // code units but one step, so it counts once; an empty text gives 0. QString::size() would
    // count such letters and many emoji more than once and reach the limits in messageWarning()
    // too early.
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
    // Without this the frame would not paint the background role set next, and the group would not
    // stand out from the form.
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Base);
    return frame;
}

} // namespace

// Keeps the address of the section's own report, not a copy, so what is typed here is at once
// visible through section->report(). The section has to outlive the use of this view, as
// enclosedText() asks it again later.
SupportView::SupportSectionContentView::SupportSectionContentView(SupportSection* section,
                                                                  const std::optional<QString>& message, QWidget* parent)
    : QWidget(parent), m_section(section), m_report(&section->report())
{
    setAcceptDrops(true);
    // Has to come before the editor is created, which takes its first text from the report.
    // Without a message handed in, the text already in the report stays.
    if (message)
        m_report->setMessage(*message);

    // The form grows beyond the window only while the disclosure is open.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the area. With the horizontal bar switched off below,
    // long texts wrap instead of running out of sight.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scrollArea);
    auto* inner = new QWidget(m_scrollArea);
    inner->setAutoFillBackground(false);
    m_scrollArea->setWidget(inner);

    auto* form = new QVBoxLayout(inner);
    // The form never gets less than its fields need: the area scrolls.
    form->setSizeConstraint(QLayout::SetMinimumSize);
    form->setContentsMargins(20, 12, 20, 8);
    form->setSpacing(12);

    // Asked once, while the form is built: the notice, the disabled groups and m_isUnavailable all
    // rest on this answer and do not change later.
    const std::optional<QString> unavailable = section->unavailabilityReason();
    m_isUnavailable = unavailable.has_value();
    // Created in either case, but it stays empty and hidden for a section that is available.
    m_unavailableNotice = new QLabel(unavailable.value_or(QString()), inner);
    m_unavailableNotice->setObjectName(QStringLiteral("supportUnavailableNotice"));
    m_unavailableNotice->setTextFormat(Qt::PlainText);
    m_unavailableNotice->setWordWrap(true);
    m_unavailableNotice->setMargin(10);
    // The tint set below as the Window colour is painted only with this switched on.
    m_unavailableNotice->setAutoFillBackground(true);
    QPalette tinted = m_unavailableNotice->palette();
    tinted.setColor(QPalette::Window, QColor(255, 190, 0, 60));
    m_unavailableNotice->setPalette(tinted);
    QFont noticeFont = m_unavailableNotice->font();
    noticeFont.setBold(true);
    m_unavailableNotice->setFont(noticeFont);
    m_unavailableNotice->setVisible(unavailable.has_value());
    form->addWidget(m_unavailableNotice);

    auto* emailGroup = group(inner);
    auto* emailRow = new QHBoxLayout(emailGroup);
    auto* emailLabel = new QLabel(localized(QStringLiteral("Your Email")), emailGroup);
    m_emailField = new QLineEdit(m_report->emailAddress(), emailGroup);
    m_emailField->setFrame(false);
    m_emailField->setAccessibleName(emailLabel->text());
    // Only a hint for input methods such as on-screen keyboards; it does not check the address.
    m_emailField->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    emailLabel->setBuddy(m_emailField);
    emailRow->addWidget(emailLabel);
    emailRow->addSpacing(32);
    emailRow->addWidget(m_emailField, 1);
    form->addWidget(emailGroup);
    // textEdited comes only from the user's typing. Setting the field's text from code would not
    // reach the report.
    connect(m_emailField, &QLineEdit::textEdited, m_report, &SupportReport::setEmailAddress);

    // A section may add nothing and return null, so the pointer is checked here and again where
    // the parts are disabled.
    QWidget* extras = section->makeAdditionalBody(inner);
    if (extras)
        form->addWidget(extras);

    auto* messageColumn = new QVBoxLayout;
    messageColumn->setSpacing(4);
    auto* messageGroup = group(inner);
    m_messageGroup = messageGroup;
    auto* messageRow = new QHBoxLayout(messageGroup);
    auto* messageLabel = new QLabel(localized(QStringLiteral("Message")), messageGroup);
    m_messageLabel = messageLabel;
    m_messageEditor = new QPlainTextEdit(m_report->message(), messageGroup);
    m_messageEditor->setFrameShape(QFrame::NoFrame);
    m_messageEditor->setMinimumHeight(200);
    // Tab leaves the editor for the next field, so the form can be walked through by keyboard; no
    // tab character gets into the message by typing.
    m_messageEditor->setTabChangesFocus(true);
    m_messageEditor->setAccessibleName(messageLabel->text());
    messageLabel->setBuddy(m_messageEditor);
    messageRow->addWidget(messageLabel, 0, Qt::AlignTop);
    messageRow->addSpacing(32);
    messageRow->addWidget(m_messageEditor, 1);
    // A click on the label or anywhere else in the group starts typing.
    messageLabel->installEventFilter(this);
    messageGroup->installEventFilter(this);
    messageColumn->addWidget(messageGroup, 1);
    m_warningLabel = new QLabel(inner);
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
    // Held by no member: only the textChanged handler below switches it.
    // updateMessageValidationWarning() by itself shows or hides the label and not the icon.
    auto* warningIcon = new QLabel(inner);
    warningIcon->setPixmap(HV::symbolIcon(QStringLiteral("exclamationmark.triangle.fill"), QColor(255, 59, 48)).pixmap(14, 14));
    warningIcon->setVisible(false);
    warningRow->addWidget(warningIcon, 0, Qt::AlignTop);
    warningRow->addWidget(m_warningLabel, 1);
    messageColumn->addLayout(warningRow);
    // The message column is the one item with a stretch, so spare height goes to the editor.
    form->addLayout(messageColumn, 1);
    // Only an edit is checked: a message handed in gets no notice until then.
    connect(m_messageEditor, &QPlainTextEdit::textChanged, this, [this, warningIcon] {
        // The report is updated first and regardless of the warning, which is worked out from the
        // same text. The icon comes last because it reads the result that
        // updateMessageValidationWarning() has just stored.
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

    auto* attachmentGroup = group(inner);
    auto* attachmentRow = new QHBoxLayout(attachmentGroup);
    // Works on the same report that dropURLs() writes to.
    m_attachmentView = new FileAttachmentView(m_report, attachmentGroup);
    attachmentRow->addWidget(m_attachmentView);
    form->addWidget(attachmentGroup);

    // Everything else that goes, shown before it goes.
    m_enclosedToggle = new QToolButton(inner);
    m_enclosedToggle->setObjectName(QStringLiteral("supportEnclosedToggle"));
    m_enclosedToggle->setText(localized(QStringLiteral("Sent with Your Report")));
    m_enclosedToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_enclosedToggle->setAutoRaise(true);
    m_enclosedToggle->setCheckable(true);
    m_enclosedToggle->setIcon(HV::symbolIcon(QStringLiteral("chevron.right")));
    // The same method serves clicks and calls from code, so the button and the details cannot
    // drift apart.
    connect(m_enclosedToggle, &QToolButton::toggled, this, &SupportSectionContentView::setEnclosedInformationShown);
    form->addWidget(m_enclosedToggle, 0, Qt::AlignLeft);
    m_enclosedDetails = new QPlainTextEdit(inner);
    m_enclosedDetails->setObjectName(QStringLiteral("supportEnclosedDetails"));
    m_enclosedDetails->setReadOnly(true);
    m_enclosedDetails->setFixedHeight(150);
    m_enclosedDetails->setFont(HV::TextStyles::font(HV::TextStyles::Style::subheadline));
    m_enclosedDetails->setVisible(false);
    form->addWidget(m_enclosedDetails);
    // A file added or removed while the details are open shows up in them at once.
    if (m_report)
        connect(m_report, &SupportReport::attachmentChanged, this, &SupportSectionContentView::refreshEnclosedDetails);

    if (unavailable) {
        // Nothing to fill in that could not be sent.
        for (QWidget* part : {static_cast<QWidget*>(emailGroup), extras, static_cast<QWidget*>(messageGroup),
                              static_cast<QWidget*>(attachmentGroup)}) {
            // Disabling a group also disables the fields inside it. The disclosure is left out of
            // the list, so it can still be opened.
            if (part)
                part->setEnabled(false);
        }
        setAcceptDrops(false);
    }
}

// Puts together the section's own information, if it gives any, and one line about the attachment,
// with an empty line between them. The attachment line is there in either case, so the text is
// never empty. Only the file's name and size are shown, not its folder.
QString SupportView::SupportSectionContentView::enclosedText() const
{
    QStringList parts;
    if (const std::optional<QString> information = m_section->enclosedInformation())
        parts.append(*information);
    const std::optional<SupportReport::Attachment> attachment =
        m_report ? m_report->attachment() : std::optional<SupportReport::Attachment>();
    if (attachment)
        parts.append(localized(QStringLiteral("Attachment: %@ (%@)"),
                               {QFileInfo(attachment->url.path()).fileName(), QLocale().formattedDataSize(attachment->data.size())}));
    else
        parts.append(localized(QStringLiteral("No attachment.")));
    return parts.join(QStringLiteral("\n\n"));
}

void SupportView::SupportSectionContentView::refreshEnclosedDetails()
{
    // Taken afresh, so that it is what a send now would carry.
    if (m_enclosedDetails->isVisibleTo(this))
        m_enclosedDetails->setPlainText(enclosedText());
}

// Can be called by the toggle or from code. From code with a new state, setChecked() emits toggled
// and this method runs once more inside itself; that inner call finds the button already right, so
// it goes no deeper, and the outer one then sets the same state again.
void SupportView::SupportSectionContentView::setEnclosedInformationShown(bool shown)
{
    if (m_enclosedToggle->isChecked() != shown)
        m_enclosedToggle->setChecked(shown);
    m_enclosedToggle->setIcon(HV::symbolIcon(shown ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    m_enclosedDetails->setVisible(shown);
    // Must follow setVisible(), since it does nothing while the details are hidden.
    refreshEnclosedDetails();
    if (shown) {
        // Once the form has its new height, it scrolls to the disclosure.
        QTimer::singleShot(0, this, [area = QPointer<QScrollArea>(m_scrollArea), details = QPointer<QPlainTextEdit>(m_enclosedDetails)] {
            // The call runs later from the event loop, when either widget may already be gone.
            if (!area || !details)
                return;
            // Applies the pending layout now; otherwise the position read next could still be the
            // one from before the details were shown.
            area->widget()->layout()->activate();
            // The whole editor, not only its text cursor.
            const QRect frame(details->mapTo(area->widget(), QPoint(0, 0)), details->size());
            // The margins reach from the centre to the edges and 8 pixels beyond. With the fixed
            // height of 150 the vertical margin is 75 + 8 = 83.
            area->ensureVisible(frame.center().x(), frame.center().y(), frame.width() / 2, frame.height() / 2 + 8);
        });
    }
}

// Brings the details up to date each time the form appears. The focus is set from the event loop,
// after the show event has been handled, so that the email field ends up with it.
void SupportView::SupportSectionContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshEnclosedDetails();
    QTimer::singleShot(0, m_emailField, [field = QPointer<QLineEdit>(m_emailField)] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

void SupportView::SupportSectionContentView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Settings changed in another window show on coming back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshEnclosedDetails();
}

// Sees the events of the message label and of the group around it, both of which the constructor
// registers. While the group is disabled the editor is too, and clicks then pass through without
// moving the focus.
bool SupportView::SupportSectionContentView::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_messageLabel || watched == m_messageGroup) && event->type() == QEvent::MouseButtonPress
        && m_messageEditor->isEnabled()) {
        m_messageEditor->setFocus(Qt::MouseFocusReason);
        // A press on the label ends here, whereas one on the group goes on to its normal handling.
        return watched == m_messageLabel;
    }
    return QWidget::eventFilter(watched, event);
}

bool SupportView::SupportSectionContentView::containsNonEnglishScalar(const QString& text)
{
    // Converting to UCS-4 joins surrogate pairs, so a character outside the basic plane is tested
    // as one value and not as two halves. The first hit ends the search; an empty text has none.
    for (const char32_t scalar : text.toUcs4()) {
        if (SupportReport::isNonEnglishScalar(scalar))
            return true;
    }
    return false;
}

// Gives at most one warning, and the one about language wins over the one about length. A text of
// 5000 characters that is not in English gets the first; the second appears only once the language
// passes.
std::optional<QString> SupportView::SupportSectionContentView::messageWarning(const QString& message)
{
    const qsizetype count = characterCount(message);
    // Language is guessed only from 26 characters on, as a short text offers too little to go by.
    // Order matters here: for 25 or fewer the recognizer is not called. The check of single
    // letters below has no such minimum, so even one character can bring up the warning.
    const bool notEnglish = count > 25 && !LanguageRecognizer::isEnglish(message);
    if (notEnglish || containsNonEnglishScalar(message))
        return localized(QStringLiteral("Your message contains letters which usually indicate that the message is not "
                                        "written in English. Please note that while %@ is translated into various "
                                        "languages, support is provided in English only. Thank you for understanding."),
                         {QGuiApplication::applicationDisplayName()});
    // Exactly 4000 characters still pass; 4001 bring up the notice.
    if (count > 4000)
        return localized(QStringLiteral("Your message is fairly long. Please do not copy-paste parts of the debug log "
                                        "into this message. If you need to send a log, please create a text file with "
                                        "it and add it as an attachment. Thank you for understanding."));
    return std::nullopt;
}

// Stores the result as well as showing it, because the textChanged handler takes the icon's
// visibility from the stored value. No warning clears the label and hides it.
void SupportView::SupportSectionContentView::updateMessageValidationWarning(const QString& message)
{
    m_messageValidationWarning = messageWarning(message);
    m_warningLabel->setText(m_messageValidationWarning.value_or(QString()));
    m_warningLabel->setVisible(m_messageValidationWarning.has_value());
}

// Takes the first of the URLs and ignores the rest. The result says whether the drop was dealt
// with, not whether a file was attached: false for nothing usable or a file that cannot be read,
// true for one that was attached or turned down with an error shown. It tests for an unavailable
// section itself, so a direct call is refused as well as a drag.
bool SupportView::SupportSectionContentView::dropURLs(const QList<QUrl>& urls)
{
    if (urls.isEmpty() || !urls.constFirst().isLocalFile() || !m_report || m_isUnavailable)
        return false;
    QFile file(urls.constFirst().toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // readAll() gives back what it got even when reading breaks off, so the error state is what
    // keeps a partial file from being attached.
    if (file.error() != QFileDevice::NoError)
        return false;
    // The one limit of every attachment.
    if (data.size() >= FileAttachmentView::maximumFileSize) {
        m_attachmentView->errorManager().registerError(FileAttachmentView::FileImportingError());
        return true;
    }
    // Replaces an earlier attachment. The bytes go along with the URL, so later changes to the
    // file do not alter what the report holds.
    m_report->setAttachment(SupportReport::Attachment{urls.constFirst(), data});
    return true;
}

void SupportView::SupportSectionContentView::dragEnterEvent(QDragEnterEvent* event)
{
    // Looks at the first URL only, as dropURLs() does. The file is not opened while it is dragged,
    // so one that cannot be read or is too large is found out only at the drop.
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty()
        && event->mimeData()->urls().constFirst().isLocalFile())
        event->acceptProposedAction();
}

void SupportView::SupportSectionContentView::dropEvent(QDropEvent* event)
{
    // The drop is accepted also when the file was too large, since the user has been told by then.
    if (dropURLs(event->mimeData()->urls()))
        event->acceptProposedAction();
}
