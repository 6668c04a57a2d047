#pragma once

#include <QByteArray>

#include <initializer_list>

// Bytes written as their values, for data that is not text.
inline QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray result;
    for (quint8 value : values)
        result.append(char(value));
    return result;
}
