#pragma once

#include <QString>

class HelpBook;

// The application's help book, read once from its "help" folder: beside
// the executable in a build, under share/talvo of the installation prefix
// once installed. A missing or unreadable book stops the program: it is part
// of the application. Main thread.
namespace TalvoHelpBook {

// The folder the book is read from (the first that exists).
QString folder();
const HelpBook& shared();

} // namespace TalvoHelpBook
