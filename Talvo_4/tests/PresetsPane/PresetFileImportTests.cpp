/*
 * Checks how a presets file turns into presets, both through the add sheet and by direct calls to
 * PresetFileImport. The fixture writes property lists to disk, opens sheets, and tells what an
 * import added by comparing the registry with a list taken beforehand. That list has to be taken
 * before the first import, because the tests count additions and never expect an empty registry.
 * The direct calls take the presets already present as an argument and return the rebuilt ones
 * with a count of those missing, so naming and identifier rules can be checked apart from the
 * sheet.
 */
#include "PresetsPaneTestSupport.h"

#include "Talvo_4/PresetsPane/PresetFileImport.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Adding.h"

#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Queue/Backup.h"
#include "TalvoKit/Values/CodingError.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/PropertyList.h"

#include <QFile>
#include <QPushButton>

using namespace PresetsPaneTesting;

namespace {

// Builds the input files and reads the outcome. Its helpers that return a value use EXPECT rather
// than ASSERT, since gtest's fatal assertions work only in functions returning void; a failed step
// is therefore reported and the test runs on.
class PresetFileImportTest : public PresetsPaneTest
{
protected:
    // A preset file of the entries, in the XML or the binary form.
    QString write(const QString& name, const QVariant& presets, bool binary = false)
    {
        // The second key has nothing to do with presets: a root dictionary may hold other entries
        // and still be imported.
        const QVariantMap root{{QStringLiteral("ZQPresets"), presets}, {QStringLiteral("Other"), 1}};
        const std::optional<QByteArray> data =
            binary ? HV::PropertyList::binaryData(root) : HV::PropertyList::xmlData(root);
        EXPECT_TRUE(data.has_value());
        return writeData(name, data.value_or(QByteArray()));
    }
    // Takes raw bytes, so tests can also write files that write() cannot produce, such as a list
    // at the root or plain words. The QFile closes as it goes out of scope, so the bytes are
    // flushed before the caller uses the path.
    QString writeData(const QString& name, const QByteArray& data)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // The dictionary of a preset of the class, as the registry stores it.
    static QVariantMap entry(const PresetClass& presetClass, const QString& name)
    {
        // The preset lives only for this call; what goes into the file is its dictionary, with the
        // name already set.
        std::unique_ptr<Preset> preset = presetClass.make();
        preset->setName(name);
        return preset->dictionaryRepresentation();
    }

    // Compares by pointer, not by name, so a new preset that shares a name with an old one still
    // counts. The result keeps the registry's order, which the tests rely on when they compare
    // whole lists.
    static QStringList namesAdded(const QList<Preset*>& before)
    {
        QStringList names;
        for (const Preset* preset : registry().availablePresets()) {
            if (!before.contains(preset))
                names.append(preset->name());
        }
        return names;
    }

    // An add sheet on screen, as the pane opens it.
    std::unique_ptr<AddPresetView> openSheet()
    {
        auto sheet = std::make_unique<AddPresetView>(std::nullopt);
        sheet->show();
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return sheet->isVisible(); }));
        return sheet;
    }
};

} // namespace

// Three entries, one of a class nobody knows: the sheet asks with the
// count; "Cancel" adds nothing and stays, "Continue" adds the other two in
// file order and closes.
TEST_F(PresetFileImportTest, EntriesThatCannotBeRebuiltAreCountedAndAskedAbout)
{
    // It has the same three keys as a real entry, so the type alone keeps it from being rebuilt.
    const QVariantMap unknown{{QStringLiteral("TypeIdentifier"), QStringLiteral("com.example.no.such.preset")},
                              {QStringLiteral("ZQIdentifier"), QStringLiteral("com.example.no.such.preset_1")},
                              {QStringLiteral("ZQName"), QStringLiteral("Nobody")}};
    // The unknown entry stands between two good ones, so the import has to carry on past it to
    // reach the AAC preset.
    const QString path = write(QStringLiteral("three.talvoPresets"),
                               QVariantList{entry(PresetClass::of<MP3Preset>(), QStringLiteral("Imported MP3")), unknown,
                                            entry(PresetClass::of<AACPreset>(), QStringLiteral("Imported AAC"))});
    const QList<Preset*> before = registry().availablePresets();
    // Cancel goes first: it leaves the registry as it was, so the same earlier list serves for the
    // Continue round.
    for (const bool proceed : {false, true}) {
        std::unique_ptr<AddPresetView> sheet = openSheet();
        sheet->importFile(path);
        QMessageBox* question = openAlert();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(), QStringLiteral("Some presets could not be parsed. Do you want to continue?"));
        EXPECT_TRUE(question->informativeText().endsWith(QStringLiteral("Number of presets that could not be parsed: 1")))
            << question->informativeText().toStdString();
        // Taken before the button is pressed, while the question is still on screen.
        if (!proceed)
            HV::Testing::saveScreenshot(question, QStringLiteral("AddPresetView-ImportQuestion"));
        ASSERT_TRUE(HV::Testing::pressButton(question, proceed ? QStringLiteral("Continue") : QStringLiteral("Cancel")));
        QCoreApplication::processEvents();
        if (proceed) {
            EXPECT_EQ(namesAdded(before), (QStringList{QStringLiteral("Imported MP3"), QStringLiteral("Imported AAC")}));
            EXPECT_FALSE(sheet->isVisible());
        } else {
            EXPECT_TRUE(namesAdded(before).isEmpty());
            EXPECT_TRUE(sheet->isVisible());
        }
    }
}

