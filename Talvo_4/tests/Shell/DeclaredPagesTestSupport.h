#pragma once

#include "Talvo_4/QueueViews/FileView+ToolSheets.h"
#include "Talvo_4/Shared/PresentationState.h"

// What Scenes::declare() installs beyond the window registry and the file
// tools' other openers, kept for a test scope that declares the scenes: the
// trim editor's page and the split editor's opener, put back as they were.
class KeptDeclaredPages final
{
public:
    KeptDeclaredPages()
        : m_trim(PresentationPages::setFactory(PresentationState::Kind::trim, {})),
          m_split(FileViewToolSheets::setSplitEditor({}))
    {
        PresentationPages::setFactory(PresentationState::Kind::trim, m_trim);
        FileViewToolSheets::setSplitEditor(m_split);
    }
    ~KeptDeclaredPages()
    {
        PresentationPages::setFactory(PresentationState::Kind::trim, std::move(m_trim));
        FileViewToolSheets::setSplitEditor(std::move(m_split));
    }
    KeptDeclaredPages(const KeptDeclaredPages&) = delete;
    KeptDeclaredPages& operator=(const KeptDeclaredPages&) = delete;

private:
    PresentationPages::Factory m_trim;
    FileViewToolSheets::SplitEditor m_split;
};
