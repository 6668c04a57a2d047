/*
 * Builds and runs the window that offers to send a found crash report. Submit validates the
 * address and the description, then hands over to postReport; a validation error opens an alert,
 * which may offer to send anyway. While a report is being sent, m_isSending blocks a second send
 * and the controls are disabled. The window refuses to close until markHandledAndClose has
 * recorded the crash, reached by confirming the cancellation or the thanks. The texts of the
 * details and the attachment are filled in when first opened, and the application's state is
 * fetched once and shared by the details and the report.
 */
#include "HVCoreUI/Support/CrashReportView.h"

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Support/LanguageRecognizer.h"
#include "HVCoreUI/Support/PrivacyInformationButton.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/Version.h"
#include "HVCore/Foundation/DateAdditions.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/String+Validation.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// Looks the text up in this library's bundle; the arguments take the place of the %@ marks in
// order.
QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

// For texts looked up in the main bundle instead of this library's.
QString localizedInMainBundle(const QString& key)
{
    return Localized(key, HVBundle::main());
}

// The application's icon with the warning sign over its lower right corner.
QPixmap headerIcon()
{
    // The pixmap holds 128 × 128 device pixels at a ratio of 2, so the drawing below works in 64 ×
    // 64 logical units. The ratio has to be set before the painter is opened on the pixmap.
    const qreal ratio = 2.0;
    QPixmap pixmap(int(64 * ratio), int(64 * ratio));
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The order matters: the sign is painted over the icon, in the quarter that starts at (32,
    // 32).
    painter.drawPixmap(QRect(0, 0, 64, 64), HV::StandardImages::applicationIcon().pixmap(QSize(64, 64), ratio));
    painter.drawImage(QRect(32, 32, 32, 32),
                      HV::symbolImage(QStringLiteral("exclamationmark.triangle.fill"), QColor(255, 190, 0), 32, ratio));
    return pixmap;
}

QFont scaledFont(const QFont& base, qreal factor, bool bold = false)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

} // namespace

QString CrashReportValidationError::errorDescription() const
{
    // This text becomes the alert's title and failureReason the smaller text below it, so a new
    // case needs an entry in both switches.
    switch (m_case) {
    case Case::invalidEmailAddress:
        return localized(QStringLiteral("You need to enter a valid email address."));
    case Case::noDescription:
        return localized(QStringLiteral("Please, consider providing some circumstances under which this issue happened."));
    case Case::notEnglish:
        return localized(QStringLiteral("Your message does not appear to be written in English. Please note that while %@ "
                                        "is translated into various languages, support is provided in English only. "
                                        "Thank you for understanding."),
                         {QGuiApplication::applicationDisplayName()});
    }
    return {};
}

std::optional<QString> CrashReportValidationError::failureReason() const
{
    switch (m_case) {
    case Case::invalidEmailAddress:
        return localized(QStringLiteral("We may need to get in touch with you in order to fix this."));
    case Case::noDescription:
        return localized(QStringLiteral(
            "Include information about ongoing tasks in the application, if the application was in the foreground, or "
            "background; if you have clicked on anything, etc. Trying to figure out the bug just from the report can be "
            "hard and without additional information impossible."));
    case Case::notEnglish:
        return localized(QStringLiteral("You can send the report anyway, but if the message indeed isn't in English, we "
                                        "won't be able to provide you with full support."));
    }
    return std::nullopt;
}

