#pragma once

#include <QUrl>

namespace HV::URL {

// Whether the file is hidden: on Linux its name begins with ".". False, with
// a log line, when the file cannot be read.
bool isHidden(const QUrl& url);

} // namespace HV::URL
