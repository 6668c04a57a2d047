#pragma once

#include "TalvoKit/Values/Resolution.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <optional>

// Renders still previews of one media file as PNG files in a folder of its
// own: one frame at a time of a video, the waveform of a whole audio file,
// or a picture itself. Each preview is one FFmpeg run through the shared
// process queue, named after its time ("preview_00075.50.png"); a preview
// already in the folder is served without a run. A render writes under a
// temporary name and is renamed into place only once FFmpeg ended well and
// the PNG reads, so the folder never holds a half-written preview, and one
// name is rendered by one run at a time. The generator deletes nothing: its
// previews stay in the application's temporary folder. Main thread only.
class PreviewGenerator final : public QObject
{
    Q_OBJECT

public:
    enum class GeneratorType { video, audio, image };

    // Without a folder the generator makes its own (named by a new UUID,
    // mode 0700) in the application's temporary folder; a given folder is
    // used as it is. A folder that cannot be made is kept: every render then
    // fails and logs.
    explicit PreviewGenerator(QUrl inputURL, GeneratorType type, std::optional<QUrl> folderURL = std::nullopt,
                              std::optional<Resolution> maximumResolution = std::nullopt, QObject* parent = nullptr);
    ~PreviewGenerator() override;

    // True from the start of a loadImage() call until any call ends.
    bool isGeneratingImage() const { return m_isGeneratingImage; }
    const QUrl& folderURL() const { return m_folderURL; }
    GeneratorType generatorType() const { return m_generatorType; }
    const QUrl& inputURL() const { return m_inputURL; }
    const std::optional<Resolution>& maximumResolution() const { return m_maximumResolution; }

    // The preview at `seconds` and `hundredths` (0 to 99). Always the file's
    // URL: a failed render is logged ("Failed to generate preview image: ")
    // and leaves no file there, which the caller treats as a failed preview.
    QCoro::Task<QUrl> loadImage(int seconds, int hundredths);
    // The previews at 0, every, 2 × every, ... before upTo (whole seconds),
    // rendered together and listed in the order they finish, failures
    // included. `every` must not be 0.
    QCoro::Task<QList<QUrl>> generateImages(int every, int upTo);

    // The seek text of a time: minutes, seconds and hundredths below an hour
    // ("01:15.50"), hours first from an hour on ("01:02:03.04").
    static QString timeText(int seconds, int hundredths);
    // "preview_%05d.%02d.png" of the time.
    static QString fileName(int seconds, int hundredths);
    // FFmpeg's arguments for the preview at the time written to `outputPath`.
    static QStringList arguments(GeneratorType type, const QString& inputPath, int seconds, int hundredths,
                                 const std::optional<Resolution>& maximumResolution, const QString& outputPath);

Q_SIGNALS:
    // Emitted when isGeneratingImage() changes value.
    void isGeneratingImageChanged(bool isGeneratingImage);

private:
    void setGeneratingImage(bool generating);
    bool writeDecodedPicture(const QString& temporaryPath) const;

    bool m_isGeneratingImage = false;
    const QUrl m_folderURL;
    const GeneratorType m_generatorType;
    const QUrl m_inputURL;
    const std::optional<Resolution> m_maximumResolution;
};
