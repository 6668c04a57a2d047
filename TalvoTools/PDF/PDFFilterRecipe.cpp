/*
 * Turns recipe JSON into a set of switches and limits, refusing whatever it does not know instead
 * of skipping it. Reading a file only adds the file access; the parsing checks the name first,
 * since later messages quote it, then the version, then the steps. Steps are folded into fields,
 * so their order in the file has no effect and a repeated step overwrites the earlier value.
 */
#include "TalvoTools/PDF/PDFFilterRecipe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

constexpr int knownVersion = 1;
constexpr int defaultJPEGQuality = 90;

// Accepts 150 and 150.0, which JSON does not tell apart, and refuses 150.5 as well as the text
// "150".
bool isWholeNumber(const QJsonValue& value)
{
    return value.isDouble() && std::trunc(value.toDouble()) == value.toDouble();
}

} // namespace

PDFFilterRecipe PDFFilterRecipe::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("The filter file cannot be read: ") + file.errorString());
    return fromJSON(file.readAll());
}

PDFFilterRecipe PDFFilterRecipe::fromJSON(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Malformed text yields a null document, so this one test covers it along with arrays.
    if (!document.isObject())
        throw ReadError(QStringLiteral("The filter file is no recipe (no JSON object)."));
    const QJsonObject object = document.object();
    PDFFilterRecipe recipe;
    recipe.m_name = object.value(QStringLiteral("Name")).toString();
    if (recipe.m_name.isEmpty())
        throw ReadError(QStringLiteral("The filter file has no name."));
    const QString filter = QStringLiteral("The filter “") + recipe.m_name + QStringLiteral("”");
    const QJsonValue version = object.value(QStringLiteral("Version"));
    // A missing version is accepted, but an explicit null is not undefined and fails, as do 1.5
    // and 2.
    if (!version.isUndefined() && (!isWholeNumber(version) || version.toDouble() > knownVersion || version.toDouble() < 1))
        throw ReadError(filter + QStringLiteral(" has a recipe version this helper does not know."));
    const QJsonValue steps = object.value(QStringLiteral("Steps"));
    if (!steps.isArray())
        throw ReadError(filter + QStringLiteral(" has no list of steps."));
    const QJsonArray list = steps.toArray();
    // An empty list passes and gives a recipe that changes nothing.
    for (qsizetype index = 0; index < list.size(); ++index) {
        const QString step = filter + QStringLiteral(", step ") + QString::number(index + 1);
        // An entry that is no object becomes an empty one, its operation reads as "", and it ends
        // in the unknown operation branch.
        const QJsonObject entry = list.at(index).toObject();
        const QString operation = entry.value(QStringLiteral("Operation")).toString();
        if (operation == QStringLiteral("convertToGray")) {
            recipe.m_convertsToGray = true;
        } else if (operation == QStringLiteral("downsampleImages")) {
            const QJsonValue resolution = entry.value(QStringLiteral("MaximumResolution"));
            // The range is tested on the double, before the conversion to int, so the conversion
            // cannot overflow.
            if (!isWholeNumber(resolution) || resolution.toDouble() < 1 || resolution.toDouble() > 10000)
                throw ReadError(step + QStringLiteral(": \"MaximumResolution\" is no whole number of pixels per inch."));
            recipe.m_maximumResolution = int(resolution.toDouble());
        } else if (operation == QStringLiteral("recompressImages")) {
            const QJsonValue quality = entry.value(QStringLiteral("Quality"));
            if (!quality.isDouble() || quality.toDouble() < 0 || quality.toDouble() > 1)
                throw ReadError(step + QStringLiteral(": \"Quality\" is no number from 0 to 1."));
            recipe.m_quality = quality.toDouble();
        } else if (operation == QStringLiteral("compressStreams")) {
            recipe.m_compactsStreams = true;
        } else {
            throw ReadError(step + QStringLiteral(": unknown operation “") + operation + QStringLiteral("”."));
        }
    }
    return recipe;
}

int PDFFilterRecipe::jpegQuality() const
{
    if (!m_quality)
        return defaultJPEGQuality;
    // Rounding matters: 0.29 * 100 is slightly below 29 in binary and would truncate to 28. A
    // quality of 0 rounds to 0 and is lifted to 1.
    return std::clamp(int(std::lround(*m_quality * 100)), 1, 100);
}
