#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ConversionGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The group's name and file count, in two lines on the left of the group
// header. Under the pointer a pencil button offers a new name (a double
// click on the name does the same); built-in groups keep theirs. While the
// group's start is scheduled, an alarm button before the count tells when.
class HeaderTitleView final : public QWidget
{
    Q_OBJECT

public:
    explicit HeaderTitleView(ConversionGroup& group, QWidget* parent = nullptr);
    ~HeaderTitleView() override;

    // "1 file" for one file, else "%li files".
    static QString numberOfConversionsText(qint64 numberOfFiles);
    // Whether the name may be given to the group: not empty, not starting
    // with ".", and no other group of the queue has it exactly.
    static bool isValidName(const QString& name, const ConversionGroup& group);
    static int preferredHeight();

    QLabel* nameLabel() const { return m_name; }
    QToolButton* renameButton() const { return m_renameButton; }
    QToolButton* scheduledStartButton() const { return m_alarmButton; }
    QLabel* countLabel() const { return m_count; }
    // The alarm button's tooltip ("Scheduled for ...").
    const QString& scheduledStartTooltip() const { return m_scheduledTooltip; }
    QLabel* linkSymbol() const { return m_link; }
    // The rename alert while it is open.
    QDialog* renameAlert() const { return m_renameAlert; }
    bool isRenameButtonShown() const { return m_showRenameButton; }

    // Opens the rename alert with the group's name (not for a built-in group).
    void startRename();

    // Opens the scheduled-start sheet of the group (the alarm button).
    void showScheduledStart();
    QDialog* scheduledStartSheet() const { return m_scheduledStartSheet; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShowRenameButton(bool show);
    void refreshName();
    void refreshCount();
    void refreshSchedule();

    QPointer<ConversionGroup> m_group;
    QLabel* m_name = nullptr;
    QToolButton* m_renameButton = nullptr;
    QToolButton* m_alarmButton = nullptr;
    QLabel* m_link = nullptr;
    QLabel* m_count = nullptr;
    QPointer<QDialog> m_renameAlert;
    QPointer<QDialog> m_scheduledStartSheet;
    QString m_newName;
    QString m_scheduledTooltip;
    bool m_showRenameButton = false;
    ViewObservations m_observations;
};
