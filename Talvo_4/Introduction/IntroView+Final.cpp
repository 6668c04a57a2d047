/*
 * Lays out a farewell page and, as the last act of the constructor, starts a one-shot timer that
 * ends the introduction. Making the page is enough to start it, whether or not it is shown. The
 * timer's function works on its own copy of the presentation state's binding and does not touch
 * the page.
 */
#include "Talvo_4/Introduction/IntroView+Final.h"

#include "Talvo_4/Introduction/IntroView+Header.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/PresentationState.h"

#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

IntroFinalView::IntroFinalView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IntroFinalView"));
    auto* column = new QVBoxLayout(this);
    column->addSpacing(128);
    column->addWidget(IntroPageHeader::applicationIcon(128, this), 0, Qt::AlignHCenter);
    column->addSpacing(32);
    auto* enjoy = new QLabel(Localized(QStringLiteral("Enjoy using Talvo!"), HVBundle::main()), this);
    QFont title = enjoy->font();
    title.setBold(true);
    // Scaled from the label's own font, so 10 points become 16.
    title.setPointSizeF(title.pointSizeF() * 1.6);
    enjoy->setFont(title);
    column->addWidget(enjoy, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Not tied to the page: the end comes even when the page went first.
    const HV::Binding<PresentationState> state = HV::Environment::value(this, mainWindowPresentationStateKey);
    QTimer::singleShot(endDelayMilliseconds, QCoreApplication::instance(), [state] {
        state.set(ConversionQueue::shared().groups().isEmpty() ? PresentationState::noContent()
                                                               : PresentationState::content());
        // Written when the timer fires and not before, so quitting within the delay leaves the
        // flag untouched by this page.
        TalvoSettings::application().setDidShowIntro(true);
    });
}
