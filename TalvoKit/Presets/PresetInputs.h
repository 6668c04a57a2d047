#pragma once

// What the presets need beyond their formats: the kit's read-only flag and
// the smallest form of the image filters (their dictionaries and the class
// registry that reads them), until the image-filter family exists. The
// argument-builder frame comes from ArgumentBuilder.h.

#include "TalvoKit/Arguments/ArgumentBuilder.h"
#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include "HVCore/Logging/HVError.h"

#include <QCoroTask>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

// An image filter of the helper's chain: its dictionary carries its
// "filterTypeID" and its parameters.
class ImageFilter
{
public:
    using Factory = std::unique_ptr<ImageFilter> (*)(const QVariantMap& dictionary);

    virtual ~ImageFilter() = default;
    virtual QVariantMap dictionaryRepresentation() const = 0;

    // The filter a dictionary describes, through the filter class its
    // "filterTypeID" names; none (logged) without an identifier or for an
    // identifier no class has, none (not logged) when the class refuses it.
    static std::unique_ptr<ImageFilter> filter(const QVariantMap& dictionary);
    // Makes a filter class known by its identifier.
    static void registerFilterClass(const QString& filterTypeIdentifier, Factory factory);
};