// Files of the wrong shape are refused as a whole with the invalid-format
// alert, data that is no property list with the parse error; an empty list
// adds nothing and closes the sheet.
TEST_F(PresetFileImportTest, FilesOfTheWrongShapeAddNothing)
{
    // A valid entry placed ahead of the string shows that the refusal covers the whole file: not
    // even the good preset is added.
    const QVariantMap good = entry(PresetClass::of<MP3Preset>(), QStringLiteral("Good MP3"));
    QByteArray oversized = HV::PropertyList::xmlData(QVariantMap{{QStringLiteral("ZQPresets"), QVariantList()}}).value();
    // The spaces alone reach the limit, so with the XML before them the file exceeds it.
    // Whitespace after the root element is legal XML and an empty list is accepted below, so size
    // is the only ground for refusal.
    oversized.append(QByteArray(Backup::maximumFileSize, ' '));
    const struct {
        QString path;
        QString message;
    } refused[] = {
        {write(QStringLiteral("string.talvoPresets"), QVariantList{good, QStringLiteral("a string")}),
         QStringLiteral("The file is not a valid presets file.")},
        {write(QStringLiteral("not-a-list.talvoPresets"), QStringLiteral("presets")),
         QStringLiteral("The file is not a valid presets file.")},
        {writeData(QStringLiteral("root-list.talvoPresets"), HV::PropertyList::xmlData(QVariantList{good}).value()),
         QStringLiteral("The file is not a valid presets file.")},
        {writeData(QStringLiteral("huge.talvoPresets"), oversized), QStringLiteral("The file is not a valid presets file.")},
        {writeData(QStringLiteral("text.talvoPresets"), "just some words\n"),
         CodingError(CodingError::Kind::invalidValue, {}, QString()).errorDescription()},
    };
    const QList<Preset*> before = registry().availablePresets();
    // Inside this loop the name hides the fixture's entry() function.
    for (const auto& entry : refused) {
        std::unique_ptr<AddPresetView> sheet = openSheet();
        sheet->importFile(entry.path);
        QMessageBox* alert = openAlert();
        ASSERT_TRUE(alert) << entry.path.toStdString();
        EXPECT_EQ(alert->text(), entry.message) << entry.path.toStdString();
        // Matches just the first row, so the shared alert is captured once.
        if (entry.path.endsWith(QStringLiteral("string.talvoPresets")))
            HV::Testing::saveScreenshot(alert, QStringLiteral("AddPresetView-InvalidPresetsFile"));
        alert->accept();
        // Once the alert is gone, the sheet must still be open, so the user can choose another
        // file.
        ASSERT_TRUE(HV::Testing::waitUntil([alert] { return !alert->isVisible(); }));
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(namesAdded(before).isEmpty());
    }
    std::unique_ptr<AddPresetView> sheet = openSheet();
    sheet->importFile(write(QStringLiteral("empty.talvoPresets"), QVariantList()));
    // Checked without waiting: importFile has closed the sheet by the time it returns.
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(namesAdded(before).isEmpty());
}

