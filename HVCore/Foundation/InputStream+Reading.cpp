#include "HVCore/Foundation/InputStream+Reading.h"

#include "HVCore/Logging/HVLog.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>

namespace HV::InputStream {

void Internal::reportShortRead()
{
    HVLog("Failed assertion read length must be sizeof(T).");
}

std::optional<QString> readString(QIODevice& stream, qint64 length, QStringConverter::Encoding encoding)
{
    if (length < 0)
        return std::nullopt;
    // One read gives at most what the device has at hand, so a huge length
    // needs no area of that size.
    const qint64 wanted = std::min(length, std::max(stream.bytesAvailable(), qint64(1) << 20));
    QByteArray area(wanted + 1, '\0');
    const qint64 count = stream.read(area.data(), wanted);
    if (count < 0)
        area.fill('\0');
    const qsizetype end = area.indexOf('\0');
    const QByteArray bytes = area.left(end);
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace HV::InputStream
