#include "TalvoUIKit/Editors/WrappedLabel.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const longText = "The text of this label wraps to the width its form gives it, over as many lines as it needs, "
                             "and the form gives it the height of all of them.";

// A form of a toggle, the label and a row that the toggle's choice swaps
// with the label's.
struct Form final
{
    Form()
    {
        window = std::make_unique<QWidget>();
        auto* form = new QFormLayout(window.get());
        toggle = new QCheckBox(QStringLiteral("Show the label"), window.get());
        toggle->setChecked(true);
        form->addRow(toggle);
        label = new WrappedLabel(QString::fromUtf8(longText), window.get());
        form->addRow(label);
        other = new QCheckBox(QStringLiteral("The other row"), window.get());
        other->hide();
        form->addRow(other);
        QObject::connect(toggle, &QCheckBox::toggled, label, [this](bool on) {
            label->setVisible(on);
            other->setVisible(!on);
        });
    }

    // The label is as high as its text wraps to at its width.
    bool labelIsWhole() const { return label->isVisible() && label->height() == label->heightForWidth(label->width()); }

    std::unique_ptr<QWidget> window;
    QCheckBox* toggle = nullptr;
    WrappedLabel* label = nullptr;
    QCheckBox* other = nullptr;
};

} // namespace

// The label asks for the height its text wraps to as a plain size, never as
// a height for width, and asks again when its width changes: a narrower
// window gives it more lines, a wider one fewer.
TEST(WrappedLabel, AsksForTheHeightItsTextWrapsToAtItsWidth)
{
    Form form;
    EXPECT_FALSE(form.label->hasHeightForWidth());
    EXPECT_FALSE(form.window->hasHeightForWidth());
    EXPECT_EQ(form.label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(form.label->wordWrap());
    form.window->resize(600, form.window->sizeHint().height());
    ASSERT_TRUE(HV::Testing::showActivated(form.window.get()));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return form.labelIsWhole(); }));
    const int wide = form.label->height();
    for (const int width : {260, 600}) {
        SCOPED_TRACE(width);
        form.window->resize(width, form.window->height());
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return form.label->width() < width && form.labelIsWhole(); }));
        EXPECT_EQ(form.label->sizeHint().height(), form.label->height());
        EXPECT_GE(form.window->height(), form.window->sizeHint().height());
    }
    EXPECT_EQ(form.label->height(), wide);
    form.window->resize(260, form.window->height());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return form.labelIsWhole() && form.label->height() > wide; }));
    HV::Testing::saveScreenshot(form.window.get(), QStringLiteral("WrappedLabel-narrow"));
}

// A choice that swaps the label with another row of the form shows each
// whole when it comes back.
TEST(WrappedLabel, ShowsWholeWhenAChoiceBringsItBack)
{
    Form form;
    form.window->resize(320, form.window->sizeHint().height());
    ASSERT_TRUE(HV::Testing::showActivated(form.window.get()));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return form.labelIsWhole(); }));
    for (const bool on : {false, true, false, true}) {
        SCOPED_TRACE(on);
        form.toggle->click();
        ASSERT_EQ(form.toggle->isChecked(), on);
        if (on)
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return form.labelIsWhole() && form.label->height() > 0; }));
        else
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return form.other->isVisible() && form.other->height() > 0; }));
    }
    HV::Testing::saveScreenshot(form.window.get(), QStringLiteral("WrappedLabel-form"));
}
