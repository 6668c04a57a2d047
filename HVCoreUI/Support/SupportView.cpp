/*
 * Runs the support window's content: a selection decides which face is shown, and the bottom bar
 * sends the chosen section's report. Selection changes go through setSelectedSectionIdentifier()
 * to rebuildFace(), which makes a new form or returns to the list. A send is validated first, then
 * awaited in the submit() coroutine, and ends in either the error manager or the thank-you alert.
 * Showing the view takes over a pending support request, and hiding it clears the selection. The
 * bar has to be told about each change of selection or sending state through follow().
 */
#include "HVCoreUI/Support/SupportView.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Support/SupportSection.h"
#include "HVCoreUI/Support/SupportView+BottomBar.h"
#include "HVCoreUI/Support/SupportView+Header.h"
#include "HVCoreUI/Support/SupportView+HolidayWarning.h"
#include "HVCoreUI/Support/SupportView+SectionContent.h"
#include "HVCoreUI/Support/SupportView+SectionSelection.h"
#include "HVCoreUI/Support/SupportWindow.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QString localized(const QString& key)
{
    return Localized(key, HV::Bundle::coreUI());
}

// The maker's logo and name above the content.
QWidget* makerStrip(QWidget* parent)
{
    auto* strip = new QWidget(parent);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 8, 0, 0);
    row->addStretch();
    auto* logo = new QLabel(strip);
    logo->setPixmap(QIcon(QStringLiteral(":/HVCoreUI/Images/HVLogo.svg")).pixmap(QSize(16, 16), strip->devicePixelRatioF()));
    row->addWidget(logo);
    auto* name = new QLabel(Localized(QStringLiteral("Halvard Software"), HVBundle::main()), strip);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name);
    row->addStretch();
    return strip;
}

} // namespace

SupportView::SupportView(QWidget* parent) : QWidget(parent)
{
    // Set on this view before the children are made, so that the manager is already in place while
    // they are constructed.
    HV::Environment::set(this, HV::Environment::errorManagerKey, &m_errorManager);
    HV::errorAlert(this, &m_errorManager);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makerStrip(this));

    m_faces = new QStackedLayout;
    m_listFace = new QWidget(this);
    auto* list = new QVBoxLayout(m_listFace);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    m_headerView = new HeaderView(m_listFace);
    m_headerView->setContentsMargins(20, 0, 20, 0);
    list->addWidget(m_headerView);
    list->addSpacing(16);
    m_holidayWarningView = new HolidayWarningView(m_listFace);
    m_holidayWarningView->setContentsMargins(20, 0, 20, 0);
    list->addWidget(m_holidayWarningView);
    m_sectionsView = new SupportSectionsView(
        [this](const QString& identifier) { setSelectedSectionIdentifier(identifier); }, m_listFace);
    list->addWidget(m_sectionsView, 1);
    m_faces->addWidget(m_listFace);
    // The form face starts empty; rebuildFace() puts a form into its layout when a section is
    // chosen.
    m_formFace = new QWidget(this);
    auto* form = new QVBoxLayout(m_formFace);
    form->setContentsMargins(0, 0, 0, 0);
    m_faces->addWidget(m_formFace);
    column->addLayout(m_faces, 1);

    m_bottomBar = new BottomBar([this] { send(); }, [this] { closeWindow(); }, this);
    column->addWidget(m_bottomBar);
    // Has to come last: it uses the header, the holiday notice, both faces and the bottom bar.
    rebuildFace();
}

SupportView::~SupportView() = default;

// Looked up anew on each call rather than stored. The result is null without a selection and also
// when the identifier matches no section, so callers have to check it.
SupportSection* SupportView::currentSection() const
{
    return SupportConfiguration::section(m_selectedSectionIdentifier);
}

// Setting the same identifier again does nothing, which keeps the form and what its controls hold.
// A caller that wants a fresh form has to reset the member first, as showEvent() does.
void SupportView::setSelectedSectionIdentifier(std::optional<QString> identifier)
{
    if (m_selectedSectionIdentifier == identifier)
        return;
    m_selectedSectionIdentifier = std::move(identifier);
    rebuildFace();
    Q_EMIT selectionChanged();
}

// Makes the visible face match the selection. The old form is deleted at once, so a pointer
// obtained from contentView() is invalid after a change of selection. The member is also nulled
// because canSend() reads it when the list is showing.
void SupportView::rebuildFace()
{
    if (m_contentView) {
        delete m_contentView;
        m_contentView = nullptr;
    }
    SupportSection* section = currentSection();
    if (section) {
        m_contentView = new SupportSectionContentView(section, m_supportRequest ? m_supportRequest->message : std::nullopt,
                                                      m_formFace);
        m_formFace->layout()->addWidget(m_contentView);
        m_faces->setCurrentWidget(m_formFace);
    } else {
        // A selection that names no section shows the list, without the
        // greeting and the notices.
        m_holidayWarningView->refresh();
        const bool greeting = !m_selectedSectionIdentifier.has_value();
        m_headerView->setVisible(greeting);
        // Comes after refresh(), so this call has the last word on whether the notice is visible.
        if (!greeting)
            m_holidayWarningView->setVisible(false);
        m_faces->setCurrentWidget(m_listFace);
    }
    m_bottomBar->follow(canSend(), m_isSending);
}

