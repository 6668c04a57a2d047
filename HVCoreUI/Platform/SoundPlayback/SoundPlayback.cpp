#include "HVCoreUI/Platform/SoundPlaybackEntry.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSoundEffect>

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

static_assert(std::is_same_v<decltype(&hvcoreui_play_sound), HV::SoundPlaybackEntry::Function>);
