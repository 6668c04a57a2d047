#pragma once

#include "Talvo_4/Shared/PresentationState.h"

#include <QList>
#include <QWidget>

#include <utility>

// Pages for the states whose views other parts of the application build
// (the introduction, the editors, the custom-drop overlay), for the scope of
// a test: an empty widget named after its view ("IntroView", "CropView",
// "TrimView", "CustomDropOverlayView"). The makers there before come back.
class ScopedPresentationPages final
{
public:
    using Kind = PresentationState::Kind;

    explicit ScopedPresentationPages(QList<Kind> kinds = {Kind::intro, Kind::crop, Kind::trim, Kind::customDrop})
    {
        for (const Kind kind : kinds) {
            m_previous.append({kind, PresentationPages::setFactory(kind, [kind](const PresentationState&, QWidget* parent) {
                                   auto* page = new QWidget(parent);
                                   page->setObjectName(QString::fromLatin1(name(kind)));
                                   return page;
                               })});
        }
    }
    ~ScopedPresentationPages()
    {
        for (auto& [kind, factory] : m_previous)
            PresentationPages::setFactory(kind, std::move(factory));
    }
    ScopedPresentationPages(const ScopedPresentationPages&) = delete;
    ScopedPresentationPages& operator=(const ScopedPresentationPages&) = delete;

    static const char* name(Kind kind)
    {
        switch (kind) {
        case Kind::intro:
            return "IntroView";
        case Kind::crop:
            return "CropView";
        case Kind::trim:
            return "TrimView";
        case Kind::customDrop:
            return "CustomDropOverlayView";
        case Kind::noContent:
        case Kind::content:
            break;
        }
        return "";
    }

private:
    QList<std::pair<Kind, PresentationPages::Factory>> m_previous;
};
