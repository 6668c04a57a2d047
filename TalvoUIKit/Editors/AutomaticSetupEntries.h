#pragma once

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/AutomaticSetupView.h"
#include "TalvoUIKit/Editors/AutomaticSetups.h"

#include "HVCore/Localization/Localized.h"

#include <QPointer>

namespace AutomaticSetups {

// The banner's menu entries of the setups, in their order, each applying
// its setup to the preset while the preset lives.
template<typename P>
QList<AutomaticSetupView::Entry> menuEntries(P& preset, const QList<Setup>& setups)
{
    QList<AutomaticSetupView::Entry> entries;
    const QPointer<P> guarded(&preset);
    for (Setup setup : setups) {
        entries.append({Localized(title(setup), HV::Bundle::talvoUIKit()), [guarded, setup] {
                            if (guarded)
                                apply(*guarded, setup);
                        }});
    }
    return entries;
}

} // namespace AutomaticSetups
