#pragma once

#include <QString>
#include <QVariantMap>

// The tags ExifTool reads of a picture that only describe how the file
// itself is encoded (its size and depth, and a resolution libvips writes
// again into the output), and what a copy of such tags into a converted
// picture would bring: nothing.
namespace EncodingTags {

// Whether every entry of a read dictionary (ExifTool's "Group:Tag" keys)
// describes the source's own encoding for an output of the extension: the
// file and composite values, PNG's header, a PNG resolution in pixels per
// metre, a JFIF header unless the output is a JPEG (whose own JFIF header
// the copy would overwrite). A JPEG's comment is read apart
// (jpegHasComment).
bool onlyDescribeEncoding(const QVariantMap& dictionary, const QString& outputExtension);

// Whether an output of the extension takes a source's JPEG comment: a JPEG
// (ExifTool copies the comment into no other type).
bool takesJPEGComments(const QString& outputExtension);

// Whether the file may hold a JPEG comment segment (ExifTool copies it as
// File:Comment, which the reads here leave out): false for a file that is
// no JPEG or cannot be read, and for a JPEG whose segments up to its image
// data hold none; true when they do or do not read as segments.
bool jpegHasComment(const QString& path);

} // namespace EncodingTags
