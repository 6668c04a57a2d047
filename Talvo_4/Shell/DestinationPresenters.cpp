#include "Talvo_4/Shell/DestinationPresenters.h"

#include "HVCoreUI/Windows/WindowAccess.h"

#include "HVCore/Concurrency/Completion.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace DestinationPresenters {

namespace {

DialogObserver& observer()
{
    static DialogObserver value;
    return value;
}

// A folder dialog that refuses the folders its request does not allow.
class FolderDialog final : public QFileDialog
{
public:
    FolderDialog(QWidget* parent, std::function<bool(const QUrl&)> canChoose)
        : QFileDialog(parent), m_canChoose(std::move(canChoose))
    {
    }

    void accept() override
    {
        const QList<QUrl> urls = selectedUrls();
        if (m_canChoose && !urls.isEmpty() && !m_canChoose(urls.constFirst())) {
            QApplication::beep();
            return;
        }
        QFileDialog::accept();
    }

private:
    std::function<bool(const QUrl&)> m_canChoose;
};

// The window the question stands over: the active one, or the one under
// an active popup.
QWidget* presentingWindow()
{
    return HV::presentingWindow(QApplication::activeWindow());
}

// Opens the dialog modal to its window and ends with `answer` of its result
// once it is answered, or with `unanswered` when it is destroyed first (its
// window closed). The dialog is deleted before the answer is handed on, so
// that no question asked next stands over it (it may still be the active
// window).
template<typename T>
QCoro::Task<T> answerOf(QDialog* dialog, std::function<T(int result)> answer, T unanswered)
{
    HV::Completion<T> answered;
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [answered, answer = std::move(answer)](int result) mutable { answered.complete(answer(result)); });
    QObject::connect(dialog, &QObject::destroyed, [answered, unanswered]() mutable { answered.complete(unanswered); });
    const QPointer<QDialog> guard(dialog);
    dialog->open();
    const T value = co_await answered;
    // Resumed in a job of its own, never inside the dialog's signals.
    delete guard.data();
    co_return value;
}

} // namespace

void install()
{
    DestinationPanel::setPresenter(&chooseFolder);
    DestinationPanel::setWarningPresenter(&warnAboutFAT);
}

DialogObserver setDialogObserver(DialogObserver newObserver)
{
    return std::exchange(observer(), std::move(newObserver));
}

QCoro::Task<std::optional<DestinationPanel::Choice>> chooseFolder(DestinationPanel::Request request)
{
    auto* dialog = new FolderDialog(presentingWindow(), request.canChoose);
    dialog->setObjectName(QStringLiteral("DestinationPanel"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setWindowTitle(request.message);
    dialog->setLabelText(QFileDialog::Accept, request.prompt);
    if (request.directory.isLocalFile())
        dialog->setDirectory(request.directory.toLocalFile());
    // The question says why it is asked.
    const QString question = request.reason.isEmpty() ? request.message : request.message + QLatin1Char('\n') + request.reason;
    auto* message = new QLabel(question, dialog);
    message->setObjectName(QStringLiteral("DestinationPanelMessage"));
    auto* applyToGroup = new QCheckBox(request.applyToGroupTitle, dialog);
    applyToGroup->setChecked(true);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        grid->addWidget(applyToGroup, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (observer())
        observer()(dialog);
    using Answer = std::optional<DestinationPanel::Choice>;
    // The answer is read as the dialog reports it, while it is sure to be there.
    auto answering = answerOf<Answer>(
        dialog,
        [dialog, applyToGroup](int result) -> Answer {
            if (result != QDialog::Accepted || dialog->selectedUrls().isEmpty())
                return std::nullopt;
            return DestinationPanel::Choice{dialog->selectedUrls().constFirst(), applyToGroup->isChecked()};
        },
        std::nullopt);
    co_return co_await answering;
}

QCoro::Task<bool> warnAboutFAT(QString message, QString informativeText, QString selectDifferentTitle)
{
    auto* alert = new QMessageBox(presentingWindow());
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(Localized(QStringLiteral("Talvo"), HVBundle::main()));
    alert->setText(message);
    alert->setInformativeText(informativeText);
    QPushButton* selectDifferent = alert->addButton(selectDifferentTitle, QMessageBox::AcceptRole);
    QPushButton* keep = alert->addButton(Localized(QStringLiteral("Use This Destination"), HVBundle::main()),
                                         QMessageBox::RejectRole);
    alert->setDefaultButton(selectDifferent);
    alert->setEscapeButton(keep);
    if (observer())
        observer()(alert);
    // Gone unanswered, the destination is kept.
    auto answering = answerOf<bool>(
        alert, [alert, selectDifferent](int) { return alert->clickedButton() == selectDifferent; }, false);
    co_return co_await answering;
}

} // namespace DestinationPresenters
