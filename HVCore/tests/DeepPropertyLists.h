#pragma once

#include <QByteArray>
#include <QList>

// Property lists of arrays nested `depth` levels deep, in either form, for
// the tests of readers that must refuse them before libplist parses them
// (its parser and its free recurse once a level).
inline QByteArray deepXMLPropertyList(int depth)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">")
           + QByteArray("<array>").repeated(depth) + QByteArray("<true/>") + QByteArray("</array>").repeated(depth)
           + QByteArray("</plist>\n");
}

// Object n is an array holding object n + 1; the last object is a true
// value. Offsets are 4 bytes, references 3, so up to 2^24 levels.
inline QByteArray deepBinaryPropertyList(int depth)
{
    QByteArray data("bplist00");
    QList<quint32> offsets;
    const auto bigEndian = [&](quint64 value, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            data.append(char((value >> shift) & 0xFF));
    };
    for (int level = 0; level < depth; ++level) {
        offsets.append(quint32(data.size()));
        data.append(char(0xA1));
        bigEndian(quint64(level + 1), 3);
    }
    offsets.append(quint32(data.size()));
    data.append(char(0x09));
    const quint64 table = quint64(data.size());
    for (quint32 offset : offsets)
        bigEndian(offset, 4);
    data.append(QByteArray(6, '\0'));
    data.append(char(4)); // offset size
    data.append(char(3)); // reference size
    bigEndian(quint64(offsets.size()), 8);
    bigEndian(0, 8); // the root
    bigEndian(table, 8);
    return data;
}
