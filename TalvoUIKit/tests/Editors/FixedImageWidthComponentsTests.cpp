/*
 * Builds a small form from two toggles and two labels and checks it with real layout and mouse
 * events. The window owns the widgets, while the toggles read and write two local flags through
 * bindings. Positions mean something only once the layout has settled, so the window is shown and
 * events are processed before anything is measured; the clicks and the screenshot come after that.
 */
#include "TalvoUIKit/Editors/FixedImageWidthComponents.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/LogCapture.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using TalvoUIKit::FixedImageLabel;
using TalvoUIKit::FixedImageSizeToggle;

// Toggles and labels stacked in a form start their titles at one place,
// whatever their symbols, also an unknown one (the placeholder in its
// box); a click on the box or the title writes the flag.
TEST(FixedImageWidthComponents, TitlesLineUpAndTogglesWriteTheirFlag)
{
    // Declared before the window because the bindings work on the addresses of these locals: the
    // toggles, as children of the window, are destroyed first.
    bool resize = false;
    bool limit = true;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new FixedImageSizeToggle(QStringLiteral("Resize"), QStringLiteral("arrow.down.left.and.arrow.up.right"),
                                           HV::Binding<bool>::variable(&resize));
    auto* second = new FixedImageSizeToggle(QStringLiteral("File Size Restriction"), QStringLiteral("document"),
                                            HV::Binding<bool>::variable(&limit));
    auto* unknown = new FixedImageLabel(QStringLiteral("Unknown"), QStringLiteral("no.such.symbol"));
    auto* wide = new FixedImageLabel(QStringLiteral("Wide"), QStringLiteral("distribute.vertical"));
    for (QWidget* row : std::initializer_list<QWidget*>{first, second})
        layout->addWidget(row);
    auto* labels = new QWidget;
    auto* labelColumn = new QVBoxLayout(labels);
    labelColumn->setContentsMargins(0, 0, 0, 0);
    labelColumn->addWidget(unknown);
    labelColumn->addWidget(wide);
    layout->addWidget(labels);
    window.resize(300, window.sizeHint().height());
    window.show();
    QCoreApplication::processEvents();

    const auto titleStart = [&window](const FixedImageLabel* label) {
        // Mapping to the window gives labels with different parents one common origin, so their x
        // values can be compared.
        return label->titleLabel()->mapTo(&window, QPoint()).x();
    };
    EXPECT_EQ(titleStart(first->label()), titleStart(second->label()));
    EXPECT_EQ(titleStart(unknown), titleStart(wide));
    for (const FixedImageLabel* label : {first->label(), second->label(), unknown, wide})
        EXPECT_EQ(label->imageBox()->width(), TalvoUIKit::fixedImageWidth);
    EXPECT_FALSE(unknown->imageBox()->pixmap().isNull());
    EXPECT_TRUE(HV::isKnownSymbol(QStringLiteral("arrow.down.left.and.arrow.up.right")));
    EXPECT_TRUE(HV::isKnownSymbol(QStringLiteral("document")));

    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());
    // The two toggles take different routes and directions: the box turns a false flag on, the
    // title turns a true flag off.
    QTest::mouseClick(first->checkBox(), Qt::LeftButton);
    EXPECT_TRUE(resize);
    QTest::mouseClick(second->label()->titleLabel(), Qt::LeftButton);
    EXPECT_FALSE(limit);
    EXPECT_FALSE(second->isChecked());
    const QImage shot = HV::Testing::saveScreenshot(&window, QStringLiteral("FixedImageWidthComponents"));
    // A pixmap that is not null could still be blank, so the drawn pixels inside the box are
    // checked too.
    EXPECT_TRUE(HV::Testing::hasInk(shot, QRect(unknown->imageBox()->mapTo(&window, QPoint()), unknown->imageBox()->size())));
}
