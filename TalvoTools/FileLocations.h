#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// How the helper turns the paths of its command line into file locations
// and prints them.
namespace FileLocations {

// The file location of a command-line path, taken as it is: a relative path
// resolves against the working directory.
QUrl fromPath(const QString& path);
// The location's absolute URL text ("file:///tmp/a%20b.pdf").
QString text(const QUrl& url);
// [text, text]: every location's text, ", " between, in brackets.
QString listText(const QList<QUrl>& urls);

} // namespace FileLocations
