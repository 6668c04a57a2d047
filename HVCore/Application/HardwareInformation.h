#pragma once

#include <QString>

#include <functional>
#include <optional>

// Facts about the machine, gathered once per process: the model name, the
// processor architecture the program was built for, whether it runs under
// binary translation, and an identifier of the machine.
//
// The identifier is never a hardware serial number or the system's machine
// id: it is generated once ("ZQGeneratedSerialNumber_" and 32 hex digits)
// and kept in the settings under "_ZQGeneratedSerialNumber", so it stays the
// same across runs.
class HardwareInformation final
{
public:
    class Architecture final
    {
    public:
        enum class Case { arm64, x64, unknown };

        constexpr Architecture(Case value) : m_value(value) {}
        // The architecture of this build.
        static Architecture ofBuild();
        // Exactly "ARM64", "x86-64" or "Unknown".
        static std::optional<Architecture> fromRawValue(const QString& rawValue);

        Case value() const { return m_value; }
        QString rawValue() const;

        bool operator==(const Architecture&) const = default;

    private:
        Case m_value;
    };

    // The process's facts, made on first use (main thread, as it may read
    // the settings store).
    static const HardwareInformation& shared();

    const QString& deviceModelIdentifier() const { return m_deviceModelIdentifier; }
    bool runsNatively() const { return m_runsNatively; }
    const QString& serialNumber() const { return m_serialNumber; }
    Architecture architecture() const { return Architecture::ofBuild(); }
    QString architectureName() const { return architecture().rawValue(); }

    // The steps behind the facts, open for tests.
    struct Internals final
    {
        // The model text of a firmware file: cut at the first zero byte,
        // control characters and white space trimmed; nothing when empty or
        // not UTF-8.
        static std::optional<QString> modelText(const QByteArray& contents);
        // The stored identifier, or a new one that is stored.
        static QString generatedSerialNumber(const std::function<std::optional<QString>()>& read,
                                             const std::function<void(const QString&)>& write);
    };

private:
    HardwareInformation();

    QString m_deviceModelIdentifier;
    bool m_runsNatively = true;
    QString m_serialNumber;
};
