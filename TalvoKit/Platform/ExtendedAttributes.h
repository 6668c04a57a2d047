#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The extended attributes of files in the "user." namespace, the ones a
// program of the user may read and write (Linux xattr calls). Errors are
// thrown as HVError with the system's reason.
namespace ExtendedAttributes {

using Attribute = QPair<QByteArray, QByteArray>; // name ("user.x") and value

// Every user attribute of the item, in the order the file system lists them;
// none on a file system without extended attributes. Throws when the item
// cannot be read.
QList<Attribute> userAttributes(const QString& path);

// Sets each attribute on the item; attributes of other names stay. Throws at
// the first one the file system refuses.
void setAttributes(const QString& path, const QList<Attribute>& attributes);

} // namespace ExtendedAttributes
