/*
 * Hands out addresses fixed at compile time; each macro must expand to a string literal, or this
 * does not compile.
 */
#include "Talvo_4/Shared/MakerWebPages.h"

namespace MakerWebPages {

QString releaseNotesURL()
{
    return QStringLiteral(TALVO_RELEASE_NOTES_URL);
}

QString webpageURL()
{
    return QStringLiteral(TALVO_WEBPAGE_URL);
}

QString licenseURL()
{
    return QStringLiteral(TALVO_LICENSE_URL);
}

QString privacyPolicyURL()
{
    return QStringLiteral(TALVO_PRIVACY_POLICY_URL);
}

} // namespace MakerWebPages
