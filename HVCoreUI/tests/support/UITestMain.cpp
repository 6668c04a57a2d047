/*
 * Pins the environment and the look that view tests depend on, in two stages.
 * prepareDisplayEnvironment() must run before the QApplication is constructed, because Qt reads
 * these variables as it starts; prepareApplication() needs the finished application.
 */
#include "HVCoreUI/tests/support/UITestMain.h"
#include "HVCoreUI/tests/support/ScaledRerun.h"

#include "HVCoreUI/Environment/Animation.h"

#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>

namespace HV::Testing {

void prepareDisplayEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    // A test run again at another scale (rerunAtScale()) keeps that scale.
    const QByteArray scale = qgetenv(rerunScaleVariable);
    qputenv("QT_SCALE_FACTOR", scale.isEmpty() ? QByteArray("1") : scale);
    // Per-screen factors inherited from the desktop session would otherwise change the scale set
    // above.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    qunsetenv("QT_STYLE_OVERRIDE");
}

void prepareApplication(QApplication& application)
{
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    // The application takes ownership of the style, which therefore stays valid for the palette
    // call that follows.
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    // The offscreen platform knows no icon folders of the system.
    QStringList iconFolders = QIcon::themeSearchPaths();
    // Appended after the existing paths, and only where missing, so that no folder is listed
    // twice.
    for (const QString& folder : {QStringLiteral("/usr/local/share/icons"), QStringLiteral("/usr/share/icons")}) {
        if (!iconFolders.contains(folder))
            iconFolders.append(folder);
    }
    QIcon::setThemeSearchPaths(iconFolders);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    HV::Animation::setEnabled(false);
    for (const Qt::UIEffect effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo, Qt::UI_AnimateTooltip,
                                      Qt::UI_FadeTooltip, Qt::UI_AnimateToolBox})
        QApplication::setEffectEnabled(effect, false);
    // Otherwise closing a test's last window could quit the application and cut short an event
    // loop that a later wait depends on.
    application.setQuitOnLastWindowClosed(false);
}

} // namespace HV::Testing
