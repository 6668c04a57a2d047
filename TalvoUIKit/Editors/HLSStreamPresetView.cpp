/*
 * Edits the list of renditions in an HLS stream preset, with one section of controls for each
 * rendition. The add and delete buttons do not touch the sections: they change a copy of the list
 * and give it back to the preset, whose renditionsChanged signal leads to rebuild(). There the
 * sections are matched to the new list by the address of the rendition object. Name, size and
 * bitrate edits go straight into the rendition and leave the list alone.
 */
#include "TalvoUIKit/Editors/HLSStreamPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

HLSRenditionSection::HLSRenditionSection(HLSStreamPreset& preset, std::shared_ptr<HLSStreamRendition> rendition,
                                         QWidget* parent)
    : QWidget(parent), m_rendition(std::move(rendition))
{
    // Taken from the member, as the parameter has been moved from. The section's shared pointer
    // keeps the rendition alive, so the bindings and the delete callback can use the plain
    // pointer.
    HLSStreamRendition* shown = m_rendition.get();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(localized("Name"));
    m_name->setAccessibleName(localized("Name"));
    m_name->setFrame(false);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    // The name field also listens to the rendition, so a name set elsewhere appears here.
    HV::bind(m_name, HV::Binding<QString>::property(shown, &HLSStreamRendition::fileName,
                                                    [](HLSStreamRendition* target, const QString& name) { target->setFileName(name); }))
        ->refreshOn(shown, &HLSStreamRendition::changed);
    header->addWidget(m_name, 1);
    const QPointer<HLSStreamPreset> guarded(&preset);
    m_delete = new DeleteButton(DeleteButton::Appearance{true, false, true}, [guarded, shown] {
        if (!guarded)
            return;
        // The rendition is looked up at the time of the click, since its position may have changed
        // since the section was made. Comparing addresses removes this very rendition, even if
        // another has equal values.
        HLSStreamPreset::Renditions renditions = guarded->renditions();
        for (qsizetype index = 0; index < renditions.size(); ++index) {
            if (renditions.at(index).get() == shown) {
                renditions.removeAt(index);
                guarded->setRenditions(renditions);
                // Returns at once because the list has changed under the loop, and the rebuild may
                // already have marked this section for deletion.
                return;
            }
        }
    }, this);
    m_delete->setFlat(true);
    m_delete->setIcon(HV::symbolIcon(QStringLiteral("trash"), QColor(Qt::red)));
    header->addWidget(m_delete);
    column->addLayout(header);

    auto* form = new QFormLayout;
    // Makes one number row. The title serves both as the key of the translated label and as the
    // untranslated object name. The rows share the rendition's one changed signal, so a change to
    // any value refreshes them all.
    const auto slider = [this, shown, form](const char* title, HV::Binding<qint64> value, IntegralSlider::Range range) {
        auto* row = new IntegralSlider(localized(title), std::move(value), 1, range, this);
        row->setObjectName(QString::fromLatin1(title));
        row->refreshOn(shown, &HLSStreamRendition::changed);
        row->addTo(form);
        return row;
    };
    m_width = slider("Width", HV::Binding<qint64>::property(shown, &HLSStreamRendition::width, &HLSStreamRendition::setWidth),
                     {20, 9999});
    m_height = slider("Height", HV::Binding<qint64>::property(shown, &HLSStreamRendition::height, &HLSStreamRendition::setHeight),
                      {20, 9999});
    m_bitrate = slider("Video Bitrate",
                       HV::Binding<qint64>::property(shown, &HLSStreamRendition::bitrate, &HLSStreamRendition::setBitrate),
                       {200, 99999});
    m_audioBitrate = slider("Audio Bitrate",
                            HV::Binding<qint64>::property(shown, &HLSStreamRendition::audioBitrate,
                                                          &HLSStreamRendition::setAudioBitrate),
                            {32, 512});
    column->addLayout(form);
}

HLSStreamPresetView::HLSStreamPresetView(HLSStreamPreset& preset, QWidget* parent) : QWidget(parent), m_preset(&preset)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(localized("Renditions"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title);
    header->addStretch(1);
    m_add = new QToolButton(this);
    m_add->setText(QStringLiteral("+"));
    m_add->setIcon(HV::symbolIcon(QStringLiteral("plus")));
    m_add->setAccessibleName(localized("Add Rendition"));
    m_add->setToolTip(localized("Add Rendition"));
    connect(m_add, &QToolButton::clicked, this, [this] {
        if (!m_preset)
            return;
        // The new rendition goes into a copy, and setRenditions() hands over the whole list.
        HLSStreamPreset::Renditions renditions = m_preset->renditions();
        renditions.prepend(std::make_shared<HLSStreamRendition>());
        m_preset->setRenditions(renditions);
    });
    header->addWidget(m_add);
    column->addLayout(header);
    m_list = new QVBoxLayout;
    column->addLayout(m_list);
    connect(&preset, &HLSStreamPreset::renditionsChanged, this, &HLSStreamPresetView::rebuild);
    // The signal covers later changes; this call makes the sections for the renditions already
    // there.
    rebuild();
}

// Matches sections to the preset's current list. For example, with sections for A and B and a new
// list of C and B, C gets a new section, B keeps its own along with the state of its controls, and
// A's is removed.
void HLSStreamPresetView::rebuild()
{
    if (!m_preset)
        return;
    // Sections are told apart by their rendition object: a kept rendition
    // keeps its section.
    QList<HLSRenditionSection*> kept;
    const HLSStreamPreset::Renditions& renditions = m_preset->renditions();
    for (const std::shared_ptr<HLSStreamRendition>& rendition : renditions) {
        HLSRenditionSection* section = nullptr;
        for (HLSRenditionSection* existing : std::as_const(m_sections)) {
            if (existing->rendition() == rendition.get())
                section = existing;
        }
        if (section == nullptr)
            section = new HLSRenditionSection(*m_preset, rendition, this);
        kept.append(section);
    }
    for (HLSRenditionSection* section : std::as_const(m_sections)) {
        if (!kept.contains(section)) {
            // Deletion waits for the event loop because the rebuild can start from the delete
            // button inside this very section. Hiding it first takes it off the screen and out of
            // the layout's space at once.
            section->hide();
            section->deleteLater();
        }
    }
    // Replacing the list here drops the pointers to the removed sections before those are
    // destroyed.
    m_sections = kept;
    // Taking the sections out and adding them again gives the layout the preset's order.
    // removeWidget() does not delete a section, and it does nothing for a new one that is not in
    // the layout yet.
    for (HLSRenditionSection* section : std::as_const(m_sections))
        m_list->removeWidget(section);
    for (HLSRenditionSection* section : std::as_const(m_sections)) {
        m_list->addWidget(section);
        // A child created after its parent is already on screen stays hidden until it is shown.
        section->show();
    }
}
