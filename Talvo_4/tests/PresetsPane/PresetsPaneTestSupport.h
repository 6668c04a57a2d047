#pragma once

#include "../QueueViews/RowToolsTestSupport.h"

#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QApplication>
#include <QMessageBox>
#include <QSet>

// What the presets pane's tests share: the shared registry as it was before
// each test (presets a test added go again), presets by name, and the
// question or alert open now.
namespace PresetsPaneTesting {

using namespace RowToolsTesting;

class PresetsPaneTest : public RowToolsTest
{
protected:
    void SetUp() override
    {
        RowToolsTest::SetUp();
        for (const Preset* preset : registry().availablePresets())
            m_identifiers.insert(preset->id());
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget) || qobject_cast<QDialog*>(widget))
                widget->close();
        }
        for (Preset* preset : QList(registry().availablePresets())) {
            if (!m_identifiers.contains(preset->id()))
                registry().removePreset(*preset);
        }
        registry().save();
        RowToolsTest::TearDown();
    }

    static PresetRegistry& registry() { return PresetRegistry::shared(); }

    static Preset* named(const QString& name)
    {
        Preset* preset = registry().presetNamed(name);
        EXPECT_NE(preset, nullptr) << name.toStdString();
        return preset;
    }

    // The message box open now (waited for), or null.
    static QMessageBox* openAlert()
    {
        QMessageBox* box = nullptr;
        HV::Testing::waitUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* candidate = qobject_cast<QMessageBox*>(widget); candidate && candidate->isVisible())
                    box = candidate;
            }
            return box != nullptr;
        });
        return box;
    }

    QSet<QString> m_identifiers;
};

} // namespace PresetsPaneTesting
