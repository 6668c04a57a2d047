/*
 * Turns the two PDF presets into command lines for the conversion helper and stores their
 * settings. Each preset makes an argument builder that reads the preset back when it builds: the
 * filter builder puts a path into a payload, the merge builder lists its arguments by position and
 * passes the password separately on standard input. Setters compare, assign and then signal, while
 * restore writes the fields directly and returns false when the dictionary cannot make a valid
 * preset.
 */
#include "TalvoKit/Presets/PDFPresets.h"

#include "TalvoKit/Arguments/Helper/ImageProcessorArgumentBuilderBase.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Platform/SecretStore.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"
#include "TalvoKit/Values/TalvoKitState.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

namespace {

// Returns a copy of the first filter, or nothing for an empty list; constFirst must not be called
// on an empty list, hence the check.
std::optional<QuartzFilter> firstAvailableFilter()
{
    const QList<QuartzFilter>& filters = QuartzFilterManager::availableFilters();
    if (filters.isEmpty())
        return std::nullopt;
    return filters.constFirst();
}

// "applyPDFFilter" with the filter file's path in the payload.
class PDFFilterArgumentBuilder final : public ImageProcessorArgumentBuilderBase<PDFFile, PDFFilterPreset>
{
public:
    using ImageProcessorArgumentBuilderBase::ImageProcessorArgumentBuilderBase;

    TalvoToolsConversion::Action action() const override { return TalvoToolsConversion::Action::applyPDFFilter; }

    QVariantMap buildPayload() override
    {
        // The filter is read when the payload is built, not when the builder is made. Without one
        // there is no path to send, so the job ends with a localized error.
        const std::optional<QuartzFilter>& filter = preset().filter();
        if (!filter)
            throw ArgumentBuilderError(Localized(QStringLiteral("No PDF filter is available."), HV::Bundle::talvoKit()));
        return {{ImagePayloadKeys::quartFilterURLForPDF, filter->path()}};
    }
};

// "createPDF" for pictures only (also for no input), else "mergePDF".
class PDFMergeArgumentBuilder final : public ArgumentBuilderBase<MediaFile, PDFPreset>
{
public:
    using ArgumentBuilderBase::ArgumentBuilderBase;

    // One input that is not a picture is enough for a merge: two pictures give createPDF, a
    // picture and a PDF give mergePDF. With no input the loop never runs and createPDF is
    // returned.
    TalvoToolsConversion::Action action() const
    {
        for (const std::shared_ptr<MediaFile>& file : files()) {
            if (!qobject_cast<const PictureFile*>(file.get()))
                return TalvoToolsConversion::Action::mergePDF;
        }
        return TalvoToolsConversion::Action::createPDF;
    }

    // The arguments are positional. Two pictures at 72 dpi without scaling or password give the
    // action, "72", "nil", an empty argument, the two paths and the destination; a merge leaves
    // out the resolution and the scaling.
    QCoro::Task<QStringList> buildArguments() override
    {
        const TalvoToolsConversion::Action chosen = action();
        QStringList arguments{TalvoToolsConversion::rawValue(chosen)};
        // Kept in the builder because standardInput needs the same password later. Until this line
        // has run, standardInput returns nothing, so the arguments must be built first.
        m_password = preset().password();
        const QString passwordArgument = m_password.isEmpty() ? QString() : TalvoToolsConversion::secretOnStandardInput();
        if (chosen == TalvoToolsConversion::Action::createPDF) {
            arguments.append(QString::number(preset().dpi()));
            arguments.append(scalingArgument());
        }
        // Appended even when empty: dropping it would shift the first input path into the
        // password's place.
        arguments.append(passwordArgument);
        for (const std::shared_ptr<MediaFile>& file : files())
            arguments.append(sourcePath(*file));
        arguments.append(destinationURL().toLocalFile());
        co_return arguments;
    }

    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::talvoToolsConversion(); }

    // The password as one line, when there is one.
    std::optional<QByteArray> standardInput() const override
    {
        // No password means no input at all, not an empty line, in agreement with the empty
        // argument that buildArguments writes.
        if (m_password.isEmpty())
            return std::nullopt;
        return (m_password + QLatin1Char('\n')).toUtf8();
    }

private:
    // The preset's scaling, else the group's, as base64 JSON; "nil" without.
    QString scalingArgument() const
    {
        // Scaling set on the preset wins; the group's is used only when the preset has none.
        std::optional<Scaling> scaling = preset().scaling();
        if (!scaling)
            scaling = customizations().scaling;
        return scaling ? scaling->jsonPayload() : QStringLiteral("nil");
    }

    QString m_password;
};

} // namespace

// MARK: - PDFFilterPreset

PDFFilterPreset::PDFFilterPreset(QString identifier, QString name)
    : PDFBasePreset(std::move(identifier), std::move(name)), m_filter(firstAvailableFilter())
{
}