CrashReportView::CrashReportView(CrashReport crashReport, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_crashReport(std::move(crashReport))
{
    // The window flags give a title bar without asking for a close button, so the way out is the
    // Cancel button; closeEvent holds back the other ways of closing.
    setWindowTitle(localizedInMainBundle(QStringLiteral("Crash Report")));
    // Errors registered later, such as a failed send from postReport, reach the user through the
    // alert attached here.
    HV::Environment::set(this, HV::Environment::errorManagerKey, &m_errorManager);
    HV::errorAlert(this, &m_errorManager);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    // The window always takes the size its layout asks for: it grows when a pane is opened,
    // shrinks when it is hidden again, and can't be resized by hand.
    form->setSizeConstraint(QLayout::SetFixedSize);

    auto* content = new QWidget(this);
    content->setFixedWidth(754);
    auto* rows = new QVBoxLayout(content);
    rows->setSpacing(16);
    rows->setContentsMargins(32, 16, 32, 16);

    // The header.
    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    auto* icon = new QLabel(content);
    icon->setPixmap(headerIcon());
    icon->setFixedSize(64, 64);
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    const QString when = HV::Date::localizedString(m_crashReport.date, HV::Date::Style::medium, HV::Date::Style::short_);
    auto* title = new QLabel(localized(QStringLiteral("It seems that there was a crash! %@ found a crash report from %@."),
                                       {QGuiApplication::applicationDisplayName(), when}),
                             content);
    // Plain text, because the label would otherwise guess the format, and a name containing markup
    // could be rendered as such.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(scaledFont(font(), 1.0, true));
    auto* subtitle = new QLabel(localized(QStringLiteral("Please submit the report below or ignore this using the Cancel "
                                                         "button. Submitting this report allows us to fix the issue.")),
                                content);
    subtitle->setWordWrap(true);
    subtitle->setFont(scaledFont(font(), 0.9));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    header->addLayout(texts, 1);
    rows->addLayout(header);

    // The address.
    auto* emailRow = new QHBoxLayout;
    auto* emailLabel = new QLabel(localizedInMainBundle(QStringLiteral("Your Email:")), content);
    // Filled with the address of the last report that was sent successfully, or empty when there
    // is none.
    m_emailField = new QLineEdit(HVCoreUISettings::application().lastEmailAddressUsed().value_or(QString()), content);
    m_emailField->setAccessibleName(emailLabel->text());
    emailLabel->setBuddy(m_emailField);
    emailRow->addWidget(emailLabel);
    emailRow->addSpacing(16);
    emailRow->addWidget(m_emailField, 1);
    rows->addLayout(emailRow);

    // The description.
    auto* descriptionColumn = new QVBoxLayout;
    descriptionColumn->setSpacing(4);
    auto* descriptionLabel =
        new QLabel(localized(QStringLiteral("Please describe circumstances under which this issue occurred:")), content);
    m_descriptionEditor = new QPlainTextEdit(content);
    m_descriptionEditor->setFixedHeight(70);
    m_descriptionEditor->setAccessibleName(descriptionLabel->text());
    // Tab moves on to the next control instead of typing a tab into the description.
    m_descriptionEditor->setTabChangesFocus(true);
    descriptionColumn->addWidget(descriptionLabel);
    descriptionColumn->addWidget(m_descriptionEditor);
    rows->addLayout(descriptionColumn);

    // The details.
    auto* detailsRow = new QHBoxLayout;
    auto* detailsLabel = new QLabel(localizedInMainBundle(QStringLiteral("Details")), content);
    m_detailsToggle = new QToolButton(content);
    m_detailsToggle->setAutoRaise(true);
    m_detailsToggle->setAccessibleName(detailsLabel->text());
    m_detailsToggle->setIcon(HV::symbolIcon(QStringLiteral("chevron.right")));
    connect(m_detailsToggle, &QToolButton::clicked, this, &CrashReportView::toggleDetails);
    detailsRow->addWidget(detailsLabel);
    detailsRow->addStretch();
    detailsRow->addWidget(m_detailsToggle);
    rows->addLayout(detailsRow);
    m_details = new QPlainTextEdit(content);
    m_details->setReadOnly(true);
    m_details->setFixedHeight(256);
    // Stack trace lines stay whole and scroll sideways, which keeps the padded columns of
    // threadBlock aligned; the fixed-width font serves the same end.
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(12);
    m_details->setFont(fixed);
    // Hidden and still empty: toggleDetails fills it when it is first opened, so the application's
    // state isn't asked for just to show the window.
    m_details->setVisible(false);
    rows->addWidget(m_details);

    // The crash report file goes along whole (with the process's number and
    // the paths of the loaded libraries): named here, readable before it
    // goes.
    auto* attachmentRow = new QHBoxLayout;
    // The size is that of the text in UTF-8, before Base64 makes four characters of every three
    // bytes: a file shown as 3,000 bytes travels as 4,000 characters.
    m_attachmentLabel = new QLabel(localized(QStringLiteral("Attachment: %@ (%@)"),
                                             {QFileInfo(m_crashReport.url).fileName(),
                                              QLocale().formattedDataSize(m_crashReport.reportFileContents.toUtf8().size())}),
                                   content);
    m_attachmentLabel->setTextFormat(Qt::PlainText);
    m_attachmentLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_attachmentToggle = new QToolButton(content);
    m_attachmentToggle->setAutoRaise(true);
    m_attachmentToggle->setAccessibleName(localized(QStringLiteral("Attachment")));
    m_attachmentToggle->setIcon(HV::symbolIcon(QStringLiteral("chevron.right")));
    connect(m_attachmentToggle, &QToolButton::clicked, this, &CrashReportView::toggleAttachment);
    attachmentRow->addWidget(m_attachmentLabel);
    attachmentRow->addStretch();
    attachmentRow->addWidget(m_attachmentToggle);
    rows->addLayout(attachmentRow);
    m_attachment = new QPlainTextEdit(content);
    m_attachment->setReadOnly(true);
    m_attachment->setFixedHeight(160);
    // The file is mostly one long line of JSON: folded to the pane's width.
    m_attachment->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_attachment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_attachment->setFont(fixed);
    m_attachment->setAccessibleName(m_attachmentLabel->text());
    m_attachment->setVisible(false);
    rows->addWidget(m_attachment);
    m_systemVersionLabel =
        new QLabel(localized(QStringLiteral("System version: %@"), {Version::currentOS().versionString()}), content);
    m_systemVersionLabel->setTextFormat(Qt::PlainText);
    m_systemVersionLabel->setFont(scaledFont(font(), 0.9));
    m_systemVersionLabel->setForegroundRole(QPalette::PlaceholderText);
    rows->addWidget(m_systemVersionLabel);
    form->addWidget(content);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    form->addWidget(divider);

    // The bar.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 12);
    // These lines tell the user what is sent along, so they have to be kept in step with the form
    // built in postReport.
    m_privacyButton = new PrivacyInformationButton(
        {localized(QStringLiteral("The crash report displayed in the details.")),
         localized(QStringLiteral("The application state with %@ settings."), {QGuiApplication::applicationDisplayName()}),
         localized(QStringLiteral("The crash report file %@, shown in full under Attachment."),
                   {QFileInfo(m_crashReport.url).fileName()})},
        this);
    bar->addWidget(m_privacyButton);
    bar->addStretch();
    // Cancel doesn't close the window directly; it asks first.
    m_cancelButton = new CancelButton([this] { confirmCancellation(); }, this);
    bar->addWidget(m_cancelButton);
    m_submitButton = new QPushButton(this);
    m_submitButton->setDefault(true);
    m_submitButton->setAutoDefault(true);
    // The button has no text of its own, since a label inside it shows the words, so assistive
    // tools need the name set here.
    m_submitButton->setAccessibleName(localized(QStringLiteral("Submit")));
    // A layout inside the button lets the spinner stand beside the words; the stretches on both
    // sides keep the pair centred.
    auto* submitLayout = new QHBoxLayout(m_submitButton);
    submitLayout->setContentsMargins(12, 0, 12, 0);
    // The 6 here and the two margins of 12 are repeated as 6 + 24 in the fixed width below; change
    // them together. With "Sending..." 60 wide and a spinner of 16, the width is 60 + 16 + 6 + 24
    // + 16 = 122.
    submitLayout->setSpacing(6);
    m_spinner = HV::circularProgressView(CircularProgressView::ControlSize::small, m_submitButton);
    m_spinner->setVisible(false);
    m_submitLabel = new QLabel(localized(QStringLiteral("Submit")), m_submitButton);
    // Clicks on the words go through to the button underneath.
    m_submitLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    submitLayout->addStretch();
    submitLayout->addWidget(m_spinner);
    submitLayout->addWidget(m_submitLabel);
    submitLayout->addStretch();
    // Wide enough for the spinner and "Sending...", so it keeps its size.
    m_submitButton->setFixedWidth(m_submitButton->fontMetrics().horizontalAdvance(localized(QStringLiteral("Sending...")))
                                  + CircularProgressView::side(CircularProgressView::ControlSize::small) + 6 + 24 + 16);
    connect(m_submitButton, &QPushButton::clicked, this, &CrashReportView::submit);
    bar->addWidget(m_submitButton);
    form->addLayout(bar);
}

QString CrashReportView::applicationState() const
{
    // Asked for once and then kept, even when empty, so the details and the report carry the same
    // text although the application goes on changing. The first caller, the details pane or
    // postReport, fixes the moment it describes.
    if (!m_applicationState) {
        QString state;
        // An application without a provider simply has an empty state.
        if (const ApplicationSetup::StateProvider& provider = AppSetup().applicationStateProvider())
            state = provider->provideApplicationState();
        m_applicationState = state;
    }
    return *m_applicationState;
}

QString CrashReportView::detailsText() const
{
    // Holds at least the two line feeds, so the pane is never empty once filled, which
    // toggleDetails relies on.
    return m_crashReport.fullStackTrace + QStringLiteral("\n\n") + applicationState();
}

// Throws the first problem found, in the order address, description, language. An error about the
// description or its language therefore means that the address has already passed.
void CrashReportView::validateReport() const
{
    if (EmailValidator().validate(m_emailField->text()) != EmailValidator::Result::correct)
        throw ValidationError(ValidationError::Case::invalidEmailAddress);
    const QString description = m_descriptionEditor->toPlainText();
    // Tested before the language, so the recognizer isn't given an empty text. A description of
    // blanks alone isn't empty and goes on to it.
    if (description.isEmpty())
        throw ValidationError(ValidationError::Case::noDescription);
    if (!LanguageRecognizer::isEnglish(description))
        throw ValidationError(ValidationError::Case::notEnglish);
}

void CrashReportView::submit()
{
    // Checked before validation, so that no validation alert can open over a report on its way.
    if (m_isSending)
        return;
    try {
        validateReport();
    } catch (const ValidationError& error) {
        showValidationError(error);
        return;
    }
    startSending();
}

// Starts the send without validating. Submit comes here after its checks, and the "Send Anyway"
// button comes here directly, hence the second test of m_isSending.
void CrashReportView::startSending()
{
    if (m_isSending)
        return;
    // Has to come before postReport, which runs at once up to its first suspension. When no
    // service address is set it fails without suspending and calls setSending(false) itself; in
    // the reverse order, the window would be left disabled for good.
    setSending(true);
    postReport(this);
}

// The one place where the flag and the controls change, so they can't disagree. postReport calls
// it with false on both of its outcomes, provided the window still exists.
void CrashReportView::setSending(bool sending)
{
    m_isSending = sending;
    m_emailField->setEnabled(!sending);
    m_descriptionEditor->setEnabled(!sending);
    m_cancelButton->setEnabled(!sending);
    m_submitButton->setEnabled(!sending);
    m_spinner->setVisible(sending);
    m_submitLabel->setText(sending ? localized(QStringLiteral("Sending...")) : localized(QStringLiteral("Submit")));
    m_submitLabel->setForegroundRole(sending ? QPalette::PlaceholderText : QPalette::ButtonText);
    // Applies the layout now, so the spinner and the new words don't overlap until the next pass
    // of the event loop.
    m_submitButton->layout()->activate();
}

void CrashReportView::toggleDetails()
{
    const bool show = !m_details->isVisible();
    // Filled on the first opening only; closing and opening again shows the same text.
    if (show && m_details->toPlainText().isEmpty())
        m_details->setPlainText(detailsText());
    m_details->setVisible(show);
    m_detailsToggle->setIcon(show ? HV::symbolIcon(QStringLiteral("chevron.down")) : HV::symbolIcon(QStringLiteral("chevron.right")));
}

void CrashReportView::toggleAttachment()
{
    const bool show = !m_attachment->isVisible();
    // The file's text as read, which is what a send carries.
    if (show && m_attachment->toPlainText().isEmpty())
        m_attachment->setPlainText(m_crashReport.reportFileContents);
    // Also changes the window's height, through the fixed size constraint of the outer layout.
    m_attachment->setVisible(show);
    m_attachmentToggle->setIcon(show ? HV::symbolIcon(QStringLiteral("chevron.down")) : HV::symbolIcon(QStringLiteral("chevron.right")));
}

// Prepares an alert without opening it: the caller adds its buttons and then calls open(). An
// earlier alert is closed first, so this view shows one of them at a time.
QMessageBox* CrashReportView::makeAlert(const QString& title, const QString& message)
{
    if (m_alert)
        m_alert->close();
    auto* alert = new QMessageBox(this);
    // The alert deletes itself once closed, so callers use the returned pointer only while setting
    // it up.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks this window alone, so the fields can't be edited while a question about them is open.
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    // The title and message are shown as they are, with no markup interpreted.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(title);
    alert->setInformativeText(message);
    m_alert = alert;
    return alert;
}

void CrashReportView::confirmCancellation()
{
    QMessageBox* alert =
        makeAlert(localized(QStringLiteral("Please consider submitting this report. We can't fix what we don't know is broken.")),
                  localized(QStringLiteral("Submitting this report allows us to fix the issue.")));
    QPushButton* cancelAnyway = alert->addButton(localized(QStringLiteral("Cancel Anyway")), QMessageBox::DestructiveRole);
    // As the only button with the reject role, this one also answers to Escape, so dismissing the
    // question returns to the report and doesn't discard it.
    alert->addButton(localized(QStringLiteral("Review Report")), QMessageBox::RejectRole);
    connect(cancelAnyway, &QPushButton::clicked, this, &CrashReportView::markHandledAndClose);
    // Returns at once; the answer arrives later through the buttons.
    alert->open();
}

void CrashReportView::showValidationError(const ValidationError& error)
{
    QMessageBox* alert = makeAlert(error.errorDescription(), error.failureReason().value_or(QString()));
    // The empty action means that OK just closes the alert and leaves the user with the form.
    alert->addButton(new OKButton({}, alert), QMessageBox::AcceptRole);
    if (error.offersSendAnyway()) {
        QPushButton* sendAnyway = alert->addButton(localized(QStringLiteral("Send Anyway")), QMessageBox::ActionRole);
        // Connected to startSending and not to submit, which would validate again and stop at the
        // same error.
        connect(sendAnyway, &QPushButton::clicked, this, &CrashReportView::startSending);
    }
    alert->open();
}

void CrashReportView::showThanks()
{
    QMessageBox* alert = makeAlert(localized(QStringLiteral("Thank you for the report!")),
                                   localized(QStringLiteral("We'll look into it as soon as possible!")));
    // Replaces the warning sign that makeAlert sets.
    alert->setIcon(QMessageBox::Information);
    // The window stays until the thanks are confirmed; the crash is recorded as handled at that
    // moment.
    alert->addButton(new OKButton([this] { markHandledAndClose(); }, alert), QMessageBox::AcceptRole);
    alert->open();
}

void CrashReportView::markHandledAndClose()
{
    // Stores the crash's date, not the current time, and does so for a cancelled report as well as
    // for a sent one.
    HVCoreUISettings::application().setLastReportedCrash(m_crashReport.date);
    // Must be set before close() runs, or closeEvent turns the request down.
    m_shouldClose = true;
    // Closing waits until the click in the alert, a child of this window, has been dealt with.
    // With `this` as the context, the timer's call is dropped if the window is destroyed first.
    QTimer::singleShot(100, this, [this] { close(); });
}

void CrashReportView::closeEvent(QCloseEvent* event)
{
    // Only a report dealt with lets the window go.
    if (!m_shouldClose) {
        // Ignoring the event keeps the window open, so a close command from the window system
        // can't skip the confirmation.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