// The binary form reads as the XML form, and the old text form too; a file
// imported twice gives presets of distinct identifiers, as do two entries
// of one identifier in one file; a fully custom entry arrives waiting for
// the user's confirmation of its command line.
TEST_F(PresetFileImportTest, FormsIdentifiersAndConfirmation)
{
    QVariantMap first = entry(PresetClass::of<MP3Preset>(), QStringLiteral("Twice A"));
    QVariantMap second = entry(PresetClass::of<AACPreset>(), QStringLiteral("Twice B"));
    const QVariantList presets{first, second};
    const QString xml = write(QStringLiteral("xml.talvoPresets"), presets);
    const QString binary = write(QStringLiteral("binary.talvoPresets"), presets, true);
    // Joins name and type, so two forms match only if both agree, in the same order. Identifiers
    // are left out of the comparison.
    auto names = [](const PresetFileImport::ImportedPresets& imported) {
        QStringList result;
        for (const std::unique_ptr<Preset>& preset : imported.presets)
            result.append(preset->name() + QLatin1Char('/') + preset->presetTypeIdentifier());
        return result;
    };
    EXPECT_EQ(names(PresetFileImport::read(xml, {})), names(PresetFileImport::read(binary, {})));
    // Two empty results would also be equal, so the count proves that both entries were read.
    EXPECT_EQ(names(PresetFileImport::read(xml, {})).size(), 2);

    const QByteArray openStep = "{ ZQPresets = ( { TypeIdentifier = com.example.unknown; ZQIdentifier = a; ZQName = A; } ); }";
    const PresetFileImport::ImportedPresets textForm = PresetFileImport::read(writeData(QStringLiteral("text.talvoPresets"), openStep), {});
    EXPECT_EQ(textForm.missingCount, 1);
    // entries() gives the dictionaries before any preset is built, so the name can be read even
    // though the type is unknown and read() counts the entry as missing.
    EXPECT_EQ(PresetFileImport::entries(openStep).first().value(QStringLiteral("ZQName")), QVariant(QStringLiteral("A")));

    const QList<Preset*> before = registry().availablePresets();
    // The second round meets the presets added by the first: two rounds of two entries make four
    // presets, and four different identifiers are expected.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<AddPresetView> sheet = openSheet();
        sheet->importFile(binary);
        EXPECT_FALSE(sheet->isVisible());
    }
    QSet<QString> identifiers;
    int added = 0;
    for (const Preset* preset : registry().availablePresets()) {
        if (before.contains(preset))
            continue;
        ++added;
        identifiers.insert(preset->id());
    }
    EXPECT_EQ(added, 4);
    EXPECT_EQ(identifiers.size(), 4);
    // The new identifiers must also differ from those of presets that were there before.
    for (const Preset* preset : before)
        EXPECT_FALSE(identifiers.contains(preset->id()));

    // With no presets present, the first copy keeps the identifier from its dictionary and only
    // the second, which clashes with it, gets another.
    const PresetFileImport::ImportedPresets sameTwice = PresetFileImport::rebuild({first, first}, {});
    ASSERT_EQ(sameTwice.presets.size(), 2u);
    EXPECT_NE(sameTwice.presets.at(0)->id(), sameTwice.presets.at(1)->id());
    EXPECT_EQ(sameTwice.presets.at(0)->id(), first.value(QStringLiteral("ZQIdentifier")).toString());

    std::unique_ptr<Preset> fully = PresetClass::of<FullyCustomVideoPreset>().make();
    fully->setName(QStringLiteral("Somebody's command line"));
    const PresetFileImport::ImportedPresets custom = PresetFileImport::rebuild({fully->dictionaryRepresentation()}, {});
    ASSERT_EQ(custom.presets.size(), 1u);
    // The pointer is borrowed from the list in custom and is valid only as long as that lives. The
    // cast gives null if the entry was rebuilt as another class.
    auto* arrived = dynamic_cast<FullyCustomVideoPreset*>(custom.presets.front().get());
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(arrived->needsArgumentConfirmation());
}

// An imported name that a preset bears already gets the add sheet's free
// name, within the file too; the names of other presets stay.
TEST_F(PresetFileImportTest, ATakenNameGetsTheFreeName)
{
    const QString path = write(QStringLiteral("flac.talvoPresets"),
                               QVariantList{entry(PresetClass::of<FLACPreset>(), QStringLiteral("FLAC Imported"))});
    const QList<Preset*> before = registry().availablePresets();
    // Round one finds the name free, round two gets "FLAC Imported 1" and round three "FLAC
    // Imported 2".
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<AddPresetView> sheet = openSheet();
        sheet->importFile(path);
        EXPECT_FALSE(sheet->isVisible());
    }
    EXPECT_EQ(namesAdded(before), (QStringList{QStringLiteral("FLAC Imported"), QStringLiteral("FLAC Imported 1"),
                                               QStringLiteral("FLAC Imported 2")}));

    const QVariantMap same = entry(PresetClass::of<MP3Preset>(), QStringLiteral("Same"));
    const QVariantMap mp3 = entry(PresetClass::of<MP3Preset>(), QStringLiteral("MP3"));
    // The second "Same" clashes only with the entry before it, so names given out earlier in the
    // same call count as taken along with those in the list passed.
    const PresetFileImport::ImportedPresets imported =
        PresetFileImport::rebuild({same, same, mp3}, registry().availablePresets());
    ASSERT_EQ(imported.presets.size(), 3u);
    EXPECT_EQ(imported.presets.at(0)->name(), QStringLiteral("Same"));
    EXPECT_EQ(imported.presets.at(1)->name(), QStringLiteral("Same 1"));
    // The number depends on what the registry already holds, so the expected name is asked of it;
    // the next check makes sure that "MP3" really was taken.
    EXPECT_EQ(imported.presets.at(2)->name(), registry().freeName(QStringLiteral("MP3")));
    EXPECT_NE(imported.presets.at(2)->name(), QStringLiteral("MP3"));
}
