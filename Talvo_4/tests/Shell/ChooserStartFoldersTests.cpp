/*
 * Runs five file choosers through one shared routine that checks which folder each opens in. A
 * table of cases says how to bring up a chooser and which widget to search from; the loop opens
 * it, expects the home folder, accepts it in a folder made for that case, then opens it again and
 * expects that folder. The cases run in order in one process, so a folder remembered by an earlier
 * chooser would show up in a later one's first check. Waiting helpers poll for the dialogs, and
 * deferred deletions are flushed between openings.
 */
#include "SettingsPanes/SettingsPanesTestSupport.h"

#include "Talvo_4/PresetsPane/PresetsSettingsPane+Adding.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Preview.h"
#include "Talvo_4/Shell/MainMenu.h"
#include "Talvo_4/Shell/SaveBackupButton.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCoreUI/Support/FileAttachmentView.h"
#include "HVCoreUI/Support/SupportReport.h"
#include "HVCoreUI/tests/support/Interaction.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The process's working folder for a test scope; the one before comes back.
class ScopedWorkingFolder final
{
public:
    // The initializer records the old folder before the body changes it; the reverse order would
    // restore the wrong one.
    explicit ScopedWorkingFolder(const QString& folder) : m_previous(QDir::currentPath())
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and does
        // not compile in a constructor.
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    ~ScopedWorkingFolder() { QDir::setCurrent(m_previous); }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    QString m_previous;
};

// Searches the whole window of the widget, since the chooser may hang from another part of it. A
// null result means the last lookup found no dialog of that name.
QFileDialog* shownChooser(QWidget* around, const QString& name)
{
    QFileDialog* chooser = nullptr;
    HV::Testing::waitUntil([&] {
        chooser = around->window()->findChild<QFileDialog*>(name);
        return chooser && chooser->isVisible();
    });
    return chooser;
}

// Searches below the given widget only, not its window, so the alert must be a descendant of what
// is passed in.
QMessageBox* shownAlert(QWidget* around)
{
    QMessageBox* alert = nullptr;
    HV::Testing::waitUntil([&] {
        alert = around->findChild<QMessageBox*>(QStringLiteral("PreviewNoFilesAlert"));
        return alert && alert->isVisible();
    });
    return alert;
}

} // namespace

// Every chooser opens in the home folder at first, whatever the process's
// working folder, then in the folder it was last accepted in; another
// chooser's folder is its own.
TEST(ChooserStartFolders, HomeFirstThenWhereTheSameChooserWasLastUsed)
{
    const SettingsPanesTesting::ScopedChooserFolders recorded;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString scratch = folder.filePath(QStringLiteral("scratch"));
    ASSERT_TRUE(QDir().mkpath(scratch));
    // Declared after the temporary folder and so destroyed before it: the process has left the
    // scratch folder by the time it is removed.
    const ScopedWorkingFolder working(scratch);
    // If both were the same folder, opening at home could not be told from opening in the working
    // folder.
    ASSERT_NE(QDir::homePath(), QDir(scratch).absolutePath());

    // The report outlives the window whose attachment view holds it.
    SupportReport report;
    QMainWindow window;
    window.resize(700, 500);
    MainMenu::install(&window);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    auto* attachments = new FileAttachmentView(&report, &window);
    SaveBackupButton backup(&window);
    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    ASSERT_NE(mp3, nullptr);
    ASSERT_TRUE(filesPreviewable(ConversionQueue::shared(), *mp3).isEmpty()) << "the queue holds an audio file";
    auto* preview = new PreviewButton(*mp3, &window);

    struct Case
    {
        QString chooser;
        // Called twice per case, so it must work repeatedly; null means the way to the chooser
        // failed and ends the test.
        std::function<QWidget*()> open; // gives the widget the chooser opens over
        QString chosenName;
    };
    // Kept outside the case's function because the view must outlive the call that opens its
    // chooser. The second opening replaces it with a new view.
    std::unique_ptr<AddPresetView> adding;
    const QList<Case> cases{
        {QStringLiteral("PresetImportChooser"),
         [&]() -> QWidget* {
             adding = std::make_unique<AddPresetView>(std::nullopt);
             adding->show();
             adding->chooseImportFile();
             return adding.get();
         },
         QStringLiteral("presets.talvopresets")},
        {QStringLiteral("PreviewFileChooser"),
         [&]() -> QWidget* {
             preview->preview();
             QMessageBox* alert = shownAlert(preview);
             if (!alert)
                 return nullptr;
             HV::Testing::pressButton(alert, QStringLiteral("Open..."));
             return &window;
         },
         QStringLiteral("tone.wav")},
        {QStringLiteral("SettingsBackupExportChooser"),
         [&]() -> QWidget* {
             backup.trigger();
             return &window;
         },
         QStringLiteral("Talvo 4 Settings Backup.talvo4backup")},
        {QStringLiteral("DebugInformationChooser"),
         [&]() -> QWidget* {
             for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
                 if (action->text() == QStringLiteral("Debug Information for File...")) {
                     action->trigger();
                     return &window;
                 }
             }
             return nullptr;
         },
         QStringLiteral("clip.mov")},
        {QStringLiteral("SupportAttachmentChooser"),
         [&]() -> QWidget* {
             attachments->selectFile();
             return &window;
         },
         QStringLiteral("notes.txt")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.chooser.toStdString());
        QWidget* around = entry.open();
        ASSERT_NE(around, nullptr);
        // A guarded pointer, because the chooser may be deleted once it closes; the wait below
        // accepts either a deleted or a hidden one.
        QPointer<QFileDialog> chooser = shownChooser(around, entry.chooser);
        ASSERT_FALSE(chooser.isNull());
        EXPECT_EQ(chooser->directory().absolutePath().toStdString(), QDir::homePath().toStdString());

        // Accepted in a folder of its own, as its Open (or Save) button
        // ends it; what the chooser then does with the file is not this
        // test's business.
        const QString used = folder.filePath(entry.chooser);
        ASSERT_TRUE(QDir().mkpath(used));
        const QString chosen = QDir(used).filePath(entry.chosenName);
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        chooser->setDirectory(used);
        chooser->selectFile(chosen);
        // QFileDialog makes done() protected while QDialog has it public; the call is virtual, so
        // the chooser's own version still runs.
        static_cast<QDialog*>(chooser.data())->done(QDialog::Accepted);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return chooser.isNull() || !chooser->isVisible(); }));
        // Carries out pending deleteLater() calls now, or the next search by name could find the
        // old chooser.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        around = entry.open();
        ASSERT_NE(around, nullptr);
        chooser = shownChooser(around, entry.chooser);
        ASSERT_FALSE(chooser.isNull());
        EXPECT_EQ(chooser->directory().absolutePath().toStdString(), used.toStdString());
        // Dismissed without accepting, so this second opening chooses no file.
        chooser->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    adding.reset();
}
