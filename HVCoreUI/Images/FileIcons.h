#pragma once

#include <QIcon>
#include <QMimeType>
#include <QUrl>

#include <optional>

// Icons of files and file types: the icon theme's icon of the MIME type
// (QMimeDatabase), the library's "folder" and "doc" symbols where the theme
// has none.
namespace HV::Icons {

// The icon of the file's type by its name's extension; for a name without
// a known type, the folder symbol when it is a folder, else the "doc"
// symbol.
QIcon iconForFile(const QUrl& url);
// The theme's icon of the type (its own, else its generic one); the "doc"
// symbol when the theme has neither.
QIcon iconForType(const QMimeType& type);
// The icon the desktop shows for the item at the URL, by its content; none
// when there is no such item or no icon.
std::optional<QIcon> iconOfItem(const QUrl& url);

} // namespace HV::Icons
