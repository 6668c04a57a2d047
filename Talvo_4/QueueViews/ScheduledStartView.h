#pragma once

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>

class ConversionGroup;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class ScheduledTask;

// The sheet that schedules the start of one group, or of every group (the
// global schedule), for a later date; or changes or removes that schedule.
// The schedule is a task of the scheduled-task registry named by the group's
// identifier, or by globalTaskIdentifier. When it fires, the groups start
// one after the other; a group that fails to start has its error shown in
// the application's alert, and the next one still starts.
class ScheduledStartView final : public QDialog
{
    Q_OBJECT

public:
    static constexpr char globalTaskIdentifier[] = "com.halvard.Talvo.scheduled.start.global";
    static constexpr int width = 480;

    // For the group, or for every group when none is given.
    explicit ScheduledStartView(ConversionGroup* group, QWidget* parent = nullptr);
    // Opens the sheet over the presenter; it goes when it closes.
    static ScheduledStartView* present(ConversionGroup* group, QWidget* presenter);

    const QString& taskID() const { return m_taskID; }
    bool alreadyExists() const { return m_alreadyExists; }
    QDateTimeEdit* datePicker() const { return m_picker; }
    QLabel* explanation() const { return m_explanation; }
    QLabel* pickerLabel() const { return m_pickerLabel; }
    QPushButton* confirmButton() const { return m_confirm; }
    // "Remove", only while a schedule exists.
    QPushButton* removeButton() const { return m_remove; }

    // Replaces any task of the identifier by one at the date (a date that
    // has passed becomes a minute from now) that starts the group, or every
    // group of the queue when none is given.
    static std::shared_ptr<ScheduledTask> schedule(const QString& taskID, QDateTime date, ConversionGroup* group);
    // Starts the groups in turn; a failing start goes to the application's
    // error manager.
    static QCoro::Task<> startGroups(QList<QPointer<ConversionGroup>> groups);

private:
    void confirm();
    void removeSchedule();

    QPointer<ConversionGroup> m_group;
    QString m_taskID;
    bool m_alreadyExists = false;
    QDateTimeEdit* m_picker = nullptr;
    QLabel* m_explanation = nullptr;
    QLabel* m_pickerLabel = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_remove = nullptr;
};
