#pragma once

#include <QString>

#include <memory>

class QTextDocument;

// The acknowledgements the About window shows, from ":/Talvo/
// acknowledgements.md": headings of levels 1 to 3 bold in three title
// sizes (deeper ones keep the body font), and every block after the first
// preceded by an empty line. A missing resource stops the program.
namespace Acknowledgements {

// The styled text, built anew (the About window owns its copy).
std::unique_ptr<QTextDocument> document();
// The point sizes of the three title styles over the body size.
qreal titleSize(int level, qreal bodySize);

} // namespace Acknowledgements
