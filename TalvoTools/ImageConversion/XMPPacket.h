#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Edits of the XMP packet an output carries, through HVCore's XML layer.
namespace XMPPacket {

// The packet with the simple property prefix:localName of the namespace set
// to the value: an element of that name already in one of its
// rdf:Description elements takes the value, an attribute of that name is
// removed, and a new element goes into the first rdf:Description, the
// prefix declared there when nothing in scope declares it. An empty packet
// becomes a minimal one first. None when the packet is no XMP that can be
// read or the prefix is bound to another namespace there.
std::optional<QByteArray> settingProperty(const QByteArray& packet, const QString& prefix, const QString& namespaceURI,
                                          const QString& localName, const QString& value);

} // namespace XMPPacket
