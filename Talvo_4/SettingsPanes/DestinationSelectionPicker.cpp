/*
 * Keeps a pop-up menu in step with where converted files are saved. A pick travels from the pop-up
 * through choose() to setDestination(), which stores it in m_destination, writes it to the kit and
 * has rebuild() fill the menu afresh. "Choose Folder..." takes a detour: setDestination() opens
 * the chooser, and folderChooserFinished() calls setDestination() again with the folder or with
 * what the settings hold. The menu's rows and m_entries run in parallel, so whatever adds to one
 * must add to the other.
 */
#include "Talvo_4/SettingsPanes/DestinationSelectionPicker.h"

#include "Talvo_4/SettingsPanes/SettingsPaneParts.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include "HVCoreUI/Windows/ChooserFolders.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// The last path component, so "/Volumes/Films" shows as "Films". A path that ends in a slash, such
// as the root "/", has no such component and is shown whole instead of as a blank row.
QString folderName(const QUrl& url)
{
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    return name.isEmpty() ? url.toLocalFile() : name;
}

} // namespace

// Never yields selecting: that kind stands for a folder still being chosen and has no form in the
// settings.
DestinationSelectionPicker::DestinationType DestinationSelectionPicker::DestinationType::fromSettings()
{
    const TalvoKitSettings kit = TalvoKitSettings::kit();
    if (kit.saveFilesToSourceFolder())
        return sameAsSource();
    if (const std::optional<QUrl> folder = kit.fixedDestinationURL())
        return custom(*folder);
    return alwaysAsk();
}

DestinationSelectionPicker::DestinationSelectionPicker(QWidget* parent)
    : QWidget(parent), m_destination(DestinationType::fromSettings())
{
    QFileIconProvider icons;
    const std::optional<QUrl> folder = TalvoKitSettings::kit().fixedDestinationURL();
    // The stored folder counts here even while files go beside their source.
    m_destinationIcon = folder ? icons.icon(QFileInfo(folder->toLocalFile())) : icons.icon(QFileIconProvider::Folder);
    m_destinationIcon = QIcon(m_destinationIcon.pixmap(16, 16));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new FixedImageLabel(text("Destination"), QStringLiteral("folder"), this);
    layout->addWidget(m_label);
    layout->addStretch(1);
    m_popup = new QComboBox(this);
    m_popup->setObjectName(QStringLiteral("destinationPopup"));
    m_popup->setAccessibleName(text("Destination"));
    m_popup->setIconSize(QSize(16, 16));
    m_popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(m_popup);
    // activated comes from the user's picks and not from setCurrentIndex(), so rebuild() cannot
    // lead back into choose().
    connect(m_popup, &QComboBox::activated, this, &DestinationSelectionPicker::choose);
    rebuild();
}

void DestinationSelectionPicker::rebuild()
{
    const QSignalBlocker blocker(m_popup);
    m_popup->clear();
    m_entries.clear();
    const auto add = [this](const QString& title, DestinationType value, const QIcon& icon = {}) {
        m_popup->addItem(icon, title);
        m_entries.append(std::move(value));
    };
    const auto divider = [this] {
        m_popup->insertSeparator(m_popup->count());
        m_entries.append(std::nullopt);
    };
    add(text("Same as source"), DestinationType::sameAsSource());
    add(text("Always ask"), DestinationType::alwaysAsk());
    divider();
    if (m_destination.kind == DestinationType::Kind::custom) {
        add(folderName(m_destination.url), m_destination, m_destinationIcon);
        divider();
    }
    add(text("Choose Folder..."), DestinationType::selecting());
    // Dividers hold no value and so never match. With a custom folder the rows are 0 source, 1
    // ask, 2 divider, 3 folder, 4 divider, 5 chooser, and the index is 3. While selecting, the
    // folder's row and its divider are gone and the chooser's own row is 3.
    const auto shown = std::find(m_entries.cbegin(), m_entries.cend(), std::optional<DestinationType>(m_destination));
    m_popup->setCurrentIndex(shown == m_entries.cend() ? -1 : int(shown - m_entries.cbegin()));
}

void DestinationSelectionPicker::choose(int index)
{
    if (index < 0 || index >= m_entries.size() || !m_entries.at(index))
        return;
    const DestinationType chosen = *m_entries.at(index);
    // activated also comes when the current row is picked again; that writes nothing.
    if (chosen == m_destination)
        return;
    setDestination(chosen, true);
}

void DestinationSelectionPicker::setDestination(DestinationType destination, bool applying)
{
    m_destination = std::move(destination);
    if (applying) {
        TalvoKitSettings kit = TalvoKitSettings::kit();
        switch (m_destination.kind) {
        case DestinationType::Kind::sameAsSource:
            // The stored folder is left alone: fromSettings() looks at the source switch first,
            // and showFolderChooser() can still start from the folder.
            kit.setSaveFilesToSourceFolder(true);
            break;
        case DestinationType::Kind::alwaysAsk:
            kit.setFixedDestinationURL(std::nullopt);
            kit.setSaveFilesToSourceFolder(false);
            break;
        case DestinationType::Kind::custom:
            kit.setFixedDestinationURL(m_destination.url);
            kit.setSaveFilesToSourceFolder(false);
            break;
        case DestinationType::Kind::selecting:
            showFolderChooser();
            break;
        }
    }
    rebuild();
}

void DestinationSelectionPicker::showFolderChooser()
{
    QFileDialog* chooser = SettingsPaneParts::folderChooser(this, text("Destination"), QStringLiteral("destinationFolderChooser"));
    const std::optional<QUrl> folder = TalvoKitSettings::kit().fixedDestinationURL();
    ChooserFolders::prepare(chooser, chooser->objectName(),
                            folder ? std::optional<QString>(folder->toLocalFile()) : std::nullopt);
    m_chooser = chooser;
    const QPointer<DestinationSelectionPicker> self(this);
    connect(chooser, &QDialog::finished, this, [self, chooser](int result) {
        if (self)
            self->folderChooserFinished(chooser, result);
    });
    chooser->open();
}

void DestinationSelectionPicker::folderChooserFinished(QFileDialog* chooser, int result)
{
    const QStringList chosen = chooser->selectedFiles();
    m_chooser = nullptr;
    // Picking "Choose Folder..." set m_destination to selecting. It has to go back to a real
    // destination here, or choose() would take the next "Choose Folder..." for the current entry
    // and ignore it.
    if (result != QDialog::Accepted || chosen.isEmpty() || !QFileInfo(chosen.first()).isDir()) {
        setDestination(DestinationType::fromSettings(), false);
        return;
    }
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(chosen.first()).absoluteFilePath());
    TalvoKitSettings kit = TalvoKitSettings::kit();
    kit.setSaveFilesToSourceFolder(false);
    kit.setFixedDestinationURL(folder);
    setDestination(DestinationType::custom(folder), true);
}
