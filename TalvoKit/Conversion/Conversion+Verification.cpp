#include "TalvoKit/Conversion/Conversion.h"

#include "TalvoKit/Conversion/OutputVerification.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Media/AudioFile.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCore/Logging/HVLog.h"

#include <QFile>
#include <QPointer>

#include <algorithm>

#include <sys/stat.h>

std::optional<double> Conversion::expectedOutputSeconds() const
{
    double seconds = 0;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        const auto* audio = qobject_cast<const AudioFile*>(file.get());
        if (!audio)
            return std::nullopt;
        seconds += audio->timeRange() ? audio->timeRange()->duration() : audio->duration();
    }
    if (const std::optional<double> factor = m_customizations.speedAdjustmentPTSMultiplier())
        seconds *= *factor;
    // A preset may keep less than the whole (a ringtone's longest length):
    // what FFmpeg wrote is the most the output can hold.
    if (const auto* ffmpeg = dynamic_cast<const FFmpegTask*>(m_task.get())) {
        if (const std::optional<double> reached = ffmpeg->reachedSeconds())
            seconds = std::min(seconds, *reached);
    }
    return seconds > 0 ? std::optional<double>(seconds) : std::nullopt;
}

OutputVerification::Expectation Conversion::outputExpectation() const
{
    OutputVerification::Expectation expectation;
    if (const OutputFolder::OwnEntry entries = m_preset->outputFolderEntries())
        expectation = OutputVerification::Expectation::folder(entries, expectedOutputSeconds());
    else
        expectation.seconds = expectedOutputSeconds();
    expectation.name = m_destinationURL.fileName();
    return expectation;
}

QCoro::Task<std::optional<QString>> Conversion::_verifyOutput()
{
    // The work file is read here as it stands, under the name the user will
    // know it by: where other users may write into the work folder, through
    // this process's own link to the file the kit made (the only name of it
    // nobody else can replace). A program that reads it back may run where
    // it cannot see this process: it gets the path its writers were handed,
    // where that still leads to the same file.
    OutputVerification::Expectation expectation = outputExpectation();
    const OutputWorkFolder::ReadBackPath read =
        m_workFolder ? m_workFolder->readBackPath() : OutputWorkFolder::ReadBackPath{writerURL().toLocalFile(), false};
    expectation.throughOwnLink = read.throughOwnLink;
    expectation.stop = m_readBackStop.get_token();
    const QString handed = handedWriterURL(m_destinationURL).toLocalFile();
    struct stat written {};
    struct stat reached {};
    if (handed != read.path && ::stat(QFile::encodeName(read.path).constData(), &written) == 0
        && ::stat(QFile::encodeName(handed).constData(), &reached) == 0 && written.st_dev == reached.st_dev
        && written.st_ino == reached.st_ino) {
        expectation.probedPath = handed;
        expectation.handedDescriptors = handedDescriptors();
    }
    HVLog([&] { return QStringLiteral("Verifying the output ") + read.path; });
    auto verifying = OutputVerification::problem(read.path, std::move(expectation));
    co_return co_await verifying;
}
