/*
 * Asks whether a recording may be repaired, runs the repair tool into a temporary file, hands that
 * file to the intake and answers the waiting request. Control passes from "Continue" through
 * continueRepair() to the coroutine start(), which ends in answer() on success and in
 * presentError() on an exception; the alert shown there leads to answer() as well. What reject()
 * does depends on m_isRunning, m_error and m_task. Several paths can reach the answer, the
 * destructor among them, and m_answered lets only the first one through.
 */
#include "Talvo_4/FileIntake/IPCameraFileFixView.h"

#include "Talvo_4/FileIntake/IPFileFixTask.h"

#include "TalvoKit/Queue/Intake.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const QString& key, const QVariantList& arguments = {})
{
    return arguments.isEmpty() ? Localized(key, HVBundle::main()) : Localized(key, arguments, HVBundle::main());
}

// The error of a tool run that ended with a status other than 0.
Spawnery::RunError repairFailure(const QString& fileName, int status)
{
    return Spawnery::RunError(
        Spawnery::ExecutionError::generic,
        text(QStringLiteral("'%@' could not be repaired: the repair tool ended with status %d."), {fileName, status}));
}

} // namespace

IPCameraFileFixView::IPCameraFileFixView(Request request, QWidget* parent)
    : QDialog(parent), m_request(std::move(request)),
      m_destinationURL(TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("mp4")))
{
    setWindowModality(Qt::WindowModal);
    // Read from the member, because the constructor's parameter has already been moved from.
    const QString fileName = QFileInfo(m_request.payload().url.toLocalFile()).fileName();

    m_title = new QLabel(text(QStringLiteral("Talvo needs to fix '%@' before it can be used."), {fileName}));
    // The file name is shown as it is, never read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);

    m_explanation = new QLabel(text(QStringLiteral("This process can take a few minutes depending on the file size.")));
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setWordWrap(true);
    QFont small = m_explanation->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_explanation->setFont(small);

    m_cancelButton = new QPushButton(text(QStringLiteral("Cancel")));
    // Without this, Cancel would become the default button whenever it has the focus, and Return
    // would cancel.
    m_cancelButton->setAutoDefault(false);
    m_continueButton = new QPushButton(text(QStringLiteral("Continue")));
    m_continueButton->setDefault(true);
    m_spinner = new QProgressBar;
    // An empty range makes Qt draw a busy indicator without a percentage.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    // The bar takes over Cancel's place in the row, so it is kept no wider than that button.
    m_spinner->setMaximumWidth(m_cancelButton->sizeHint().width());
    m_spinner->setAccessibleName(m_explanation->text());
    m_spinner->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_spinner);
    buttons->addWidget(m_continueButton);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addWidget(m_explanation);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(fontMetrics().averageCharWidth() * 56);

    connect(m_cancelButton, &QPushButton::clicked, this, &IPCameraFileFixView::reject);
    connect(m_continueButton, &QPushButton::clicked, this, &IPCameraFileFixView::continueRepair);
}

IPCameraFileFixView::~IPCameraFileFixView()
{
    // A sheet that goes away unanswered still answers, so that the intake
    // never waits for ever; a running tool is stopped first.
    if (m_task)
        m_task->cancel();
    // The flag goes up before the call, so whatever the answer sets off finds the request already
    // answered.
    if (!m_answered) {
        m_answered = true;
        IPCameraFileProcessor::shared().continueWith(m_request.id());
    }
}

// Closes the sheet only before the run or after its failure. In between it just cancels the tool
// and the sheet stays open until start() reports the outcome. m_isRunning never goes back to
// false, so m_error is what tells a failed run from a live one.
void IPCameraFileFixView::reject()
{
    if (!m_isRunning || m_error) {
        answer(QDialog::Rejected);
        return;
    }
    if (m_task)
        m_task->cancel();
}

