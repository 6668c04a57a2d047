#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Strict conversions between text and legacy encodings through ICU: any byte
// the encoding does not define, or any character it cannot hold, is a failure
// (never a replacement character). Encodings are named as ICU names them
// ("windows-1252", "ISO-8859-1", "macintosh").
namespace HV::Internal {

std::optional<QString> decodeStrictly(QByteArrayView bytes, const char* encodingName);
std::optional<QByteArray> encodeStrictly(QStringView text, const char* encodingName);

} // namespace HV::Internal
