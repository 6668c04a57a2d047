/*
 * Builds the identity and debug texts of a track.
 */
#include "TalvoKit/Media/SourceTrack.h"

QString SourceTrackBase::id() const
{
    // The address keeps two tracks with equal descriptions apart while both exist.
    return QStringLiteral("0x") + QString::number(quintptr(this), 16) + QStringLiteral(", ") + trackDescription();
}

QString SourceTrackBase::debugDescription() const
{
    return QStringLiteral("{track: ") + trackDescription() + QStringLiteral(", isEnabled: ")
           + (m_isEnabled ? QStringLiteral("true") : QStringLiteral("false")) + u'}';
}
