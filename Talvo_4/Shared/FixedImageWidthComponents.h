#pragma once

#include "TalvoUIKit/Editors/FixedImageWidthComponents.h"

// The application's rows with a symbol in a column of a fixed width: the
// settings panes, the file tools and the language menu label their rows
// with these. They draw as the editor kit's rows do (a symbol centred in a
// 20-point box, never scaled down, then the title as given) and are types
// of their own, so the two families can be told apart.
class FixedImageLabel final : public TalvoUIKit::FixedImageLabel
{
    Q_OBJECT

public:
    static constexpr int imageWidth = TalvoUIKit::fixedImageWidth;

    FixedImageLabel(const QString& title, const QString& systemImage, QWidget* parent = nullptr);
};

// A toggle whose label is a symbol and a title; it keeps no copy of the
// flag: a click writes through the binding, refresh() reads it again.
class FixedImageSizeToggle final : public TalvoUIKit::FixedImageSizeToggle
{
    Q_OBJECT

public:
    FixedImageSizeToggle(const QString& title, const QString& systemImage, HV::Binding<bool> isOn,
                         QWidget* parent = nullptr);
};
