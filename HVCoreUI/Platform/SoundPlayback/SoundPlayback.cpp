#include "HVCoreUI/Platform/SoundPlaybackEntry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QtEndian>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

// One effect per sound for the run: it plays on the default output, and
// plays nothing (with a log line of the multimedia back end) where there is
// none.
extern "C" __attribute__((visibility("default"))) bool hvcoreui_play_sound(const QUrl& source)
{
    static QHash<QUrl, QPointer<QSoundEffect>> effects;
    QPointer<QSoundEffect>& effect = effects[source];
    if (!effect) {
        if (!QCoreApplication::instance())
            return false;
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(source);
    }
    effect->play();
    return true;
}

namespace {

// The length of a PCM WAV file from its header ("fmt " before "data", the
// usual layout); none when the header reads otherwise.
std::optional<std::chrono::milliseconds> wavDuration(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(44);
    if (header.size() < 44 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return std::nullopt;
    const quint32 byteRate = qFromLittleEndian<quint32>(header.constData() + 28);
    if (byteRate == 0)
        return std::nullopt;
    const qint64 dataBytes = std::max<qint64>(0, file.size() - 44);
    return std::chrono::milliseconds(dataBytes * 1000 / byteRate);
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool hvcoreui_play_sound_once(const QUrl& source,
                                                                               const std::function<void()>& finished)
{
    if (!QCoreApplication::instance())
        return false;
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    auto reported = std::make_shared<bool>(false);
    auto end = [effect, reported, finished] {
        if (*reported)
            return;
        *reported = true;
        effect->stop();
        effect->deleteLater();
        if (finished)
            finished();
    };
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect, end] {
        if (!effect->isPlaying())
            end();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, end] {
        if (effect->status() == QSoundEffect::Error)
            end();
    });
    // Without a sound output the effect may never start or end: the file's
    // length and two seconds are its end at the latest.
    const std::chrono::milliseconds length =
        wavDuration(source.toLocalFile()).value_or(std::chrono::milliseconds(0)) + std::chrono::seconds(2);
    QTimer::singleShot(length, effect, end);
    effect->setSource(source);
    effect->play();
    return true;
}

static_assert(std::is_same_v<decltype(&hvcoreui_play_sound), HV::SoundPlaybackEntry::Function>);
static_assert(std::is_same_v<decltype(&hvcoreui_play_sound_once), HV::SoundPlaybackEntry::OnceFunction>);
