#pragma once

#include "TalvoUIKit/Editors/WarningView.h"

// The warnings under the advanced quality levels of the editors.

// Under "Custom": a misconfigured custom quality can make conversions fail.
class CustomQualityWarningView final : public WarningView
{
    Q_OBJECT

public:
    explicit CustomQualityWarningView(QWidget* parent = nullptr);
};

// Under "Copy": the track is copied unchanged and must suit the container.
class CopyQualityWarningView final : public WarningView
{
    Q_OBJECT

public:
    explicit CopyQualityWarningView(QWidget* parent = nullptr);
};
