// Texts from web pages and URLs: HTML unescaping, JSON-string decoding and
// URL query splitting, on text and on a URL made of it.

#include "fuzz/FuzzSupport.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Text/String+Markup.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    HV::String::htmlUnescapedString(text);
    HV::String::jsonDecodedString(text);
    HV::String::urlQueryDictionary(text);
    HV::String::encodingIllegalURLCharacters(text);
    const QUrl url(QStringLiteral("https://example.invalid/path?") + text);
    HV::URL::queryDictionary(url);
    HV::URL::make(text);
    return 0;
}
