/*
 * Shows a real main window with one audio group in the shared queue, shrinks it to its minimum
 * size and widens it again, and checks what the preset button in the group's header draws each
 * time. A generated sound file becomes a MediaFile, joins a ConversionGroup and reaches the window
 * through ConversionQueue, where the test looks up the header. Preset, queue and stored window
 * frame are shared by the process, so guards declared ahead of the window put them back after it
 * is gone. The preset has to be renamed after the guard has read the old name.
 */
#include "Talvo_4/tests/TalvoTestSupport.h"

#include "Talvo_4/QueueViews/GroupView+Header.h"
#include "Talvo_4/Shared/PresetPicker.h"
#include "Talvo_4/Shell/MainWindow.h"

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QCoroTask>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// One character, not three dots, so that cutting a single character off a title removes the whole
// mark.
const QString ellipsis = QStringLiteral("\u2026");

// Whether the picker draws its whole title inside itself: the start of
// the title on the left, nothing past its edges.
void expectTitleEndsInEllipsis(const PresetPicker& picker, const QString& name)
{
    // For example, "Renamed to…" loses its last character and leaves "Renamed to", which must be
    // how the full name begins. A title of one character would be the ellipsis alone, with nothing
    // of the name left. The width is measured in the picker's own font, and a shortened title also
    // needs a tooltip or an accessible description.
    const QString shown = picker.shownTitle();
    EXPECT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
    EXPECT_GT(shown.size(), 1) << "no room for the name's start";
    EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(picker.fontMetrics().horizontalAdvance(shown), picker.width());
    EXPECT_FALSE(picker.toolTip().isEmpty() && picker.accessibleDescription().isEmpty());
}

// The preset's name and the window's saved frame, given back at the end.
class RestoredNameAndFrame final
{
public:
    // Reads both values at once, so it must be created before the preset is renamed and before the
    // window can store a new frame.
    explicit RestoredNameAndFrame(Preset& preset)
        : m_preset(&preset), m_name(preset.name()), m_frame(SettingsManager::shared().storedObject(MainWindow::frameAutosaveName))
    {
    }
    ~RestoredNameAndFrame()
    {
        // The preset may have been deleted in the meantime, in which case QPointer is null and
        // only the frame is put back.
        if (m_preset)
            m_preset->setName(m_name);
        SettingsManager::shared().storeObject(m_frame, MainWindow::frameAutosaveName);
    }

private:
    QPointer<Preset> m_preset;
    QString m_name;
    QVariant m_frame;
};

} // namespace

// At the main window's smallest size a long preset name in the group
// header's button ends in "…" and starts with the name's start; the window
// given room again shows it whole.
TEST(GroupViewHeaderOnDisplay, ALongPresetNameEndsInAnEllipsisAtTheSmallestWindow)
{
    QTemporaryDir folder;
    const QString tone = TalvoTestSupport::makeAudio(folder.filePath(QStringLiteral("tone.wav")), 1);
    // The factory returns a coroutine task, and waitFor() runs the event loop until it is done, so
    // the rest of the test can use the file directly.
    auto making = MediaFileFactory::mediaFile(QUrl::fromLocalFile(tone), {.suppressLogging = true, .detectSideFiles = false});
    std::shared_ptr<MediaFile> file(QCoro::waitFor(std::move(making)));
    ASSERT_TRUE(file);
    file->setRemoveOriginalAfterConversion(false);

    // This is the registry's own preset and not a copy, so the rename reaches whatever else uses
    // it until the guard restores the name.
    Preset* preset = PresetRegistry::shared().defaultPreset(MediaFile::FileType::audio);
    ASSERT_TRUE(preset);
    const RestoredNameAndFrame restored(*preset);
    const QString longName = QStringLiteral("Renamed to a long name that no small window has room for at all");
    preset->setName(longName);

    auto group = std::make_shared<ConversionGroup>(QStringLiteral("Clips"), QUuid::createUuid().toString());
    group->setDestinationDirectoryURL(QUrl::fromLocalFile(folder.path()));
    group->addFiles({file}, ConversionGroup::FileAddingMode::regular);
    group->setPreset(preset);
    // The shared queue would keep the group after the test. The null shared_ptr below exists for
    // its deleter, which runs on leaving the scope even though there is no object, also when an
    // assertion returns early.
    ConversionQueue::shared().addGroup(group);
    // An emptied group leaves the queue.
    const std::shared_ptr<void> removed(nullptr, [group](void*) { group->removeAllFiles(); });
    {
        MainWindow window;
        // The window lives on the stack, so deleting it on close would free memory that was never
        // allocated with new.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        GroupViewHeader* header = nullptr;
        // The predicate also assigns header, and asks for its visibility only once one has been
        // found.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return (header = window.findChild<GroupViewHeader*>()) != nullptr && header->isVisible(); }));
        PresetPicker* picker = header->presetPicker();
        ASSERT_EQ(picker->text(), longName);

        window.resize(window.minimumSize());
        const QSize smallest(400, 319);
        // A resize may take effect later, so this waits for both the window's size and the layout.
        // A picker narrower than its size hint shows that the title really lacks room.
        ASSERT_TRUE(HV::Testing::waitUntil([&] {
            return window.size() == window.minimumSize() && picker->isVisible()
                && picker->width() < picker->sizeHint().width();
        })) << window.width() << " x " << window.height();
        EXPECT_LE(window.width(), smallest.width());
        // The button stays inside the header.
        EXPECT_TRUE(header->rect().contains(QRect(picker->pos(), picker->size())));
        expectTitleEndsInEllipsis(*picker, longName);
        window.repaint();
        HV::Testing::saveScreenshot(&window, QStringLiteral("GroupHeader-LongPresetName-SmallestWindow"));

        window.resize(1200, 600);
        // Waits for the title itself, not the window's size, since the text changes only after the
        // layout has given the button its new width.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return picker->shownTitle() == longName; }));
        window.repaint();
        HV::Testing::saveScreenshot(&window, QStringLiteral("GroupHeader-LongPresetName-WideWindow"));
    }
}
