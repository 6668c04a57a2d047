/*
 * Shows a group's name and file count and opens the dialogs for renaming it and for its scheduled
 * start. Signals from the group and from the shared ScheduledTaskManager lead to three refresh
 * methods, one each for the name, the count line and the alarm button, and the constructor calls
 * them once for the first contents. Renaming goes through isValidName(), which compares with the
 * queue's other groups and is asked again while the dialog is open. Both dialogs open without
 * blocking and are held in guarded pointers, which also keep a second one from opening.
 */
#include "Talvo_4/QueueViews/GroupView+HeaderTitleView.h"

#include "Talvo_4/QueueViews/ScheduledStartView.h"
#include "Talvo_4/Shared/DateFormatter+TodayOmission.h"

#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/System/ScheduledTaskManager.h"
#include "HVCore/Text/FileNameDisplay.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Nine tenths of the given size, so 10 points become 9. The constructor and preferredHeight()
// share this and boldFont(), so that the height is computed from the same fonts the labels use.
QFont subheadlineFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

QFont boldFont(QFont font)
{
    font.setBold(true);
    return font;
}

// The fixed 18 by 18 is also the least height preferredHeight() allows for the second line; change
// both together.
QToolButton* smallButton(const QString& symbol, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(12, 12));
    button->setIcon(HV::symbolIcon(symbol, parent->palette().color(QPalette::WindowText)));
    button->setFixedSize(18, 18);
    return button;
}

} // namespace

HeaderTitleView::HeaderTitleView(ConversionGroup& group, QWidget* parent) : QWidget(parent), m_group(&group)
{
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);

    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("GroupName"));
    m_name->setFont(boldFont(font()));
    // A group name is shown as typed: "<b>" in it stays text and is not taken as markup.
    m_name->setTextFormat(Qt::PlainText);
    // QLabel has no signal for a double click, so eventFilter() watches for it.
    m_name->installEventFilter(this);
    first->addWidget(m_name);
    m_renameButton = new QToolButton(this);
    m_renameButton->setAutoRaise(true);
    m_renameButton->setIconSize(QSize(12, 12));
    m_renameButton->setFixedSize(18, 18);
    m_renameButton->setIcon(HV::symbolIcon(QStringLiteral("pencil.line"), palette().color(QPalette::WindowText)));
    m_renameButton->setAccessibleName(text("Rename"));
    HV::tooltip(m_renameButton, text("Rename"));
    QSizePolicy kept = m_renameButton->sizePolicy();
    // Even hidden, the button keeps its place, so the line does not change its size when the
    // pointer enters or leaves.
    kept.setRetainSizeWhenHidden(true);
    m_renameButton->setSizePolicy(kept);
    m_renameButton->hide();
    connect(m_renameButton, &QToolButton::clicked, this, &HeaderTitleView::startRename);
    first->addWidget(m_renameButton);
    first->addStretch(1);
    lines->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    m_alarmButton = smallButton(QStringLiteral("alarm.fill"), this);
    m_alarmButton->setAccessibleName(text("Scheduled Start"));
    HV::tooltip(m_alarmButton, text("Scheduled Start"));
    m_alarmButton->hide();
    connect(m_alarmButton, &QToolButton::clicked, this, &HeaderTitleView::showScheduledStart);
    second->addWidget(m_alarmButton);
    const QFont small = subheadlineFont(font());
    // The count and the link symbol are drawn in the placeholder colour, which sets them back from
    // the name.
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    m_link = new QLabel(this);
    m_link->setPixmap(QPixmap::fromImage(HV::symbolImage(QStringLiteral("link"), secondary.color(QPalette::WindowText),
                                                         12, devicePixelRatioF())));
    m_link->hide();
    second->addWidget(m_link);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("GroupFileCount"));
    m_count->setFont(small);
    m_count->setPalette(secondary);
    second->addWidget(m_count);
    second->addStretch(1);
    lines->addLayout(second);

    connect(&group, &ConversionGroup::nameChanged, this, &HeaderTitleView::refreshName);
    connect(&group, &ConversionGroup::stateChanged, this, &HeaderTitleView::refreshCount);
    connect(&group, &ConversionGroup::filesChanged, this, &HeaderTitleView::refreshCount);
    // The customizations matter to the count line because stitching shows the link symbol and
    // changes the accessible name.
    connect(&group, &ConversionGroup::customizationsChanged, this, &HeaderTitleView::refreshCount);
    // This signal is not the group's own: it comes from the manager shared by the program, so
    // refreshSchedule() looks up this group's task by its id.
    connect(&ScheduledTaskManager::shared(), &ScheduledTaskManager::scheduledTasksChanged, this,
            &HeaderTitleView::refreshSchedule);
    refreshName();
    refreshCount();
    refreshSchedule();
}

HeaderTitleView::~HeaderTitleView() = default;

QString HeaderTitleView::numberOfConversionsText(qint64 numberOfFiles)
{
    return Localized(QStringLiteral("%li files"), QVariantList{numberOfFiles}, HVBundle::main());
}

