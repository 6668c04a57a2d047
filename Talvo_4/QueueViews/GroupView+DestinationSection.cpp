/*
 * Lets the user pick where a group's files go, through a combo box that is rebuilt from the
 * current selection after each change. A choice in the picker and a result from the folder dialog
 * both pass through setDestinationSelection(), which updates the picker first and then the group.
 * "Select..." is a passing state: it opens the dialog and leaves the group's folder alone until
 * one is chosen, and a cancelled dialog returns the picker to what the group holds.
 */
#include "Talvo_4/QueueViews/GroupView+DestinationSection.h"

#include "Talvo_4/FileIntake/OpenFilesButton.h"

#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Windows/WindowAccess.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Kept as each entry's data, because positions shift: "Select..." is at index 2 without a custom
// folder (after "Default" and the separator) and at index 3 with one.
enum class Item { defaultDestination, custom, selectDestination };

} // namespace

GroupViewDestinationSection::GroupViewDestinationSection(ConversionGroup& group, QWidget* parent)
    : QGroupBox(text("Destination"), parent), m_group(&group), m_selection(selection(group))
{
    auto* row = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(
        HV::symbolImage(QStringLiteral("folder"), palette().color(QPalette::WindowText), 16, devicePixelRatioF())));
    row->addWidget(icon);
    auto* label = new QLabel(text("Destination"), this);
    row->addWidget(label);
    row->addStretch(1);
    m_picker = new QComboBox(this);
    m_picker->setIconSize(QSize(16, 16));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(m_picker);
    row->addWidget(m_picker);
    rebuildPicker();
    // activated() reports only the user's choices, so the setCurrentIndex() in rebuildPicker()
    // doesn't come back here as a choice.
    connect(m_picker, &QComboBox::activated, this, &GroupViewDestinationSection::chosen);
}

// Yields a custom folder or the default, never SelectDestination; resetting the picker with this
// result therefore can't open the dialog again.
GroupViewDestinationSection::DestinationSelection GroupViewDestinationSection::selection(const ConversionGroup& group)
{
    if (const std::optional<QUrl>& url = group.destinationDirectoryURL())
        return Custom{*url};
    return DefaultDestination{};
}

void GroupViewDestinationSection::rebuildPicker()
{
    // Clearing and refilling moves the current index several times; listeners to the picker
    // shouldn't see those steps.
    const QSignalBlocker quiet(m_picker);
    m_picker->clear();
    m_picker->addItem(text("Default"), int(Item::defaultDestination));
    m_picker->insertSeparator(m_picker->count());
    if (const auto* custom = std::get_if<Custom>(&m_selection)) {
        const QString path = custom->url.toLocalFile();
        // A path that ends in a slash has no file name: "/media/films" shows as "films", while "/"
        // is shown whole.
        const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
        m_picker->addItem(QFileIconProvider().icon(QFileInfo(path)), name, int(Item::custom));
        m_picker->setItemData(m_picker->count() - 1, path, Qt::ToolTipRole);
    }
    m_picker->addItem(text("Select..."), int(Item::selectDestination));
    const Item current = std::holds_alternative<Custom>(m_selection)            ? Item::custom
                         : std::holds_alternative<SelectDestination>(m_selection) ? Item::selectDestination
                                                                                   : Item::defaultDestination;
    m_picker->setCurrentIndex(m_picker->findData(int(current)));
}

void GroupViewDestinationSection::chosen(int index)
{
    switch (Item(m_picker->itemData(index).toInt())) {
    case Item::defaultDestination:
        setDestinationSelection(DefaultDestination{});
        return;
    case Item::custom:
        if (const auto* custom = std::get_if<Custom>(&m_selection))
            setDestinationSelection(*custom);
        return;
    case Item::selectDestination:
        setDestinationSelection(SelectDestination{});
        return;
    }
}

void GroupViewDestinationSection::setDestinationSelection(const DestinationSelection& selection)
{
    // Stored before the group is checked, so the picker follows the choice even when the group no
    // longer exists.
    m_selection = selection;
    rebuildPicker();
    if (!m_group)
        return;
    if (const auto* custom = std::get_if<Custom>(&selection)) {
        m_group->setDestinationDirectoryURL(custom->url);
        return;
    }
    if (std::holds_alternative<DefaultDestination>(selection)) {
        // No URL stands for the default, which selection() reads back as DefaultDestination.
        m_group->setDestinationDirectoryURL(std::nullopt);
        return;
    }
    if (m_dialog)
        return;
    // Over the window, not the popup this section lies in: that closes as
    // the dialog opens, and takes this section with it. The choice goes to
    // the group then.
    auto* dialog = new QFileDialog(HV::presentingWindow(this));
    dialog->setObjectName(QStringLiteral("GroupDestinationDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const std::optional<QUrl>& current = m_group->destinationDirectoryURL();
    // Starts in the group's present folder if it is a local one; with no folder, or a URL that
    // isn't a local file, in the shared start folder.
    dialog->setDirectory(current && current->isLocalFile() ? current->toLocalFile() : OpenFilesButton::startFolder());
    // The dialog is the context of both connections, so they last as long as it does. With the
    // section as context they would end when the popup closes, and the chosen folder would be
    // lost; hence also the weak pointers.
    const QPointer<GroupViewDestinationSection> self(this);
    const QPointer<ConversionGroup> group(m_group);
    connect(dialog, &QFileDialog::fileSelected, dialog, [self, group](const QString& path) {
        if (path.isEmpty()) {
            if (self && group)
                self->setDestinationSelection(GroupViewDestinationSection::selection(*group));
            return;
        }
        // Remembers the folder that contains the chosen one: for "/media/films" that is "/media".
        OpenFilesButton::rememberFolder(QFileInfo(path).absolutePath());
        // While the section lives, the choice goes through it so that the picker shows the new
        // folder too; otherwise it is written to the group directly.
        if (self)
            self->setDestinationSelection(Custom{QUrl::fromLocalFile(path)});
        else if (group)
            group->setDestinationDirectoryURL(QUrl::fromLocalFile(path));
    });
    // Closed without a folder: back to what the group has, so that
    // "Select..." can be chosen again.
    connect(dialog, &QDialog::rejected, dialog, [self, group] {
        if (self && group)
            self->setDestinationSelection(GroupViewDestinationSection::selection(*group));
    });
    m_dialog = dialog;
    // open() returns at once; the result arrives through the signals connected above, and the
    // dialog deletes itself on closing.
    dialog->open();
}