void IPCameraFileFixView::continueRepair()
{
    if (m_isRunning)
        return;
    HVAnalytics::shared().reportEvent(HVAnalytics::appName() + QStringLiteral(".usage.ip.camera.fix.up"));
    m_isRunning = true;
    m_continueButton->setEnabled(false);
    m_cancelButton->hide();
    m_spinner->show();
    Q_EMIT isRunningChanged(true);
    // The coroutine runs at once up to its first wait, so the running state has to be set and
    // shown before this line.
    m_repair.emplace(start());
}

// The sheet can be destroyed during either wait while the coroutine goes on. Everything needed
// later is therefore copied into locals first, and no member is touched after a wait until `self`
// has been checked.
QCoro::Task<> IPCameraFileFixView::start()
{
    const QPointer<IPCameraFileFixView> self(this);
    const QUrl recording = m_request.payload().url;
    const QUrl destination = m_destinationURL;
    const auto task = std::make_unique<IPFileFixTask>(recording.toLocalFile(), destination.toLocalFile(),
                                                      TemporaryDirectoryManager::temporaryDirectoryPath());
    // The coroutine owns the task; m_task only watches it and reads null once the coroutine has
    // ended, so the null checks before cancel() are needed.
    m_task = task.get();
    std::optional<AlertError> failure;
    try {
        auto running = task->run(Spawnery::OutputFormattingOptions::all);
        const Spawnery::TaskResult result = co_await running;
        // A bad exit status is turned into an exception, so it takes the same way to the alert as
        // a tool that could not be run.
        if (result.terminationStatus != 0)
            throw repairFailure(QFileInfo(recording.toLocalFile()).fileName(), result.terminationStatus);
        IntakeRequest request;
        request.urls = {destination};
        request.takesOutSpecialItems = false;
        auto taking = Intake::take(std::move(request));
        const IntakeReport report = co_await taking;
        // The intake lists its failures in the report. Only one URL was handed in, and the first
        // failure stands for the whole attempt.
        if (!report.failures.isEmpty())
            std::rethrow_exception(report.failures.first().error);
        // If the sheet has gone, its destructor has already answered the request.
        if (!self)
            co_return;
        answer(QDialog::Accepted);
        co_return;
    } catch (...) {
        // The exception is current only inside this handler, so it is captured here and shown
        // below.
        failure.emplace(std::current_exception());
    }
    // Success returned above, so `failure` is set whenever this point is reached.
    if (self)
        presentError(*failure);
}

void IPCameraFileFixView::presentError(AlertError error)
{
    // Stored first, because reject() reads it to know that the run is over and that the sheet may
    // close.
    m_error = std::move(error);
    auto* alert = new QMessageBox(QMessageBox::Warning, windowTitle(), m_error->errorDescription(), QMessageBox::Ok,
                                  this);
    alert->setTextFormat(Qt::PlainText);
    const std::optional<QString> reason = m_error->failureReason();
    const std::optional<QString> suggestion = m_error->recoverySuggestion();
    QStringList details;
    // A reason that repeats the description word for word would show the same sentence twice.
    if (reason && *reason != m_error->errorDescription())
        details.append(*reason);
    if (suggestion)
        details.append(*suggestion);
    alert->setInformativeText(details.join(QLatin1Char('\n')));
    alert->button(QMessageBox::Ok)->setText(text(QStringLiteral("OK")));
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The signal comes however the alert is closed, so Escape on it counts as OK.
    connect(alert, &QMessageBox::finished, this, [this] { answer(QDialog::Rejected); });
    m_alert = alert;
    Q_EMIT errorChanged();
    alert->open();
}

void IPCameraFileFixView::answer(int result)
{
    if (m_answered)
        return;
    // Set before anything below can call back, so a signal from the alert or the closing sheet
    // returns at the check above.
    m_answered = true;
    // Copied so that the last line needs no member, should closing the sheet lead to its
    // destruction.
    const QUuid id = m_request.id();
    // The sheet closed from its own window takes its alert along.
    if (m_alert && m_alert->isVisible())
        m_alert->hide();
    // Closed before the answer: a presenter that follows the processor may
    // delete the sheet once the next request shows.
    done(result);
    IPCameraFileProcessor::shared().continueWith(id);
}
