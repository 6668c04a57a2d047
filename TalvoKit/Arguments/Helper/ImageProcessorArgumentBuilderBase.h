#pragma once

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

// The frame of the helper builders whose command line is an action, the
// first input's path, the destination path and a payload: the payload
// dictionary is written as compact JSON in standard base64 without line
// breaks. Only the first input is named; the helper converts one file per
// run. A subclass gives the action (imageConversion unless it says
// otherwise) and the payload.
template<typename File, typename PresetType>
class ImageProcessorArgumentBuilderBase : public ArgumentBuilderBase<File, PresetType>
{
public:
    using ArgumentBuilderBase<File, PresetType>::ArgumentBuilderBase;

    virtual TalvoToolsConversion::Action action() const { return TalvoToolsConversion::Action::imageConversion; }
    // The payload; every subclass gives its own. Its values are JSON values.
    virtual QVariantMap buildPayload() = 0;

    // Throws ArgumentBuilderError when the conversion has no input of the
    // builder's kind.
    QCoro::Task<QStringList> buildArguments() override
    {
        const auto& files = this->files();
        if (files.isEmpty())
            throw noInputError();
        const QVariantMap payload = buildPayload();
        co_return QStringList{TalvoToolsConversion::rawValue(action()), this->sourcePath(*files.constFirst()),
                              this->destinationURL().toLocalFile(), encodedPayload(payload)};
    }
    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::talvoToolsConversion(); }

    // The payload argument of a dictionary.
    static QString encodedPayload(const QVariantMap& payload)
    {
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact);
        return QString::fromLatin1(json.toBase64());
    }

    static ArgumentBuilderError noInputError()
    {
        return ArgumentBuilderError(Localized(QStringLiteral("The conversion has no input file that this preset can convert."),
                                              HV::Bundle::talvoKit()));
    }
};
