#pragma once

#include <QWidget>

class ConversionGroup;
class GroupCustomizationsSections;
class Preset;

// A group's customizations as one form: the host's own content first (the
// group panel's destination, or none), then the customization sections.
class GroupCustomizationsView final : public QWidget
{
    Q_OBJECT

public:
    // Takes both widgets; `additionalContent` may be null.
    GroupCustomizationsView(QWidget* additionalContent, GroupCustomizationsSections* sections,
                            QWidget* parent = nullptr);

    QWidget* additionalContent() const { return m_additionalContent; }
    GroupCustomizationsSections* sections() const { return m_sections; }

    // Makes the group panel's customization popup show the sections under
    // its destination (called once at start-up).
    static void install();

private:
    QWidget* m_additionalContent;
    GroupCustomizationsSections* m_sections;
};
