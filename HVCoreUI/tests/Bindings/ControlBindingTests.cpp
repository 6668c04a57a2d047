/*
 * Connects Qt controls to a model property through bindings and checks both directions. A model
 * change emits a signal, the control refreshes from the binding, and that refresh must not be
 * written back. A user edit goes from the control through the binding to the model's setter, whose
 * signal then brings the other controls along. The model counts calls to its setters, so an echo
 * shows up as an extra write. The model is declared before the controls, so it outlives them.
 */
#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A model property that signals its changes and counts its writes.
class Model final : public QObject
{
    Q_OBJECT

public:
    int value() const { return m_value; }
    void setValue(int value)
    {
        // Counted ahead of the equality check, so a control that writes back the value already
        // held is still noticed.
        ++writes;
        // An equal value emits nothing, which would end a cycle of refresh and write-back.
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT valueChanged();
    }
    std::optional<QString> text() const { return m_text; }
    void setText(std::optional<QString> text)
    {
        ++writes;
        m_text = std::move(text);
        Q_EMIT textChanged();
    }
    int writes = 0;

Q_SIGNALS:
    // These signals get their bodies from the .moc include at the end, needed because the Q_OBJECT
    // class is declared in a source file.
    void valueChanged();
    void textChanged();

private:
    int m_value = 0;
    std::optional<QString> m_text;
};

} // namespace

TEST(ControlBindings, ControlsFollowTheModelAndWriteOnlyOnUserEdits)
{
    Model model;
    const auto value = HV::Binding<int>::property(&model, &Model::value, &Model::setValue);
    QSlider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    QSpinBox spinBox;
    spinBox.setRange(0, 100);
    HV::bind(&slider, value)->refreshOn(&model, &Model::valueChanged);
    HV::bind(&spinBox, value)->refreshOn(&model, &Model::valueChanged);
    // Binding only reads: neither control writes its starting value to the model.
    EXPECT_EQ(model.writes, 0);

    // The model changes: both controls follow, and nothing is written back.
    model.setValue(40);
    EXPECT_EQ(slider.value(), 40);
    EXPECT_EQ(spinBox.value(), 40);
    EXPECT_EQ(model.writes, 1);

    // A user edit writes once; the other control follows through the model.
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(model.value(), 41);
    EXPECT_EQ(spinBox.value(), 41);
    EXPECT_EQ(model.writes, 2);
}

TEST(ControlBindings, CheckBoxLineEditAndComboBox)
{
    Model model;
    QCheckBox checkBox;
    HV::bindOptionalToggle(&checkBox, HV::Binding<std::optional<QString>>::property(&model, &Model::text, &Model::setText),
                           QStringLiteral("on"))
        ->refreshOn(&model, &Model::textChanged);
    QLineEdit lineEdit;
    HV::bindOptionalText(&lineEdit, HV::Binding<std::optional<QString>>::property(&model, &Model::text, &Model::setText))
        ->refreshOn(&model, &Model::textChanged);
    EXPECT_FALSE(checkBox.isChecked());
    EXPECT_TRUE(lineEdit.text().isEmpty());

    checkBox.click();
    EXPECT_EQ(model.text(), std::optional<QString>(QStringLiteral("on")));
    EXPECT_EQ(lineEdit.text(), QStringLiteral("on"));

    // Typing, then clearing the field, stores an empty text (not nothing).
    lineEdit.selectAll();
    QTest::keyClick(&lineEdit, Qt::Key_Backspace);
    ASSERT_TRUE(model.text().has_value());
    EXPECT_TRUE(model.text()->isEmpty());
    // The toggle shows presence, not content, so an empty text still counts as on.
    EXPECT_TRUE(checkBox.isChecked());

    QComboBox comboBox;
    comboBox.addItems({QStringLiteral("zero"), QStringLiteral("ten"), QStringLiteral("twenty")});
    // Values pair with rows by position: row 2, "twenty", stands for 20, and a model value is
    // matched against the list to find its row.
    HV::bind(&comboBox, QList<int>{0, 10, 20}, HV::Binding<int>::property(&model, &Model::value, &Model::setValue))
        ->refreshOn(&model, &Model::valueChanged);
    EXPECT_EQ(comboBox.currentIndex(), 0);
    model.setValue(15); // not among the rows: none chosen, the model untouched
    EXPECT_EQ(comboBox.currentIndex(), -1);
    EXPECT_EQ(model.value(), 15);
    // Taken after setValue(15), so the comparison below covers the pick alone.
    const int writes = model.writes;
    Q_EMIT comboBox.activated(2); // as when the user picks the third row
    EXPECT_EQ(model.value(), 20);
    EXPECT_EQ(model.writes, writes + 1);
}

TEST(ControlBindings, ToggleWithProviderChangesTheValueOnTheNextTurn)
{
    Model model;
    model.setText(QStringLiteral("kept"));
    QStringList destroyed;
    QCheckBox checkBox;
    HV::bindOptionalToggle<QString>(
        &checkBox, HV::Binding<std::optional<QString>>::property(&model, &Model::text, &Model::setText),
        [] { return QStringLiteral("made"); }, [&](const QString& value) { destroyed.append(value); });
    EXPECT_TRUE(checkBox.isChecked());

    checkBox.click();
    // Right after the switch the value is still there.
    EXPECT_EQ(model.text(), std::optional<QString>(QStringLiteral("kept")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !model.text().has_value(); }));
    EXPECT_EQ(destroyed, QStringList{QStringLiteral("kept")});
    EXPECT_FALSE(checkBox.isChecked());

    checkBox.click();
    // Switching on takes a new value from the provider. The removed "kept" does not come back, and
    // the destroy closure is not called again.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return model.text().has_value(); }));
    EXPECT_EQ(model.text(), std::optional<QString>(QStringLiteral("made")));
    EXPECT_EQ(destroyed.size(), 1);
}

#include "ControlBindingTests.moc"
