#pragma once

#include "Talvo_4/SettingsPanes/BinariesSettingsPane.h"
#include "Talvo_4/SettingsPanes/DestinationSettingsPane.h"
#include "Talvo_4/SettingsPanes/SubtitlesSettingsPane.h"

#include "HVCoreUI/Windows/ChooserFolders.h"

#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include "Spawnery/SettingsManager+Spawnery.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QMenu>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// The settings window over the application's panes of these tests, the
// stored entries the tests write put back afterwards, and the user's
// gestures on pop-ups, menus and choosers.
namespace SettingsPanesTesting {

// The window with the Destination, Subtitles & Audio and Binaries panes,
// shown at one of them; its selection lives with it.
class PaneWindow final
{
public:
    explicit PaneWindow(const QString& paneIdentifier)
        : m_selection(std::make_shared<std::optional<QString>>(paneIdentifier)),
          m_window(std::make_unique<SettingsWindow>(
              SettingsView::Panes{std::make_shared<DestinationSettingsPane>(), std::make_shared<SubtitlesSettingsPane>(),
                                  std::make_shared<BinariesSettingsPane>()},
              SettingsView::Selection([selection = m_selection] { return *selection; },
                                      [selection = m_selection](const std::optional<QString>& value) { *selection = value; })))
    {
        m_window->show();
        m_window->view()->setSelectedPaneIdentifier(paneIdentifier);
    }

    SettingsWindow* window() const { return m_window.get(); }
    template<typename View>
    View* body() const
    {
        QWidget* body = m_window->view()->paneBody();
        if (!body)
            return nullptr;
        if (auto* view = qobject_cast<View*>(body))
            return view;
        return body->findChild<View*>();
    }

private:
    std::shared_ptr<std::optional<QString>> m_selection;
    std::unique_ptr<SettingsWindow> m_window;
};

// Puts the entries of the keys back in both stores.
class ScopedStoredEntries final
{
public:
    explicit ScopedStoredEntries(QStringList keys) : m_keys(std::move(keys))
    {
        for (const QString& key : m_keys) {
            m_application.append(SettingsManager::shared().storedObject(key));
            m_kit.append(SettingsManager::talvoKit().storedObject(key));
        }
    }
    ~ScopedStoredEntries()
    {
        for (qsizetype index = 0; index < m_keys.size(); ++index) {
            SettingsManager::shared().storeObject(m_application.at(index), m_keys.at(index));
            SettingsManager::talvoKit().storeObject(m_kit.at(index), m_keys.at(index));
        }
    }
    ScopedStoredEntries(const ScopedStoredEntries&) = delete;
    ScopedStoredEntries& operator=(const ScopedStoredEntries&) = delete;

private:
    QStringList m_keys;
    QList<QVariant> m_application;
    QList<QVariant> m_kit;
};

// The choosers' recorded folders emptied for a test and put back after it.
class ScopedChooserFolders final
{
public:
    ScopedChooserFolders() : m_recorded(ChooserFolders::replaceRecorded({})) {}
    ~ScopedChooserFolders() { ChooserFolders::replaceRecorded(m_recorded); }
    ScopedChooserFolders(const ScopedChooserFolders&) = delete;
    ScopedChooserFolders& operator=(const ScopedChooserFolders&) = delete;

private:
    QHash<QString, QString> m_recorded;
};

// Picks the row of the pop-up with the text as the user does; false when
// there is none.
inline bool choose(QComboBox* popup, const QString& text)
{
    const int index = popup->findText(text);
    if (index < 0)
        return false;
    popup->setCurrentIndex(index);
    Q_EMIT popup->activated(index);
    return true;
}

inline QStringList texts(const QComboBox* popup)
{
    QStringList result;
    for (int index = 0; index < popup->count(); ++index)
        result << (popup->itemData(index, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator")
                       ? QStringLiteral("-")
                       : popup->itemText(index));
    return result;
}

// The menu's entries as "text", "✓text" for a checked one and "-".
inline QStringList entries(QMenu* menu)
{
    Q_EMIT menu->aboutToShow();
    QStringList result;
    for (QAction* action : menu->actions())
        result << (action->isSeparator() ? QStringLiteral("-")
                                         : (action->isChecked() ? QStringLiteral("✓") : QString()) + action->text());
    return result;
}

inline QAction* action(QMenu* menu, const QString& text)
{
    Q_EMIT menu->aboutToShow();
    for (QAction* entry : menu->actions()) {
        if (entry->text() == text)
            return entry;
    }
    return nullptr;
}

// Ends the chooser with the file or folder, or cancels it (no path).
inline void finish(QFileDialog* chooser, const std::optional<QString>& path)
{
    // A missing file would make the dialog ask in a loop of its own.
    if (!path || !QFileInfo::exists(*path)) {
        EXPECT_FALSE(path.has_value()) << "no such file: " << path->toStdString();
        chooser->reject();
        return;
    }
    chooser->setDirectory(QFileInfo(*path).absolutePath());
    chooser->selectFile(*path);
    // A focused name field keeps its text through selectFile().
    if (auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(*path);
    // As the dialog's own Open button does.
    QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
}

} // namespace SettingsPanesTesting
