/*
 * Turns a crash report file into a CrashReport value or throws the reason why it can't. The file
 * is read as UTF-8, its first line is dropped and the rest is decoded as one JSON object. Checks
 * then run from cheap to specific: the body's type, the build it came from, its list of threads.
 * The image names are gathered before the threads because frames refer to them by position. Every
 * thread with frames becomes a text block through threadBlock, and the block of the triggered
 * thread is also kept apart as the crashed one.
 */
#include "HVCoreUI/Support/CrashReport.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Foundation/DictionaryExtensions.h"
#include "HVCore/Network/JSONHelper.h"
#include "HVCore/Text/StringExtensions.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The list of objects under the key, when it is one.
std::optional<QList<QVariantMap>> objects(const QVariantMap& dictionary, const QString& key)
{
    // An absent key and a value that is not an array both give none, and so does an array with a
    // single element that isn't an object, since a partial list would shift the positions callers
    // count by. An empty array is a valid, empty list.
    const auto found = dictionary.constFind(key);
    if (found == dictionary.constEnd() || found->metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    QList<QVariantMap> result;
    for (const QVariant& element : found->toList()) {
        if (element.metaType() != QMetaType::fromType<QVariantMap>())
            return std::nullopt;
        result.append(element.toMap());
    }
    return result;
}

// An integer JSON value (a number without a fraction), else none.
std::optional<qint64> integer(const QVariant& value)
{
    // A JSON number may arrive as an integer or as a double, so both are taken: 3 and 3.0 give 3,
    // while 3.5 differs from its truncated 3 and gives none. Texts and booleans give none too.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (number != double(qint64(number)))
            return std::nullopt;
        return qint64(number);
    }
    default:
        return std::nullopt;
    }
}

// For log messages only: an object that can't be written as JSON gives an empty text, so that
// logging never replaces the error about to be thrown.
QString textForm(const QVariantMap& object)
{
    return JSONHelper::jsonString(object).value_or(QString());
}

} // namespace

QString CrashReportParsingError::errorDescription() const
{
    // The switch has no default, so a compiler can point out a case added to the enum without a
    // text here.
    switch (m_case) {
    case Case::noCrashThreadFound:
        return QStringLiteral("noCrashThreadFound");
    case Case::invalidObjectType:
        return QStringLiteral("invalidObjectType");
    case Case::missingThreads:
        return QStringLiteral("missingThreads");
    case Case::oldAppVersion:
        return QStringLiteral("oldAppVersion");
    }
    return {};
}

CrashReport CrashReport::fromFile(const QString& path, const QDateTime& date)
{
    return fromFile(path, date, AppSetup().applicationBuildNumber());
}

