/*
 * Reads and writes a file's "user." attributes through the Linux xattr calls. Reading takes two
 * calls for the name list and two for each value: one with no buffer to learn the size, one to
 * fetch the bytes. Other failures become an HVError through fail(), but a file system without
 * attribute support reads as an empty list.
 */
#include "TalvoKit/Platform/ExtendedAttributes.h"

#include "HVCore/Logging/HVError.h"

#include <QFile>

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

namespace ExtendedAttributes {

namespace {

[[noreturn]] void fail(const QString& what, const QString& path, int error)
{
    throw HVError(what + QStringLiteral(" of ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

bool unsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace

QList<Attribute> userAttributes(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    ssize_t size = ::listxattr(file.constData(), nullptr, 0);
    if (size < 0) {
        if (unsupported(errno))
            return {};
        fail(QStringLiteral("Cannot list the extended attributes"), path, errno);
    }
    QByteArray names(size, '\0');
    size = ::listxattr(file.constData(), names.data(), names.size());
    if (size < 0)
        fail(QStringLiteral("Cannot list the extended attributes"), path, errno);
    // The list may have shrunk between the two calls, so only the bytes really returned are kept.
    names.truncate(size);

    QList<Attribute> attributes;
    // Every name ends with a null byte, so "user.a\0security.b\0" splits into "user.a",
    // "security.b" and an empty piece; the prefix test drops the last two.
    for (const QByteArray& name : names.split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const ssize_t valueSize = ::getxattr(file.constData(), name.constData(), nullptr, 0);
        if (valueSize < 0)
            fail(QStringLiteral("Cannot read the extended attribute ") + QString::fromUtf8(name), path, errno);
        QByteArray value(valueSize, '\0');
        const ssize_t read = ::getxattr(file.constData(), name.constData(), value.data(), value.size());
        if (read < 0)
            fail(QStringLiteral("Cannot read the extended attribute ") + QString::fromUtf8(name), path, errno);
        value.truncate(read);
        attributes.append({name, value});
    }
    return attributes;
}

void setAttributes(const QString& path, const QList<Attribute>& attributes)
{
    const QByteArray file = QFile::encodeName(path);
    for (const Attribute& attribute : attributes) {
        // Flags of 0 create the attribute or replace its value. Attributes set before a failure
        // stay on the file.
        if (::setxattr(file.constData(), attribute.first.constData(), attribute.second.constData(),
                       size_t(attribute.second.size()), 0) != 0) {
            fail(QStringLiteral("Cannot set the extended attribute ") + QString::fromUtf8(attribute.first), path, errno);
        }
    }
}

} // namespace ExtendedAttributes
