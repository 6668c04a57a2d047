/*
 * Builds the states that carry a file or URLs, defines when two states are equal, and gives the
 * environment key a binding that stores nothing.
 */
#include "Talvo_4/Shell/PresentationState.h"

#include <utility>

PresentationState PresentationState::crop(MediaFile* file)
{
    PresentationState state(Kind::crop);
    state.m_file = file;
    state.m_identity = file;
    return state;
}

PresentationState PresentationState::trim(MediaFile* file)
{
    PresentationState state(Kind::trim);
    state.m_file = file;
    state.m_identity = file;
    return state;
}

PresentationState PresentationState::customDrop(QList<QUrl> urls)
{
    PresentationState state(Kind::customDrop);
    state.m_urls = std::move(urls);
    return state;
}

bool PresentationState::operator==(const PresentationState& other) const
{
    if (m_kind != other.m_kind)
        return false;
    // Only the data belonging to the kind counts: two crops are equal when m_identity matches, and
    // two custom drops when their URLs match in order, so {a, b} differs from {b, a}.
    switch (m_kind) {
    case Kind::crop:
    case Kind::trim:
        return m_identity == other.m_identity;
    case Kind::customDrop:
        return m_urls == other.m_urls;
    case Kind::noContent:
    case Kind::content:
    case Kind::intro:
        return true;
    }
    return false;
}

const HV::Environment::Key<HV::Binding<PresentationState>> mainWindowPresentationStateKey{
    "mainWindowPresentationState", [](const QWidget*) {
        // This binding reads as noContent and drops what is written to it, so switching the state
        // through it has no effect.
        return HV::Binding<PresentationState>([] { return PresentationState::noContent(); },
                                              [](const PresentationState&) {});
    }};
