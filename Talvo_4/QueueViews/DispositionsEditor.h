#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QDialog>
#include <QList>
#include <QString>

namespace HV {
class ControlTie;
}

// The sheet that switches a track's dispositions: one check box per
// disposition in a grouped form, each written at once, and Done, which
// closes it. Any combination may be on. It deletes itself when closed.
class DispositionsEditor final : public QDialog
{
    Q_OBJECT

public:
    struct Toggle final
    {
        QString label;
        HV::Binding<bool> isOn;
    };

    DispositionsEditor(const QList<Toggle>& toggles, QWidget* parent);

    // Shows the bound values again.
    void refresh();

private:
    QList<HV::ControlTie*> m_ties;
};
