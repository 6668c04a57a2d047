#pragma once

#include "HVCore/Logging/HVError.h"

// Text that does not parse as an XML document, even with its markup
// repaired where it can be.
class XMLParsingError final : public HVError
{
public:
    XMLParsingError() : HVError(QStringLiteral("The text is not a readable XML document.")) {}
};
