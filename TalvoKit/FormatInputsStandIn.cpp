/*
 * Does the arithmetic on frame sizes and turns sizes and scalings into variant maps and back. A
 * scaling holds either a percentage or a target frame, and its methods ask for the percentage
 * first. The frame limit for a source is worked out with the size operations defined here.
 */
#include "TalvoKit/FormatInputsStandIn.h"

#include <cmath>

Resolution Resolution::operator*(double factor) const
{
    return make(qint64(double(width) * factor), qint64(double(height) * factor));
}

Resolution Resolution::ensuringDimensions(qint64 multiple) const
{
    // Also keeps a zero multiple away from the remainder below. With 16, a side of 1079 becomes
    // 1072.
    if (multiple <= 1)
        return *this;
    return make(width - width % multiple, height - height % multiple);
}

Resolution Resolution::fitting(const Resolution& bounds, bool scalesUp) const
{
    // A zero side would make one of the divisions below divide by zero.
    if (bounds.width == 0 || bounds.height == 0 || width == 0 || height == 0)
        return *this;
    if (!scalesUp && width < bounds.width && height < bounds.height)
        return *this;
    const long double ratio = (long double)width / (long double)height;
    const long double boundsRatio = (long double)bounds.width / (long double)bounds.height;
    // The relatively wider shape is held by its width: 1920x1080 into 1280x1280 gives 1280x720.
    // Otherwise height decides: 1080x1920 into 1280x720 gives 405x720.
    if (ratio > boundsRatio)
        return make(bounds.width, qint64(std::floor((long double)height * bounds.width / width)));
    return make(qint64(std::floor((long double)width * bounds.height / height)), bounds.height);
}

QVariantMap Resolution::encodedFields() const
{
    return {{QStringLiteral("height"), height}, {QStringLiteral("width"), width}};
}

std::optional<Resolution> Resolution::decoded(const QVariantMap& fields, QString& error)
{
    const QVariant height = fields.value(QStringLiteral("height"));
    const QVariant width = fields.value(QStringLiteral("width"));
    // The stored type must match exactly: a plain int or a double is refused, and so is a missing
    // field, which yields an invalid variant.
    if (height.typeId() != QMetaType::LongLong || width.typeId() != QMetaType::LongLong) {
        error = QStringLiteral("the fields \"height\" and \"width\" must be integers");
        return std::nullopt;
    }
    return make(width.toLongLong(), height.toLongLong());
}

QVariantMap Scaling::dictionaryRepresentation() const
{
    if (const int* percent = percentage())
        return {{QStringLiteral("ZQPercentage"), *percent}};
    const ResolutionScaling& target = *resolutionScaling();
    return {{QStringLiteral("ZQWidth"), target.width},
            {QStringLiteral("ZQHeight"), target.height},
            {QStringLiteral("ZQLetterBoxColor"),
             QVariantList{target.letterBoxColor.red, target.letterBoxColor.green, target.letterBoxColor.blue}},
            {QStringLiteral("ZQScaleOptions"), int(target.scaleOptions)}};
}

std::optional<Scaling> Scaling::fromDictionary(const QVariantMap& dictionary)
{
    // A percentage wins when the target's keys are present too.
    if (dictionary.contains(QStringLiteral("ZQPercentage")))
        return percentual(dictionary.value(QStringLiteral("ZQPercentage")).toInt());
    if (!dictionary.contains(QStringLiteral("ZQWidth")) || !dictionary.contains(QStringLiteral("ZQHeight")))
        return std::nullopt;
    ResolutionScaling target;
    target.width = dictionary.value(QStringLiteral("ZQWidth")).toLongLong();
    target.height = dictionary.value(QStringLiteral("ZQHeight")).toLongLong();
    const QVariantList color = dictionary.value(QStringLiteral("ZQLetterBoxColor")).toList();
    if (color.size() == 3)
        target.letterBoxColor = {color[0].toDouble(), color[1].toDouble(), color[2].toDouble()};
    // The option is stored as its enumerator's number, so their order must stay. Numbers outside 0
    // to 3 are clamped: 7 becomes fixedWithLetterBox, and a missing key gives scaleDownToFit.
    target.scaleOptions = ResolutionScaling::ScaleOptions(
        qBound(0, dictionary.value(QStringLiteral("ZQScaleOptions")).toInt(), 3));
    return resolution(target);
}

Resolution Scaling::resolutionRestriction(const std::optional<Resolution>& source) const
{
    const Resolution unlimited = Resolution::make(Resolution::unlimited, Resolution::unlimited);
    if (const int* percent = percentage()) {
        if (source) {
            const Resolution scaled = *source * (double(*percent) / 100.0);
            // 50 percent of 1920x1080 gives 960x540; 100 percent changes nothing and so sets no
            // limit.
            if (scaled != *source)
                return scaled;
        }
        return unlimited;
    }
    const ResolutionScaling& target = *resolutionScaling();
    const Resolution frame = Resolution::make(target.width, target.height);
    if (source) {
        Resolution produced = frame;
        using Options = ResolutionScaling::ScaleOptions;
        if (target.scaleOptions == Options::scaleDownToFit)
            produced = source->fitting(frame, false);
        else if (target.scaleOptions == Options::scaleUpOrDownToFit)
            produced = source->fitting(frame, true);
        // A 640x480 source under scaleDownToFit to 1280x720 stays as it is, so the target itself
        // is returned below.
        if (produced != *source)
            return produced;
    }
    // Fitting to a 0x0 target leaves the source unchanged, which leads here and counts as no
    // limit.
    if (target.width == 0 && target.height == 0)
        return unlimited;
    return frame;
}
