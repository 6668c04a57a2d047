#pragma once

// Sets the openers of the row's file tools that this folder builds (track
// export, combining audio with a picture, export of PDF pages, the split
// editor) into
// FileViewToolSheets. Called by the windowed start-up. Main thread.
namespace FileToolOpeners {

void install();

} // namespace FileToolOpeners
