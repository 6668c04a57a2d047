/*
 * Reads the first four bytes of a file, logs them and compares them with fixed picture signatures.
 * isStillPicture() drives the other two functions, which work on bytes alone and touch neither
 * files nor the log. No state is kept between calls.
 */
#include "TalvoKit/Recognition/ContentSniffer.h"

#include "HVCore/Logging/HVLog.h"

#include <QFile>
#include <QFileInfo>

namespace ContentSniffer {

QString signatureText(const QByteArray& fourBytes)
{
    QStringList hexPairs;
    bool hasZero = false;
    QString characters;
    for (const char byte : fourBytes) {
        // Through quint8, since a signed char holding 0x89 would be negative instead of 137.
        const auto value = quint8(byte);
        hexPairs.append(QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
        hasZero = hasZero || value == 0;
        characters.append(QChar(char16_t(value)));
    }
    QString text = hexPairs.join(QLatin1Char(' '));
    if (!hasZero)
        text += QStringLiteral(" (") + characters + QLatin1Char(')');
    return text;
}

bool matchesPictureSignature(const QByteArray& fourBytes)
{
    // Guards the at() calls below, whose index must lie inside the array.
    if (fourBytes.size() != 4)
        return false;
    const auto byte = [&](int index) { return quint8(fourBytes.at(index)); };
    switch (byte(0)) {
    case 0x47: // GIF8
        return byte(1) == 0x49 && byte(2) == 0x46 && byte(3) == 0x38;
    case 0x4D: // TIFF, big-endian
        return byte(1) == 0x4D && byte(2) == 0x00 && byte(3) == 0x2A;
    case 0x89: // PNG
        return byte(1) == 0x50 && byte(2) == 0x4E && byte(3) == 0x47;
    case 0xFF: // JPEG, any fourth byte
        return byte(1) == 0xD8 && byte(2) == 0xFF;
    default:
        return false;
    }
}

bool isStillPicture(const QUrl& url)
{
    QByteArray bytes;
    {
        // A URL that is not local gives an empty path, so bytes stays empty and is rejected below
        // like a short file. The block closes the file before anything is logged.
        QFile file(url.toLocalFile());
        if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly))
            bytes = file.read(4);
    }
    if (bytes.size() != 4) {
        HVLog("Failed to initialize input stream or failed to read 4 bytes.");
        return false;
    }
    const QString signature = signatureText(bytes);
    HVLog([&] { return QFileInfo(url.toLocalFile()).fileName() + QStringLiteral(": '") + signature + QLatin1Char('\''); });
    if (matchesPictureSignature(bytes))
        return true;
    HVLog([&] { return QStringLiteral("FourCC ") + signature + QStringLiteral(": Unrecognized"); });
    return false;
}

} // namespace ContentSniffer
