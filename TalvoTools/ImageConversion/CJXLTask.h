#pragma once

#include "TalvoKit/Arguments/ArgumentBuilder.h"

#include "Spawnery/Spawnery.h"

#include <QObject>
#include <QStringList>

// The JPEG XL encoder "cjxl" of the system (on PATH), collecting both its
// outputs (it says its failures on standard error). A program that is not
// installed fails to launch.
class CJXLTask final : public Spawnery
{
    Q_OBJECT
    Q_CLASSINFO("Module", "TalvoTools")

public:
    explicit CJXLTask(QStringList arguments, QObject* parent = nullptr);

    // The task type "CJXLTask" for the converter's task path.
    static ArgumentsInitiable argumentsInitiable();
};
