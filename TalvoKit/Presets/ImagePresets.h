/*
 * Binds each still-image format to a preset class. The classes from JPEG to HEIC pass their format
 * type to the GenericImagePreset template and add only a constructor, while AVIF, JPEG XL and WebP
 * derive from ImagePreset directly and override the extension, the customizable features and the
 * format factory themselves. The PNG data URI preset builds on the PNG preset and changes what is
 * written, not how the picture format is set up.
 */
#pragma once

#include "TalvoKit/Formats/Image/AVIFFormat.h"
#include "TalvoKit/Formats/Image/BMPFormat.h"
#include "TalvoKit/Formats/Image/GIFFormat.h"
#include "TalvoKit/Formats/Image/HEICFormat.h"
#include "TalvoKit/Formats/Image/JPEG2000Format.h"
#include "TalvoKit/Formats/Image/JPEGFormat.h"
#include "TalvoKit/Formats/Image/JPEGXLFormat.h"
#include "TalvoKit/Formats/Image/PNGFormat.h"
#include "TalvoKit/Formats/Image/TIFFFormat.h"
#include "TalvoKit/Formats/Image/WebPFormat.h"
#include "TalvoKit/Presets/ImagePreset.h"

// The still-image presets of the helper.

class JPEGPreset final : public GenericImagePreset<JPEGFormat>
{
    TALVO_PRESET_CLASS("JPEGPreset", "com.halvard.jpeg")
public:
    // Both strings are taken by value and moved on, so a caller that passes temporaries pays for
    // no copy. The base can be named without its template argument because the class name is
    // injected into the derived class.
    JPEGPreset(QString identifier, QString name) : GenericImagePreset(std::move(identifier), std::move(name)) {}
};

class JPEG2000Preset final : public GenericImagePreset<JPEG2000Format>
{
    TALVO_PRESET_CLASS("JPEG2000Preset", "com.halvard.jpeg2000")
public:
    JPEG2000Preset(QString identifier, QString name) : GenericImagePreset(std::move(identifier), std::move(name)) {}
};

// Not final, unlike the other classes here, because PNGDataURIPreset derives from it. A change to
// this class therefore reaches the data URI preset too.
class PNGPreset : public GenericImagePreset<PNGFormat>
{
    TALVO_PRESET_CLASS("PNGPreset", "com.halvard.png")
public:
    PNGPreset(QString identifier, QString name) : GenericImagePreset(std::move(identifier), std::move(name)) {}
};

class TIFFPreset final : public GenericImagePreset<TIFFFormat>
{
    TALVO_PRESET_CLASS("TIFFPreset", "com.halvard.tiff")
public:
    TIFFPreset(QString identifier, QString name) : GenericImagePreset(std::move(identifier), std::move(name)) {}
};

class BMPPreset final : public GenericImagePreset<BMPFormat>
{
    TALVO_PRESET_CLASS("BMPPreset", "com.halvard.bmp")
public:
    BMPPreset(QString identifier, QString name) : GenericImagePreset(std::move(identifier), std::move(name)) {}
};

class GIFPreset final : public GenericImagePreset<GIFFormat>
{
    TALVO_PRESET_CLASS("GIFPreset", "com.halvard.gif")
public:
    GIFPreset(QString identifier, QString name) : GenericImagePreset(std::move(identifier), std::move(name)) {}
};

class HEICPreset final : public GenericImagePreset<HEICFormat>
{
    TALVO_PRESET_CLASS("HEICPreset", "com.halvard.heic")
public:
    HEICPreset(QString identifier, QString name) : GenericImagePreset(std::move(identifier), std::move(name)) {}
};

class AVIFPreset final : public ImagePreset
{
    TALVO_PRESET_CLASS("AVIFPreset", "com.halvard.avif")
public:
    AVIFPreset(QString identifier, QString name) : ImagePreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("avif"); }
    // Size restriction is the one feature offered for customizing; a further one has to be added
    // to this set.
    FeatureSet customizableFeatureSet() override { return {Feature::sizeRestriction}; }

protected:
    // Returns a new format object on each call, owned by the caller. This override ties the class
    // to AVIFFormat, the part that the template argument plays for the generic presets.
    std::unique_ptr<BitmapImageFormat> createBitmapImageFormat() override { return std::make_unique<AVIFFormat>(); }
};

class JPEGXLPreset final : public ImagePreset
{
    TALVO_PRESET_CLASS("JPEGXLPreset", "com.halvard.jpeg.xl")
public:
    JPEGXLPreset(QString identifier, QString name) : ImagePreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("jxl"); }
    FeatureSet customizableFeatureSet() override { return {Feature::sizeRestriction}; }

protected:
    std::unique_ptr<BitmapImageFormat> createBitmapImageFormat() override { return std::make_unique<JPEGXLFormat>(); }
};

class WebPPreset final : public ImagePreset
{
    TALVO_PRESET_CLASS("WebPPreset", "com.halvard.webp")
public:
    WebPPreset(QString identifier, QString name) : ImagePreset(std::move(identifier), std::move(name)) {}
    std::optional<QString> pathExtension() override { return QStringLiteral("webp"); }
    FeatureSet customizableFeatureSet() override { return {Feature::sizeRestriction}; }

protected:
    std::unique_ptr<BitmapImageFormat> createBitmapImageFormat() override { return std::make_unique<WebPFormat>(); }
};

// A PNG written as a text file holding a "data:image/png;base64," URI.
class PNGDataURIPreset final : public PNGPreset
{
    TALVO_PRESET_CLASS("PNGDataURIPreset", "com.halvard.png.data.uri")
public:
    PNGDataURIPreset(QString identifier, QString name) : PNGPreset(std::move(identifier), std::move(name)) {}
    // The result is text, so the file ends in "txt" and not in the extension of a PNG.
    std::optional<QString> pathExtension() override { return QStringLiteral("txt"); }
    bool supportsStitching() const override { return false; }

protected:
    // The action is what turns the output into a URI: the picture format is still the PNGFormat
    // inherited through PNGPreset.
    Action builderAction() const override { return Action::pngDataURI; }
};