bool SupportView::canSend() const
{
    // A section that could not be sent when its form came up says so there.
    return m_selectedSectionIdentifier.has_value() && !(m_contentView && m_contentView->isUnavailable());
}

void SupportView::setSending(bool sending)
{
    if (m_isSending == sending)
        return;
    m_isSending = sending;
    m_bottomBar->follow(canSend(), m_isSending);
    Q_EMIT sendingChanged();
}

// Return in keyPressEvent() leads here as well as the bar's button, so a missing section or a send
// already under way is checked here too. A report that fails validation is handed to the error
// manager before the sending state is ever entered.
void SupportView::send()
{
    SupportSection* section = currentSection();
    if (!section || m_isSending)
        return;
    try {
        section->report().validate();
    } catch (...) {
        m_errorManager.registerError(std::current_exception());
        return;
    }
    setSending(true);
    auto task = submit(this, section);
    Q_UNUSED(task);
}

// Static, and given a QPointer by value, because the view may be destroyed while the coroutine is
// suspended. Nothing of the view may be touched after the await until the pointer has been
// checked. The failure is kept in a variable so that this one check serves both outcomes.
QCoro::Task<> SupportView::submit(QPointer<SupportView> view, SupportSection* section)
{
    std::exception_ptr failure;
    try {
        auto sending = section->sendReport();
        co_await sending;
    } catch (...) {
        failure = std::current_exception();
    }
    // A window closed meanwhile is left alone; the report keeps its text.
    if (!view)
        co_return;
    // Ends the sending state before the outcome is shown, so the bar is usable again whether the
    // send failed or not.
    view->setSending(false);
    if (failure) {
        view->m_errorManager.registerError(failure);
        co_return;
    }
    view->showSuccess();
}

void SupportView::showSuccess()
{
    // Closing the earlier alert keeps one at a time. Alerts delete themselves on close, and the
    // QPointer then turns null by itself.
    if (m_successAlert)
        m_successAlert->close();
    auto* alert = new QMessageBox(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Information);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(localized(QStringLiteral("Thank you for the report!")));
    alert->setInformativeText(localized(QStringLiteral("We'll look into it as soon as possible!")));
    alert->addButton(new OKButton(
                         [this] {
                             // The report has to be reset before the window closes: hiding the
                             // view clears the selection, and currentSection() would then find
                             // nothing to reset.
                             if (SupportSection* section = currentSection())
                                 section->resetReport();
                             closeWindow();
                         },
                         alert),
                     QMessageBox::AcceptRole);
    m_successAlert = alert;
    alert->open();
}

// The registry closes the window only if it is the one registered under the support window's ID. A
// view placed in some other window closes that window directly.
void SupportView::closeWindow()
{
    if (WindowRegistry::shared().window(SupportWindow::windowID) == window())
        WindowRegistry::shared().close(SupportWindow::windowID);
    else
        window()->close();
}

void SupportView::presentVacation(const SupportConfiguration::DateRange& range)
{
    if (m_vacationSheet)
        return;
    auto* sheet = new VacationWarningView(range, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_vacationSheet = sheet;
    sheet->open();
}

void SupportView::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Leaving here keeps a half-written form from being rebuilt.
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (const std::optional<SupportConfiguration::DateRange> range = SupportConfiguration::currentVacationDateRange())
        presentVacation(*range);
    if (std::optional<SupportRequest>& request = SupportRequest::current()) {
        // The request is copied before the shared one is cleared, so it is used up by one showing.
        // The copy stays in a member because rebuildFace() takes the message from it.
        m_supportRequest = request;
        request.reset();
        const std::optional<QString> identifier = m_supportRequest->supportSectionID;
        // The form is made afresh with the request's message.
        m_selectedSectionIdentifier.reset();
        setSelectedSectionIdentifier(identifier);
    } else {
        m_holidayWarningView->refresh();
        rebuildFace();
    }
}

void SupportView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    // Drops the form, so the view is back at the list when it is next shown. Minimising does not
    // get this far, because that hide event is spontaneous.
    setSelectedSectionIdentifier(std::nullopt);
}

// Goes by the enabled state of the bar's buttons, so a key does nothing that its button would
// refuse at that moment.
void SupportView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_bottomBar->cancelButton()->isEnabled()) {
        closeWindow();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_bottomBar->sendButton()->isEnabled()) {
        send();
        return;
    }
    QWidget::keyPressEvent(event);
}
