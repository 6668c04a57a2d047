#pragma once

#include <QString>

// Small texts that the media files and tracks put into descriptions.
namespace MediaText {

// The shortest decimal text that reads back as the same number, with ".0"
// on whole numbers ("25.0", "29.97", "0.1").
QString decimal(double value);

// The text up to its first space, or the whole text when it has none.
QString firstWord(const QString& text);

// The path with every "/<login name>/" replaced by "/*USER*/".
QString maskingUserName(const QString& path);
// The login name of the user running the process.
QString loginName();

// A byte count written the way file sizes are shown: "Zero KB", "1 byte",
// "512 bytes", "12 KB", "1.5 MB", "2.25 GB" (decimal units).
QString fileSizeText(qint64 bytes);

} // namespace MediaText
