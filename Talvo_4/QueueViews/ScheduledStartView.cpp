/*
 * Builds the sheet that sets, moves or removes a scheduled start, and the task that carries it
 * out. The constructor looks up the task registered under m_taskID and chooses its texts, date and
 * buttons from it; confirm() and removeSchedule() then act on the registry and close the sheet.
 * The sheet keeps only the identifier, not the task. When the task fires, its action collects the
 * groups and hands them to startGroups().
 */
#include "Talvo_4/QueueViews/ScheduledStartView.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/System/ScheduledTask.h"
#include "HVCore/System/ScheduledTaskManager.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Null for an unknown identifier and also for a task without a date, so a caller may dereference
// scheduledDate() of what it gets.
std::shared_ptr<ScheduledTask> datedTask(const QString& taskID)
{
    std::shared_ptr<ScheduledTask> task = ScheduledTaskManager::shared().scheduledTask(taskID);
    return task && task->scheduledDate() ? task : nullptr;
}

// Reads the task manager's clock, so the sheet's limits and the check in schedule() go by the same
// time.
QDateTime now()
{
    return ScheduledTaskManager::shared().clock().now();
}

} // namespace

ScheduledStartView::ScheduledStartView(ConversionGroup* group, QWidget* parent)
    : QDialog(parent), m_group(group),
      m_taskID(group ? group->id() : QString::fromLatin1(globalTaskIdentifier))
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(width);
    const std::shared_ptr<ScheduledTask> existing = datedTask(m_taskID);
    m_alreadyExists = existing != nullptr;
    // A new schedule is offered one hour ahead: opened at 14:10, the sheet shows 15:10.
    const QDateTime selected = existing ? *existing->scheduledDate() : now().addSecs(3600);
    const QString name = group ? group->name() : QStringLiteral("Talvo");

    auto* layout = new QVBoxLayout(this);
    m_explanation = new QLabel(this);
    m_explanation->setWordWrap(true);
    m_explanation->setText(
        existing ? Localized(QStringLiteral("%@ is scheduled to start the conversions at %@."),
                             QVariantList{name, QLocale().toString(existing->scheduledDate()->toLocalTime(),
                                                                   QLocale::ShortFormat)},
                             HVBundle::main())
                 : Localized(QStringLiteral("You can schedule %@ to start conversions at a later date."),
                             QVariantList{name}, HVBundle::main()));
    layout->addWidget(m_explanation);
    auto* form = new QFormLayout;
    m_picker = new QDateTimeEdit(this);
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(QLocale().dateTimeFormat(QLocale::ShortFormat));
    // The minimum is set before the date, so an existing date less than a minute ahead is shown
    // raised to this minimum.
    m_picker->setMinimumDateTime(now().addSecs(60));
    m_picker->setDateTime(selected);
    m_pickerLabel = new QLabel(existing ? text("Reschedule to") : text("Start date"), this);
    form->addRow(m_pickerLabel, m_picker);
    layout->addLayout(form);

    auto* bar = new QHBoxLayout;
    if (m_alreadyExists) {
        m_remove = new QPushButton(text("Remove"), this);
        // Push buttons in a dialog are auto-default; without this, Enter could press Remove.
        m_remove->setAutoDefault(false);
        connect(m_remove, &QPushButton::clicked, this, &ScheduledStartView::removeSchedule);
        bar->addWidget(m_remove);
    }
    bar->addStretch(1);
    bar->addWidget(new CancelButton({}, this));
    m_confirm = new OKButton([this] { confirm(); }, this);
    m_confirm->setText(m_alreadyExists ? text("Reschedule") : text("Schedule"));
    bar->addWidget(m_confirm);
    layout->addLayout(bar);
}

ScheduledStartView* ScheduledStartView::present(ConversionGroup* group, QWidget* presenter)
{
    auto* sheet = new ScheduledStartView(group, presenter);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

std::shared_ptr<ScheduledTask> ScheduledStartView::schedule(const QString& taskID, QDateTime date,
                                                             ConversionGroup* group)
{
    // The registry refuses a second task of an identifier.
    if (const std::shared_ptr<ScheduledTask> old = ScheduledTaskManager::shared().scheduledTask(taskID))
        old->cancel();
    // Time goes on while the sheet is open: 14:00 picked and confirmed at 14:05 becomes 14:06.
    if (date <= now())
        date = now().addSecs(60);
    // A weak pointer, as the group may be deleted before the date comes; the action then has an
    // empty list and starts nothing.
    QPointer<ConversionGroup> served = group;
    // Kept apart from the pointer, which is null at firing time both for a global schedule and for
    // a group that has gone.
    const bool global = group == nullptr;
    std::shared_ptr<ScheduledTask> task = ScheduledTask::create(
        ScheduledTask::TaskIdentifier(taskID),
        [served, global](const std::shared_ptr<ScheduledTask>&) {
            QList<QPointer<ConversionGroup>> groups;
            if (global) {
                // The queue is read when the task fires, so groups added after the scheduling are
                // started too.
                for (const std::shared_ptr<ConversionGroup>& queued : ConversionQueue::shared().groups())
                    groups.append(queued.get());
            } else if (served) {
                groups.append(served);
            }
            // A QCoro task runs at once and goes on after its handle is dropped, so the action
            // returns without waiting for the starts.
            startGroups(std::move(groups));
        },
        {});
    task->schedule(date);
    return task;
}

// Each start is awaited before the next begins. A group may be deleted during such a wait, hence
// the weak pointers tested at each turn; the list is taken by value so that it lives as long as
// the coroutine.
QCoro::Task<> ScheduledStartView::startGroups(QList<QPointer<ConversionGroup>> groups)
{
    for (const QPointer<ConversionGroup>& group : groups) {
        if (!group)
            continue;
        try {
            auto starting = group->start();
            co_await starting;
        } catch (...) {
            ErrorManager::shared().registerError(std::current_exception());
        }
    }
}

void ScheduledStartView::confirm()
{
    schedule(m_taskID, m_picker->dateTime(), m_group);
    accept();
}

void ScheduledStartView::removeSchedule()
{
    // Looked up afresh, since the task may have gone while the sheet was open; in that case the
    // sheet just closes.
    if (const std::shared_ptr<ScheduledTask> task = ScheduledTaskManager::shared().scheduledTask(m_taskID))
        task->cancel();
    accept();
}
