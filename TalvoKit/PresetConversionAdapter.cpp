/*
 * Lets a conversion work with a registry preset through the ConversionPreset interface. make()
 * takes the installed factory or, without one, a plain adapter. The adapter holds the preset by
 * QPointer, which turns null when the preset is destroyed, so each method that reads the preset
 * tests it first. For the arguments it wraps the preset's own builder, which supplies both the
 * argument list and the task type that runs it.
 */
#include "TalvoKit/PresetConversionAdapter.h"

#include "TalvoKit/AudioPreset.h"
#include "TalvoKit/Preset.h"
#include "TalvoKit/VideoPreset.h"


#include <QDebug>

namespace {

PresetConversionAdapter::Factory& storedFactory()
{
    static PresetConversionAdapter::Factory factory;
    return factory;
}

// The preset's builder; its arguments run in the task type it names.
class PresetArgumentBuilder final : public ConversionArgumentBuilder
{
public:
    explicit PresetArgumentBuilder(std::unique_ptr<ArgumentBuilder> builder) : m_builder(std::move(builder)) {}

    QCoro::Task<QStringList> buildArguments() override
    {
        // The coroutine reaches m_builder through this object, so the wrapper must stay alive
        // until the returned task has finished.
        auto building = m_builder->buildArguments();
        co_return co_await building;
    }

    std::unique_ptr<Spawnery> makeTask(QStringList arguments) const override
    {
        return m_builder->conversionType().create(std::move(arguments));
    }

private:
    std::unique_ptr<ArgumentBuilder> m_builder;
};

} // namespace

PresetConversionAdapter::PresetConversionAdapter(Preset& preset) : m_preset(&preset) {}

std::shared_ptr<ConversionPreset> PresetConversionAdapter::make(Preset& preset)
{
    if (const Factory& factory = storedFactory())
        return factory(preset);
    return std::make_shared<PresetConversionAdapter>(preset);
}

void PresetConversionAdapter::setFactory(Factory factory)
{
    // Storing an empty factory brings make() back to the plain adapter.
    storedFactory() = std::move(factory);
}

QString PresetConversionAdapter::name() const
{
    return m_preset ? m_preset->name() : QString();
}

QString PresetConversionAdapter::presetTypeIdentifier() const
{
    return m_preset ? m_preset->presetTypeIdentifier() : QString();
}

QString PresetConversionAdapter::typeName() const
{
    // className() gives the runtime class with its namespace, so the APNG preset answers
    // "TalvoKit.APNG::Preset".
    return m_preset ? QStringLiteral("TalvoKit.") + QString::fromLatin1(m_preset->metaObject()->className()) : QString();
}

QString PresetConversionAdapter::dictionaryDescription() const
{
    if (!m_preset)
        return QString();
    QString text;
    // The temporary QDebug writes its buffer to the text when it is destroyed at the end of this
    // statement, so the text is complete at the return.
    QDebug(&text).noquote() << m_preset->dictionaryRepresentation();
    return text;
}

bool PresetConversionAdapter::canHandleFile(const MediaFile& file)
{
    return m_preset && m_preset->canHandleFile(file);
}

std::unique_ptr<ConversionArgumentBuilder> PresetConversionAdapter::createArgumentBuilder(
    const MediaFiles& files, const GroupCustomizations& customizations, const QUrl& destination)
{
    // Throws because a builder has no empty form to answer with, unlike the strings and flags
    // above.
    if (!m_preset)
        throw ArgumentBuilderError(QStringLiteral("The preset of the conversion no longer exists."));
    return std::make_unique<PresetArgumentBuilder>(m_preset->createArgumentBuilder(files, customizations, destination));
}

MetadataCopyPreset PresetConversionAdapter::metadataCopyPreset() const
{
    MetadataCopyPreset copy;
    if (!m_preset)
        return copy;
    copy.name = m_preset->name();
    copy.copyMetadata = m_preset->copyMetadata();
    // The cast gives null for a preset that is no AudioPreset, and generateCoverImage then keeps
    // its default.
    if (const auto* audioPreset = qobject_cast<const AudioPreset*>(m_preset.data()))
        copy.generateCoverImage = audioPreset->generateCoverImage();
    copy.isVideoPreset = qobject_cast<const VideoPreset*>(m_preset.data()) != nullptr;
    copy.producesPicture = m_preset->outputFileType() == MediaFile::FileType::picture;
    return copy;
}

std::optional<ConversionPreset::VideoSetup> PresetConversionAdapter::videoSetup()
{
    // The container facts of a video preset come with the argument builders.
    return std::nullopt;
}

bool PresetConversionAdapter::usesHardwareEncoding() const
{
    // No hardware encoders are available here.
    return false;
}
