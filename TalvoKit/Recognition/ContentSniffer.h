#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Recognises the still pictures among files without a path extension by
// their first four bytes: GIF, big-endian TIFF, PNG and JPEG. Everything
// else, and every file that cannot give four bytes, is left to the probe.
namespace ContentSniffer {

// Whether the file starts with one of the picture signatures. Logs the
// file's signature, or why none could be read; never fails.
bool isStillPicture(const QUrl& url);

// The signature as the log shows it: the four bytes as upper-case hex
// pairs separated by blanks, followed by " (" the bytes as Latin-1
// characters ")" when none of them is zero: "47 49 46 38 (GIF8)".
QString signatureText(const QByteArray& fourBytes);

// Whether four bytes are one of the picture signatures.
bool matchesPictureSignature(const QByteArray& fourBytes);

} // namespace ContentSniffer
