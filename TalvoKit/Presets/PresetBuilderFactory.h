#pragma once

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Presets/Preset.h"

#include "HVCore/Localization/Localized.h"

#include <functional>
#include <memory>
#include <utility>

// The hook through which a preset class with a builder of its own reaches
// it: the argument-builder library sets the factory
// (ArgumentBuilders::install()); until then the preset's builder throws
// ArgumentBuilderError. The setter hands back the factory it replaces.
template<typename PresetType>
class PresetBuilderFactory
{
public:
    using Factory = std::function<std::unique_ptr<ArgumentBuilder>(
        PresetType& preset, const Preset::MediaFiles& files, const GroupCustomizations& customizations,
        const QUrl& destination)>;

    static Factory setBuilderFactory(Factory factory) { return std::exchange(storage(), std::move(factory)); }

protected:
    static std::unique_ptr<ArgumentBuilder> createBuilder(PresetType& preset, const Preset::MediaFiles& files,
                                                          const GroupCustomizations& customizations,
                                                          const QUrl& destination)
    {
        if (!storage())
            throw ArgumentBuilderError(Localized(QStringLiteral("Video conversions are not available in this version."),
                                                 HV::Bundle::talvoKit()));
        return storage()(preset, files, customizations, destination);
    }

private:
    static Factory& storage()
    {
        static Factory factory;
        return factory;
    }
};
