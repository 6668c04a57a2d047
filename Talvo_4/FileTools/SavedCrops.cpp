/*
 * Turns crop rectangles into texts and back, and keeps the list of them in the settings store.
 * read() parses each stored text, write() replaces the whole list, and append() is a read followed
 * by a write, so nothing is cached here between calls.
 */
#include "Talvo_4/FileTools/SavedCrops.h"

#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "HVCoreUI/Geometry/WholeNumbers.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace SavedCrops {

namespace {

// The C locale keeps the decimal point a point whatever the user's language; fromText() reads with
// the same locale and accepts the exponents 'g' may produce.
QString number(double value)
{
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// 12.9 gives "12" and -0.5 gives "0".
QString whole(double value)
{
    return QString::number(HV::truncatedToInteger<qint64>(value));
}

} // namespace

QString text(const QRectF& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

std::optional<QRectF> fromText(const QString& text)
{
    static const QString value = QStringLiteral("\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)\\s*");
    // The single arg() fills all four %1 places, so the pattern has four capture groups in the
    // order x, y, width, height.
    static const QRegularExpression form(QStringLiteral("^\\s*\\{\\s*\\{%1,%1\\}\\s*,\\s*\\{%1,%1\\}\\s*\\}\\s*$").arg(value));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    double values[4];
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = QLocale::c().toDouble(match.captured(index + 1), &ok);
        if (!ok || !std::isfinite(values[index]))
            return std::nullopt;
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}

QString title(const QRectF& rect)
{
    return QStringLiteral("%1x%2 @ (%3, %4)")
        .arg(whole(std::fabs(rect.width())), whole(std::fabs(rect.height())), whole(rect.x()), whole(rect.y()));
}

QList<QRectF> read(const SettingsManager& store)
{
    QList<QRectF> rects;
    for (const QString& stored : store.value(TalvoSettings::savedCropsKey())) {
        if (const std::optional<QRectF> rect = fromText(stored))
            rects.append(*rect);
        else
            HVLog([&] { return QStringLiteral("Skipping the saved crop \"%1\", which is no rectangle.").arg(stored); });
    }
    return rects;
}

void write(SettingsManager& store, const QList<QRectF>& rects)
{
    QStringList texts;
    for (const QRectF& rect : rects)
        texts.append(text(rect));
    store.setValue(TalvoSettings::savedCropsKey(), texts);
}

void append(SettingsManager& store, const QRectF& rect)
{
    // The whole list is written again, so stored texts that read() skipped are gone from the store
    // afterwards.
    QList<QRectF> rects = read(store);
    rects.append(rect);
    write(store, rects);
}

} // namespace SavedCrops
