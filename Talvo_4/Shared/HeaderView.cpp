/*
 * Lays out a one-line header of symbol, bold label and, when there is a file, a dash and the
 * file's name. The row is built once in the constructor; afterwards only the name changes, through
 * refreshFileName() whenever the file reports a new custom name.
 */
#include "Talvo_4/Shared/HeaderView.h"

#include "TalvoKit/Media/MediaFile.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int symbolSize = 16;

} // namespace

HeaderView::HeaderView(const Configuration& configuration, QWidget* parent)
    : QWidget(parent), m_file(configuration.file)
{
    setFixedHeight(configuration.height);
    auto* layout = new QHBoxLayout(this);
    // The padding lies inside the fixed height: with a height of 30 and a padding of 6, the row is
    // centred in the upper 24.
    layout->setContentsMargins(16, 0, 16, configuration.padding);
    layout->setSpacing(6);
    m_additionalContent = configuration.additionalContent;
    // With the stretch added after the row, this one centres it; with additional content it is
    // left out, so the row sits left and the content right.
    if (!m_additionalContent)
        layout->addStretch(1);

    QFont bold = font();
    bold.setBold(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(HV::symbolImage(configuration.systemImage, palette().color(QPalette::WindowText),
                                                       symbolSize, devicePixelRatioF())));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    m_label = new QLabel(configuration.label, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(bold);
    layout->addWidget(m_label, 0, Qt::AlignVCenter);

    if (configuration.file) {
        auto* dash = new QLabel(Localized(QStringLiteral("\u2013"), HVBundle::main()), this);
        layout->addWidget(dash, 0, Qt::AlignVCenter);
        m_fileName = new QLabel(this);
        // Plain text keeps a name such as "<b>.mov" from being read as markup.
        m_fileName->setTextFormat(Qt::PlainText);
        layout->addWidget(m_fileName, 0, Qt::AlignVCenter);
        connect(configuration.file, &MediaFile::customNameChanged, this, &HeaderView::refreshFileName);
        refreshFileName();
    }
    layout->addStretch(1);
    if (m_additionalContent)
        layout->addWidget(m_additionalContent, 0, Qt::AlignVCenter);
}

HeaderView::~HeaderView() = default;

QString HeaderView::labelText() const
{
    return m_label->text();
}

// Empty when the header was made without a file.
QString HeaderView::fileText() const
{
    return m_fileName ? m_fileName->text() : QString();
}

void HeaderView::refreshFileName()
{
    if (!m_fileName || !m_file)
        return;
    // The custom name wins; without one, the last part of the URL's path is shown, "clip.mov" for
    // "/films/clip.mov".
    m_fileName->setText(m_file->customName().value_or(m_file->url().fileName()));
}
