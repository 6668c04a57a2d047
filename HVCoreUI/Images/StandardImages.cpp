/*
 * Supplies the interface's fixed icons, its three status colours and a painter for a plus badge.
 * Each icon function keeps its icon in a function-local static, built on the first call and handed
 * out as a shared copy; the colours are plain values made on every call, and the status icons take
 * theirs from them. badgedWithPlus keeps nothing, since its result depends on the image and
 * palette it is given.
 */
#include "HVCoreUI/Images/StandardImages.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QGuiApplication>
#include <QPainter>

namespace HV::StandardImages {

QIcon applicationIcon()
{
    // Read once, so a window icon set after the first call is not picked up.
    static const QIcon icon = QGuiApplication::windowIcon();
    return icon;
}

QIcon advancedSettings()
{
    static const QIcon icon(QStringLiteral(":/HVCoreUI/Images/AdvancedSettings.svg"));
    return icon;
}

QIcon generalSettings()
{
    static const QIcon icon(QStringLiteral(":/HVCoreUI/Images/GeneralSettings.svg"));
    return icon;
}

QIcon privacySettings()
{
    static const QIcon icon(QStringLiteral(":/HVCoreUI/Images/PrivacySettings.svg"));
    return icon;
}

QIcon logoRounded()
{
    static const QIcon icon(QStringLiteral(":/HVCoreUI/Images/HVLogoRounded.svg"));
    return icon;
}

QColor green()
{
    return QColor(52, 199, 89);
}

QColor red()
{
    return QColor(255, 59, 48);
}

QColor yellow()
{
    return QColor(255, 204, 0);
}

QIcon greenCheck()
{
    static const QIcon icon = symbolIcon(QStringLiteral("checkmark.circle.fill"), green());
    return icon;
}

QIcon redCross()
{
    static const QIcon icon = symbolIcon(QStringLiteral("multiply.circle.fill"), red());
    return icon;
}

QIcon redExclamation()
{
    static const QIcon icon = symbolIcon(QStringLiteral("exclamationmark.circle.fill"), red());
    return icon;
}

QIcon yellowWarning()
{
    static const QIcon icon = symbolIcon(QStringLiteral("exclamationmark.triangle.fill"), yellow());
    return icon;
}

QImage badgedWithPlus(const QImage& image, const QPalette& palette)
{
    if (image.isNull())
        return image;
    QImage badged = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSizeF size = badged.deviceIndependentSize();
    const qreal badge = 8;
    // Measured in points: a 32 × 32 image gets its badge at (24, 24), and at a pixel ratio of 2
    // the badge covers 16 × 16 pixels.
    const QRectF corner(size.width() - badge, size.height() - badge, badge, badge);
    QPainter painter(&badged);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.color(QPalette::Window));
    painter.drawEllipse(corner);
    // The plus comes after the disc, which would otherwise cover it.
    painter.drawImage(corner, symbolImage(QStringLiteral("plus"), palette.color(QPalette::WindowText), int(badge),
                                          badged.devicePixelRatio()));
    painter.end();
    return badged;
}

} // namespace HV::StandardImages
