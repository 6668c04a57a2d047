#include "TalvoKit/Values/ImagePayloadKeys.h"

#include <QRgba64>

RGBA getRGBA(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QRgba64 channels = color.toRgb().rgba64();
    // 16-bit channels scaled without floating point, so that a colour read
    // from hexadecimal text gives the same digits back.
    const auto scaled = [](quint16 channel) { return int(quint32(channel) * 255U / 65535U); };
    return {scaled(channels.red()), scaled(channels.green()), scaled(channels.blue()), scaled(channels.alpha())};
}

QString hexValue(const QColor& color)
{
    const RGBA channels = getRGBA(color);
    return QString::asprintf("%02X%02X%02X%02X", channels.r, channels.g, channels.b, channels.a);
}