CrashReport CrashReport::fromFile(const QString& path, const QDateTime& date, const QString& applicationBuildNumber)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HVError(QStringLiteral("The file “%1” couldn’t be opened: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString contents = decoder.decode(bytes);
    // The decoder replaces malformed bytes and goes on, so the error shows only in this flag,
    // which has to be read after decoding.
    if (decoder.hasError())
        throw HVError(QStringLiteral("The file “%1” couldn’t be opened because it isn’t in UTF-8.").arg(QFileInfo(path).fileName()));

    // The header line is JSON of its own; left in, it would make the text two documents instead of
    // one. An empty file may give no lines, and removeFirst needs at least one. `contents` itself
    // is untouched, so the report keeps the header.
    QStringList lines = HV::String::lines(contents);
    if (!lines.isEmpty())
        lines.removeFirst();
    const std::optional<QVariant> decoded = JSONHelper::object<QVariant>(lines.join(QLatin1Char('\n')));
    if (!decoded)
        throw HVError(QStringLiteral("The data couldn’t be read because it isn’t in the correct format."));
    // Valid JSON needn't be an object: a body of [1, 2] decodes, then stops here.
    if (decoded->metaType() != QMetaType::fromType<QVariantMap>()) {
        HVLog([&] { return QString::fromLatin1(decoded->typeName()) + QStringLiteral(" is not a [String : Any]."); });
        throw ParsingError(ParsingError::Case::invalidObjectType);
    }
    const QVariantMap body = decoded->toMap();

    const std::optional<QVariant> bundleVersion =
        HV::Dictionary::valueForKeyPath(body, QStringLiteral("[bundleInfo][CFBundleVersion]"));
    // A report without a build, or with one that isn't a text, is not refused; it goes on to be
    // parsed like a current one.
    if (bundleVersion && bundleVersion->typeId() == QMetaType::QString) {
        const QString reportBuild = bundleVersion->toString();
        // Builds are compared as numbers, because as texts "99" would come after "100". With the
        // application at build 100, a report of 99 is refused, while 100 and 101 are accepted.
        if (HV::StringProtocol::integerValue(reportBuild) < HV::StringProtocol::integerValue(applicationBuildNumber)) {
            HVLog([&] {
                return QStringLiteral("Ignoring report ") + QFileInfo(path).fileName()
                       + QStringLiteral(" as it's from a previous version of the app (bundleVersion: ") + reportBuild
                       + QStringLiteral(" < ") + applicationBuildNumber + QStringLiteral(").");
            });
            throw ParsingError(ParsingError::Case::oldAppVersion);
        }
    }

    // An empty "threads" array passes this check and ends below as noCrashThreadFound, not as
    // missingThreads.
    const std::optional<QList<QVariantMap>> threads = objects(body, QStringLiteral("threads"));
    if (body.isEmpty() || !threads) {
        HVLog([&] { return QStringLiteral("No 'threads' key in ") + textForm(body); });
        throw ParsingError(ParsingError::Case::missingThreads);
    }

    // The images are optional: without a usable list, every frame shows "<unknown>" and the report
    // is still made.
    QStringList imageNames;
    if (const std::optional<QList<QVariantMap>> images = objects(body, QStringLiteral("usedImages"))) {
        for (const QVariantMap& image : *images) {
            const QVariant name = image.value(QStringLiteral("name"));
            // An image without a name leaves a null string in its place. Skipping it would shift
            // the later names, and a frame's imageIndex would then pick the wrong image.
            imageNames.append(name.typeId() == QMetaType::QString ? name.toString() : QString());
        }
    }

    QStringList allLines;
    std::optional<QStringList> crashedBlock;
    for (int index = 0; index < threads->size(); ++index) {
        const QVariantMap& thread = threads->at(index);
        // A thread without a usable frames list is left out, even a triggered one, which then
        // can't count as the crashed thread. The others keep their numbers: if thread 1 is
        // dropped, the text goes from Thread 0 to Thread 2.
        if (!objects(thread, QStringLiteral("frames"))) {
            HVLog([&] { return QStringLiteral("Missing frames for ") + textForm(thread); });
            continue;
        }
        QStringList block = threadBlock(index, thread, imageNames);
        // Copied before the empty line is added, so the crashed thread's text doesn't end with a
        // line feed. Should several threads be marked, the last one wins.
        if (HV::Dictionary::booleanForKey(thread, QStringLiteral("triggered")))
            crashedBlock = block;
        // The empty string turns into the separator when the lines are joined: the blocks (A, B)
        // and (C) become "A\nB\n\nC\n".
        block.append(QString());
        allLines += block;
    }
    if (!crashedBlock)
        throw ParsingError(ParsingError::Case::noCrashThreadFound);

    CrashReport report;
    report.crashedThreadStackTrace = crashedBlock->join(QLatin1Char('\n'));
    report.date = date;
    report.fullStackTrace = allLines.join(QLatin1Char('\n'));
    report.reportFileContents = contents;
    report.url = path;
    return report;
}

QStringList CrashReport::threadBlock(int index, const QVariantMap& thread, const QStringList& imageNames)
{
    // Works in two passes, as the padding depends on the widest left column: the first builds both
    // columns and measures, the second joins them.
    const bool triggered = HV::Dictionary::booleanForKey(thread, QStringLiteral("triggered"));
    QStringList block{QStringLiteral("Thread ") + QString::number(index) + (triggered ? QStringLiteral(" Crashed") : QString())};
    // fromFile has already checked the frames; for any other caller, a thread without them gives
    // the heading alone.
    const QList<QVariantMap> frames = objects(thread, QStringLiteral("frames")).value_or(QList<QVariantMap>());
    QStringList left;
    QStringList right;
    qsizetype width = 0;
    for (qsizetype frameIndex = 0; frameIndex < frames.size(); ++frameIndex) {
        const QVariantMap& frame = frames.at(frameIndex);
        QString imageName = QStringLiteral("<unknown>");
        // The index comes from the file, so it is checked before use: with three images, -1 and 3
        // both keep "<unknown>", as does an index whose image has a null name.
        if (const std::optional<qint64> image = integer(frame.value(QStringLiteral("imageIndex")));
            image && *image >= 0 && *image < imageNames.size() && !imageNames.at(qsizetype(*image)).isNull())
            imageName = imageNames.at(qsizetype(*image));
        left.append(QString::number(frameIndex) + QLatin1Char('\t') + imageName);
        // Widths count characters, the tab as one. "0\tlibA" has 6 and "10\tlibAB" has 8, so the
        // first gets two blanks before the three tabs.
        width = std::max(width, left.constLast().size());
        const QVariant symbol = frame.value(QStringLiteral("symbol"));
        right.append((symbol.typeId() == QMetaType::QString ? symbol.toString() : QStringLiteral("????"))
                     + QStringLiteral(" + ")
                     + QString::number(HV::Dictionary::integerForKey(frame, QStringLiteral("symbolLocation"))));
    }
    for (qsizetype frameIndex = 0; frameIndex < left.size(); ++frameIndex)
        block.append(left.at(frameIndex) + QString(width - left.at(frameIndex).size(), QLatin1Char(' '))
                     + QStringLiteral("\t\t\t") + right.at(frameIndex));
    return block;
}