// The group itself is left out of the comparison, so its present name counts as free. Case
// matters: "Movies" is allowed beside "movies".
bool HeaderTitleView::isValidName(const QString& name, const ConversionGroup& group)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return false;
    for (const std::shared_ptr<ConversionGroup>& other : ConversionQueue::shared().groups()) {
        if (other.get() != &group && other->name() == name)
            return false;
    }
    return true;
}

int HeaderTitleView::preferredHeight()
{
    const QFont base = QApplication::font();
    // Static, so it measures with the application's font. A bold line of 19 and a small one of 15
    // give 19 + 18 = 37, as the alarm button is taller than the small text.
    return QFontMetrics(boldFont(base)).height() + std::max(QFontMetrics(subheadlineFont(base)).height(), 18);
}

void HeaderTitleView::startRename()
{
    // The test for built-in groups is needed here too, since a double click on the name arrives
    // without the rename button.
    if (!m_group || m_group->isBuiltIn() || m_renameAlert)
        return;
    m_newName = m_group->name();
    auto* alert = new QDialog(this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setWindowTitle(text("Enter new name:"));
    auto* layout = new QVBoxLayout(alert);
    auto* title = new QLabel(text("Enter new name:"), alert);
    title->setFont(boldFont(title->font()));
    layout->addWidget(title);
    auto* field = new QLineEdit(m_newName, alert);
    field->setPlaceholderText(text("New Name"));
    field->selectAll();
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new CancelButton({}, alert);
    buttons->addWidget(cancel);
    QPointer<QLineEdit> input = field;
    // The handler runs later, from the open dialog, so group and field are reached through guarded
    // pointers. If the name is refused the dialog stays open.
    auto* ok = new OKButton(
        [this, alert, input] {
            // The button is enabled only for a valid name; check again, as
            // the queue may have changed meanwhile.
            if (!m_group || !input || !isValidName(input->text(), *m_group))
                return;
            m_group->setName(input->text());
            alert->accept();
        },
        alert);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Runs on typing and also when the queue's groups change, as another group may take or free
    // the name while the dialog is open. With the OK button as context object, both connections
    // end when it is deleted.
    const auto check = [this, ok, field] {
        m_newName = field->text();
        ok->setEnabled(m_group && isValidName(m_newName, *m_group));
    };
    connect(field, &QLineEdit::textChanged, ok, check);
    connect(&ConversionQueue::shared(), &ConversionQueue::groupsChanged, ok, check);
    // Sets the button's first state, before any signal has come.
    check();
    m_renameAlert = alert;
    // Returns at once; the result is handled in the OK button's action. Focus goes to the field
    // afterwards, where the selected old name is replaced by typing.
    alert->open();
    field->setFocus();
}

void HeaderTitleView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setShowRenameButton(true);
}

void HeaderTitleView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setShowRenameButton(false);
}

bool HeaderTitleView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::MouseButtonDblClick) {
        startRename();
        // The double click is used up here; other events of the label take their normal course.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Remembers whether the pointer is inside apart from whether the button may show, so that
// refreshName() can apply the same wish again. For a built-in group the button stays hidden even
// under the pointer.
void HeaderTitleView::setShowRenameButton(bool show)
{
    m_showRenameButton = show;
    m_renameButton->setVisible(show && m_group && !m_group->isBuiltIn());
}

void HeaderTitleView::refreshName()
{
    if (!m_group)
        return;
    // The label gets the display form of the name, while startRename() and isValidName() work with
    // the name itself.
    m_name->setText(HV::displayedFileName(m_group->name()));
    setShowRenameButton(m_showRenameButton);
}

void HeaderTitleView::refreshCount()
{
    if (!m_group)
        return;
    const QString count = numberOfConversionsText(m_group->state().numberOfFiles);
    m_count->setText(count);
    const bool stitching = m_group->customizations().isStitching;
    m_link->setVisible(stitching);
    // For 3 files that are stitched, screen readers get "Stitching 3 files" while the label still
    // reads "3 files"; the link symbol tells the difference to the eye.
    m_count->setAccessibleName(
        stitching ? Localized(QStringLiteral("Stitching %li files"), QVariantList{qint64(m_group->files().size())},
                              HVBundle::main())
                  : count);
}

void HeaderTitleView::refreshSchedule()
{
    if (!m_group)
        return;
    const std::shared_ptr<ScheduledTask> task = ScheduledTaskManager::shared().scheduledTask(m_group->id());
    // A task may exist without a date, so both are tested; this also guards reading the date
    // below.
    const bool scheduled = task && task->scheduledDate();
    m_alarmButton->setVisible(scheduled);
    m_scheduledTooltip = scheduled ? Localized(QStringLiteral("Scheduled for %@"),
                                               QVariantList{formattedDateWithTodayOmission(*task->scheduledDate())},
                                               HVBundle::main())
                                   : QString();
    // Without a schedule the button is hidden, so its tooltip is left as it was;
    // scheduledStartTooltip() then returns an empty text.
    if (scheduled)
        HV::tooltip(m_alarmButton, m_scheduledTooltip);
}

void HeaderTitleView::showScheduledStart()
{
    // The pointer empties when the sheet is deleted, and the alarm button can then open a new one.
    if (!m_group || m_scheduledStartSheet)
        return;
    m_scheduledStartSheet = ScheduledStartView::present(m_group, this);
}
