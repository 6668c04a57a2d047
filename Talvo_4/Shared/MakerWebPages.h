#pragma once

#include <QString>

// The maker's web pages the build names (empty when not set): the Help
// menu opens them, the introduction links the licence and the privacy
// policy.
namespace MakerWebPages {

QString releaseNotesURL();
QString webpageURL();
QString licenseURL();
QString privacyPolicyURL();

} // namespace MakerWebPages
