/*
 * Collects facts about the machine when shared() is first called and keeps them for the rest of
 * the process. The constructor reads the model, the translation state and the identifier in turn;
 * that first call may write to the settings, namely when no identifier is stored yet. Parsing and
 * identifier generation take their input as arguments, so they also work without the firmware
 * files or the settings store.
 */
#include "HVCore/Application/HardwareInformation.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/Text/StringExtensions.h"

#include <QFile>
#include <QStringDecoder>
#include <QSysInfo>
#include <QUuid>

namespace {

// The machine's model as the firmware names it: DMI on PCs, the device tree
// on ARM boards. Both files are readable by every user.
QString readDeviceModel()
{
    // The order matters: the first file that yields usable text wins, and a missing, blank or
    // undecodable one passes the turn to the next.
    const char* const sources[] = {"/sys/devices/virtual/dmi/id/product_name", "/sys/firmware/devicetree/base/model"};
    for (const char* source : sources) {
        QFile file(QString::fromLatin1(source));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (const auto model = HardwareInformation::Internals::modelText(file.read(4096)))
            return *model;
    }
    return QStringLiteral("unknown");
}

// Translation shows as a build for one of our architectures running on a
// kernel of the other.
bool readRunsNatively()
{
    // The first value is fixed when compiling, the second is asked at run time. An x86_64 build
    // that finds arm64 is translated; an i386 build on x86_64 counts as native, since i386 is not
    // in the list.
    const QString build = QSysInfo::buildCpuArchitecture();
    const QString current = QSysInfo::currentCpuArchitecture();
    const QStringList known = {QStringLiteral("x86_64"), QStringLiteral("arm64")};
    return !(known.contains(build) && known.contains(current) && build != current);
}

// The generated identifier lives in the application's settings, so that it
// stays the same in later runs.
const TypedKey<std::optional<QString>>& serialNumberKey()
{
    static const TypedKey<std::optional<QString>> key(QStringLiteral("_ZQGeneratedSerialNumber"), std::nullopt);
    return key;
}

std::optional<QString> readStoredSerialNumber()
{
    return SettingsManager::shared().value(serialNumberKey());
}

void storeSerialNumber(const QString& serialNumber)
{
    SettingsManager::shared().setValue(serialNumberKey(), serialNumber);
}

} // namespace

HardwareInformation::Architecture HardwareInformation::Architecture::ofBuild()
{
#if defined(__aarch64__)
    return Case::arm64;
#elif defined(__x86_64__)
    return Case::x64;
#else
    return Case::unknown;
#endif
}

// Compares with the texts of rawValue(), so the two directions cannot drift apart. The match is
// case-sensitive: "arm64" gives nothing. A new case must be added to this list too.
std::optional<HardwareInformation::Architecture> HardwareInformation::Architecture::fromRawValue(const QString& rawValue)
{
    for (const Case value : {Case::arm64, Case::x64, Case::unknown}) {
        if (Architecture(value).rawValue() == rawValue)
            return Architecture(value);
    }
    return std::nullopt;
}

QString HardwareInformation::Architecture::rawValue() const
{
    switch (m_value) {
    case Case::arm64:
        return QStringLiteral("ARM64");
    case Case::x64:
        return QStringLiteral("x86-64");
    case Case::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

std::optional<QString> HardwareInformation::Internals::modelText(const QByteArray& contents)
{
    QByteArray bytes = contents;
    // Cut before decoding, so bytes after the terminator can neither reach the text nor make it
    // invalid: "Board", a zero byte and "xyz" give "Board".
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // `start` and `end` bound a half-open range that shrinks from both sides; they meet when the
    // text is empty or holds nothing but white space and control characters.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start).isSpace() || text.at(start).category() == QChar::Other_Control))
        ++start;
    while (end > start && (text.at(end - 1).isSpace() || text.at(end - 1).category() == QChar::Other_Control))
        --end;
    if (start == end)
        return std::nullopt;
    return text.mid(start, end - start);
}

QString HardwareInformation::Internals::generatedSerialNumber(const std::function<std::optional<QString>()>& read,
                                                              const std::function<void(const QString&)>& write)
{
    // A stored value is returned as it is, without a check of its form.
    if (const auto stored = read())
        return *stored;
    // The source is a random UUID, so the identifier reveals nothing about the hardware. It stays
    // the same in later runs only because it is written before it is returned.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString identifier = QStringLiteral("ZQGeneratedSerialNumber_") + HV::String::md5Digest(uuid);
    write(identifier);
    return identifier;
}

HardwareInformation::HardwareInformation()
    : m_deviceModelIdentifier(readDeviceModel()),
      m_runsNatively(readRunsNatively()),
      m_serialNumber(Internals::generatedSerialNumber(readStoredSerialNumber, storeSerialNumber))
{
}

const HardwareInformation& HardwareInformation::shared()
{
    static const HardwareInformation information;
    return information;
}
