// Stored settings that could not be used are told once in the window's
// alert: a settings file kept aside, a stored preset read with defaults.

#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/StoredSettingsNotice.h"

#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A registry's reading problems over a store of its own that holds a JPEG
// preset whose compression is stored as a text.
QList<PresetRegistry::ReadingProblem> problemsOfATextCompression()
{
    const QString suite = QStringLiteral("StoredSettingsNotice.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto removed = qScopeGuard([&] { QFile::remove(SettingsManager::suiteFilePath(suite)); });
    SettingsManager store(suite);
    PersistedDictionary dictionary =
        JPEGPreset(QStringLiteral("com.halvard.jpeg_1"), QStringLiteral("Holiday JPEG")).dictionaryRepresentation();
    QVariantMap format = dictionary.value(QStringLiteral("ZQImageFormat")).toMap();
    format.insert(QStringLiteral("ZQJPEGCompression"), QStringLiteral("very high"));
    dictionary.insert(QStringLiteral("ZQImageFormat"), format);
    store.storeObject(dictionary, PresetRegistry::persistenceKey(QStringLiteral("com.halvard.jpeg_1")));
    store.storeObject(QStringList{QStringLiteral("com.halvard.jpeg_1")}, QStringLiteral("ZQPresetIdentifiers"));
    store.storeObject(qint64(16), QStringLiteral("ZQRegistryVersion"));
    PresetRegistry::Configuration loadOnly;
    loadOnly.isReadOnly = true;
    PresetRegistry registry(store, loadOnly);
    return registry.readingProblems();
}

} // namespace

TEST(StoredSettingsNotice, NamesEachKeptFileAndPresetAndIsShownInTheWindowOnce)
{
    EXPECT_FALSE(StoredSettingsNotice::of({}, {}));

    const QString kept = QStringLiteral("The settings file /home/u/.config/halvard/group.halvard.TalvoKit.plist is not "
                                        "a property list; the store starts empty and the file was kept as "
                                        "/home/u/.config/halvard/group.halvard.TalvoKit.plist.unreadable-2.");
    const QList<PresetRegistry::ReadingProblem> problems = problemsOfATextCompression();
    ASSERT_EQ(problems.size(), 1);
    const std::optional<StoredSettingsNotice> notice = StoredSettingsNotice::of({kept}, problems);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->lines(), (QStringList{kept, problems.constFirst().description()}));
    const QString reason = notice->failureReason().value_or(QString());
    for (const char* said : {"unreadable-2", "“Holiday JPEG”", "ZQImageFormat/ZQJPEGCompression", "a text"})
        EXPECT_TRUE(reason.contains(QString::fromUtf8(said))) << said << ": " << reason.toStdString();

    // Told before the window is there, it shows once the window is shown.
    const auto cleared = qScopeGuard([] { ErrorManager::shared().setError(std::nullopt); });
    ErrorManager::shared().registerError(*notice);
    MainWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        alert = window.findChild<QMessageBox*>();
        return alert && alert->isVisible();
    }));
    EXPECT_EQ(alert->text(), QStringLiteral("Some stored settings could not be used."));
    // The alert lets long paths break after their slashes (zero-width
    // spaces); the words are the notice's.
    EXPECT_EQ(alert->informativeText().remove(QChar(0x200B)), reason);
    HV::Testing::saveScreenshot(alert, QStringLiteral("StoredSettingsNotice"));
    HV::Testing::saveScreenshot(&window, QStringLiteral("StoredSettingsNotice-Window"));
    // Once dismissed, the window does not ask again.
    QTest::keyClick(alert, Qt::Key_Return);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !ErrorManager::shared().error(); }));
}
