#pragma once

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/Helper/ImageProcessorArgumentBuilderBase.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Media/PictureFile.h"

#include "HVCore/Logging/Debugging.h"

// The text-recognition command line of the helper: "imageOCR", "--debug"
// in debug mode, the preset's suggested languages joined with "," (empty
// entries left out; "-" when none is left), every picture's path, the destination path. The
// languages stay the preset's identifiers ("en-US"); the helper maps them to
// its recognizer's. PresetType has suggestedLanguages().
template<typename PresetType>
class OCRProcessorArgumentBuilder final : public ArgumentBuilderBase<PictureFile, PresetType>
{
public:
    using ArgumentBuilderBase<PictureFile, PresetType>::ArgumentBuilderBase;

    QCoro::Task<QStringList> buildArguments() override
    {
        if (this->files().isEmpty())
            throw ImageProcessorArgumentBuilderBase<PictureFile, PresetType>::noInputError();
        QStringList arguments{TalvoToolsConversion::rawValue(TalvoToolsConversion::Action::imageOCR)};
        if (Debugging::isRunningInDebugMode())
            arguments.append(QStringLiteral("--debug"));
        // Empty entries name no language.
        QStringList suggested = this->preset().suggestedLanguages();
        suggested.removeAll(QString());
        const QString languages = suggested.join(QLatin1Char(','));
        arguments.append(languages.isEmpty() ? QStringLiteral("-") : languages);
        for (const auto& file : this->files())
            arguments.append(this->sourcePath(*file));
        arguments.append(this->destinationURL().toLocalFile());
        co_return arguments;
    }
    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::talvoToolsConversion(); }
};