QString PDFFilterPreset::staticDefaultName()
{
    return Localized(QStringLiteral("Apply PDF Filter"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(PDFFilterPreset)

void PDFFilterPreset::setFilter(QuartzFilter filter)
{
    // Equal filters return early, so filterChanged is emitted only for a real change.
    if (m_filter == filter)
        return;
    m_filter = std::move(filter);
    Q_EMIT filterChanged();
}

std::unique_ptr<ArgumentBuilder> PDFFilterPreset::createArgumentBuilder(const MediaFiles& files,
                                                                        const GroupCustomizations& customizations,
                                                                        const QUrl& destination)
{
    return std::make_unique<PDFFilterArgumentBuilder>(*this, castFiles<PDFFile>(files), customizations, destination);
}

PersistedDictionary PDFFilterPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = PDFBasePreset::dictionaryRepresentation();
    // Without a filter no name is written, and restore refuses such a dictionary.
    if (m_filter)
        PersistedValue::write(dictionary, PDFPresetKeys::quartzFilterName, m_filter->name());
    return dictionary;
}

void PDFFilterPreset::reset()
{
    PDFBasePreset::reset();
    // With no filter available the present one is kept, since there is nothing to replace it with.
    if (std::optional<QuartzFilter> first = firstAvailableFilter())
        setFilter(*first);
}

// Looks the stored name up among the filters available now, by exact comparison; if several share
// a name, the first one is taken. A filter that has since been removed or renamed therefore makes
// the restore fail.
bool PDFFilterPreset::restore(const PersistedDictionary& dictionary)
{
    const std::optional<QString> name = PersistedValue::read(dictionary, PDFPresetKeys::quartzFilterName);
    if (!name) {
        HVLog([&] { return QStringLiteral("No filter name in ") + PresetRegistry::dictionaryDescription(dictionary); });
        return false;
    }
    std::optional<QuartzFilter> found;
    for (const QuartzFilter& filter : QuartzFilterManager::availableFilters()) {
        if (filter.name() == *name) {
            found = filter;
            break;
        }
    }
    if (!found) {
        HVLog([&] { return QStringLiteral("No filter named in '") + *name + QLatin1Char('\''); });
        return false;
    }
    m_filter = found;
    return PDFBasePreset::restore(dictionary);
}

// MARK: - PDFPreset

PDFPreset::PDFPreset(QString identifier, QString name)
    : PDFBasePreset(std::move(identifier), std::move(name)), m_password(QString())
{
}

QString PDFPreset::staticDefaultName()
{
    return QStringLiteral("PDF");
}

TALVO_PRESET_CLASS_DEFINITION(PDFPreset)

bool PDFPreset::canHandleMedia(MediaFile::FileType type) const
{
    return type == MediaFile::FileType::picture || type == MediaFile::FileType::pdf;
}

void PDFPreset::setDPI(int dpi)
{
    if (m_dpi == dpi)
        return;
    m_dpi = dpi;
    Q_EMIT dpiChanged();
}

// Fills the cache on first use and returns a reference to it. A missing secret is cached as an
// empty string, so the store is not asked again. A newly constructed preset already holds an empty
// string and does no lookup; restore clears the cache so that the next call reads the store.
const QString& PDFPreset::password() const
{
    if (!m_password)
        m_password = SecretStore::shared().secret(passwordService(), id()).value_or(QString());
    return *m_password;
}

void PDFPreset::setPassword(const QString& password)
{
    // Compares through password(), not the field, so a value not yet loaded is read first and an
    // unchanged password is not written again.
    if (this->password() == password)
        return;
    m_password = password;
    // In a read-only kit the new password stays in memory, and the signal is still emitted.
    if (!TalvoKitState::isReadOnly())
        SecretStore::shared().setSecret(passwordService(), id(), password);
    Q_EMIT passwordChanged();
}

void PDFPreset::setScaling(std::optional<Scaling> scaling)
{
    if (m_scaling == scaling)
        return;
    m_scaling = std::move(scaling);
    Q_EMIT scalingChanged();
}

std::unique_ptr<ArgumentBuilder> PDFPreset::createArgumentBuilder(const MediaFiles& files,
                                                                  const GroupCustomizations& customizations,
                                                                  const QUrl& destination)
{
    // The files are passed on with their mixed types, because the builder inspects them to choose
    // between creating and merging.
    return std::make_unique<PDFMergeArgumentBuilder>(*this, files, customizations, destination);
}

PersistedDictionary PDFPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = PDFBasePreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, PDFPresetKeys::dpi, m_dpi);
    // Scaling is written only when set; on loading, the missing key means no scaling.
    if (m_scaling)
        PersistedValue::write(dictionary, PDFPresetKeys::scaling, m_scaling->dictionaryRepresentation());
    return dictionary;
}

void PDFPreset::reset()
{
    PDFBasePreset::reset();
    // Uses the setters, so each value that really changes emits its signal, and a cleared password
    // also reaches the store unless the kit is read-only.
    setPassword(QString());
    setDPI(72);
    setScaling(std::nullopt);
}

void PDFPreset::removeStoredSecrets()
{
    if (!TalvoKitState::isReadOnly())
        SecretStore::shared().removeSecret(passwordService(), id());
}

bool PDFPreset::restore(const PersistedDictionary& dictionary)
{
    const std::optional<QString> storedPassword = PersistedValue::read(dictionary, PDFPresetKeys::password);
    m_dpi = PersistedValue::read(dictionary, PDFPresetKeys::dpi).value_or(72);
    // Cleared first so that an earlier scaling does not survive a dictionary without the key.
    m_scaling.reset();
    if (const std::optional<QVariantMap> scaling = PersistedValue::read(dictionary, PDFPresetKeys::scaling))
        m_scaling = Scaling::fromDictionary(*scaling);
    // The password steps come after this check, so a dictionary that the base rejects causes no
    // write to the secret store.
    if (!PDFBasePreset::restore(dictionary))
        return false;
    // The store is read on first use of the password.
    m_password.reset();
    if (storedPassword) {
        // Has to follow the clearing above, or the password just read would be lost. In a
        // read-only kit this is its only copy outside the dictionary.
        m_password = *storedPassword;
        if (!TalvoKitState::isReadOnly()) {
            SecretStore::shared().setSecret(passwordService(), id(), *storedPassword);
            HVLog([&] { return QStringLiteral("Moved the password of the preset ") + id() + QStringLiteral(" to the secret store."); });
            // The save is needed to remove the password from the stored dictionary, as
            // dictionaryRepresentation does not write that key.
            scheduleRegistrySave();
        }
    }
    return true;
}
