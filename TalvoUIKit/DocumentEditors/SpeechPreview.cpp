/*
 * Turns an utterance into a WAV file by driving the ordinary conversion: text file, recognised
 * media file, throwaway preset, task, run. Each step needs the result of the one before, and a
 * failure leaves as an exception, so a normal return means that the WAV file was found in place.
 */
#include "TalvoUIKit/DocumentEditors/SpeechPreview.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/Presets/SpeechPresets.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include "Spawnery/Spawnery.h"

#include <QFile>
#include <QUuid>

#include <memory>

namespace SpeechPreview {

namespace {

// Removes the file when it goes.
class RemovedFile final
{
public:
    explicit RemovedFile(QString path) : path(std::move(path)) {}
    // A copy would delete the file while the first owner still needs it.
    RemovedFile(const RemovedFile&) = delete;
    RemovedFile& operator=(const RemovedFile&) = delete;
    ~RemovedFile() { QFile::remove(path); }

    const QString path;
};

} // namespace

// The parameters are taken by value because the coroutine reads them after it has been suspended,
// when a caller's objects may be gone.
QCoro::Task<> synthesize(Utterance utterance, QString wavPath)
{
    // Lives in the coroutine's frame, so the text stays until the conversion is over and is
    // removed on a throw too.
    const RemovedFile text(TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("txt")).toLocalFile());
    {
        // The block ends the QFile's life, which flushes and closes the file before the
        // recognition reads it.
        QFile file(text.path);
        if (!file.open(QIODevice::WriteOnly) || file.write(utterance.text.toUtf8()) < 0)
            throw HVError(QStringLiteral("The preview text could not be written to ") + text.path);
    }
    std::unique_ptr<TextFile> recognised = co_await MediaFileFactory::mediaFile<TextFile>(true, QUrl::fromLocalFile(text.path));
    std::shared_ptr<MediaFile> file(std::move(recognised));

    auto preset = std::make_shared<TextToSpeechPreset>(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                       QStringLiteral("Preview"));
    preset->setVoice(utterance.voice);
    preset->setRate(utterance.rate);
    QList<std::shared_ptr<MediaFile>> files;
    files.append(file);
    std::unique_ptr<Spawnery> task = co_await Conversion::createTask(PresetConversionAdapter::make(*preset), files,
                                                                     GroupCustomizations(), QUrl::fromLocalFile(wavPath), true);
    if (!task)
        throw HVError(QStringLiteral("The preview could not be spoken."));
    const Spawnery::TaskResult result = co_await task->run(Spawnery::OutputFormattingOptions::all);
    // A zero status alone is not enough: the file must be there as well. The task's own message is
    // preferred, with a general one when it has none.
    if (result.terminationStatus != 0 || !QFile::exists(wavPath)) {
        const std::optional<Spawnery::CustomError> error = task->customError();
        throw HVError(error ? error->message : QStringLiteral("The preview could not be spoken."));
    }
}

} // namespace SpeechPreview
