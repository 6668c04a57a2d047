/*
 * Gives each image preset class of the header its default name and expands
 * TALVO_PRESET_CLASS_DEFINITION for it, in the order of the class declarations. The names are
 * fixed literals with no translation lookup, so they read the same in every language.
 */
#include "TalvoKit/Presets/ImagePresets.h"

QString JPEGPreset::staticDefaultName()
{
    return QStringLiteral("JPEG");
}

TALVO_PRESET_CLASS_DEFINITION(JPEGPreset)

QString JPEG2000Preset::staticDefaultName()
{
    return QStringLiteral("JPEG 2000");
}

TALVO_PRESET_CLASS_DEFINITION(JPEG2000Preset)

QString PNGPreset::staticDefaultName()
{
    return QStringLiteral("PNG");
}

TALVO_PRESET_CLASS_DEFINITION(PNGPreset)

QString TIFFPreset::staticDefaultName()
{
    return QStringLiteral("TIFF");
}

TALVO_PRESET_CLASS_DEFINITION(TIFFPreset)

QString BMPPreset::staticDefaultName()
{
    return QStringLiteral("BMP");
}

TALVO_PRESET_CLASS_DEFINITION(BMPPreset)

QString GIFPreset::staticDefaultName()
{
    return QStringLiteral("GIF");
}

TALVO_PRESET_CLASS_DEFINITION(GIFPreset)

QString HEICPreset::staticDefaultName()
{
    return QStringLiteral("HEIC");
}

TALVO_PRESET_CLASS_DEFINITION(HEICPreset)

QString AVIFPreset::staticDefaultName()
{
    return QStringLiteral("AVIF");
}

TALVO_PRESET_CLASS_DEFINITION(AVIFPreset)

QString JPEGXLPreset::staticDefaultName()
{
    return QStringLiteral("JPEG XL");
}

TALVO_PRESET_CLASS_DEFINITION(JPEGXLPreset)

QString WebPPreset::staticDefaultName()
{
    return QStringLiteral("WebP");
}

TALVO_PRESET_CLASS_DEFINITION(WebPPreset)

QString PNGDataURIPreset::staticDefaultName()
{
    // Static functions are not virtual, so this class needs its own version: without one, a call
    // through PNGDataURIPreset would find the inherited function and yield "PNG".
    return QStringLiteral("PNG Data URI");
}

TALVO_PRESET_CLASS_DEFINITION(PNGDataURIPreset)
