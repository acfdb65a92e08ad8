/*
 * Previews and applies a mosaic whose cell size comes from one spin box. Each change of the box
 * and each show calls previewNow, and preview and apply read the size at the moment they run. The
 * size passes between dialogs through a function static, read in the constructor and written when
 * the dialog hides.
 */
#include "ui/dialogs/filters/dialog_mosaic.h"

#include "commands/color_filter_commands.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

namespace vemo {

namespace {

QString mosaicText(int i) { return filterTexts(kFilterTextsMosaic + i); }

} // namespace

TDialogPlace& DialogMosaic::place()
{
    static TDialogPlace p;
    return p;
}

int& DialogMosaic::lastSize()
{
    static int size = 16;
    return size;
}

DialogMosaic::DialogMosaic(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), TFilterFrameTiming{}, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_size = new QSpinBox(this);
    // The range goes first: a QSpinBox starts with 0 to 99 and would cut a kept size of 200 to 99.
    m_size->setRange(2, 256);
    m_size->setValue(lastSize());
    row->addWidget(new QLabel(mosaicText(1), this), 1);
    row->addWidget(m_size, 3);
    box->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    // Connected after setValue, so the kept size starts no preview before the dialog is shown.
    connect(m_size, qOverload<int>(&QSpinBox::valueChanged), this, &DialogMosaic::onSpinChange);
    setWindowTitle(mosaicText(0));
    finishConstruction();
}

int DialogMosaic::cellSize() const { return m_size->value(); }

void DialogMosaic::onSpinChange(int) { previewNow(); }

void DialogMosaic::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    previewNow();
}

// Hiding follows OK and Cancel alike, so a cancelled size is kept as well.
void DialogMosaic::hideEvent(QHideEvent* event)
{
    lastSize() = cellSize();
    FilterDialogFrame::hideEvent(event);
}

void DialogMosaic::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) { previewMosaicFilter(core, cellSize()); });
}

void DialogMosaic::runApply()
{
    runHostApply(m_host, QStringLiteral("Mosai: "), TApplyRepaint::None,
                 [this](TFilterCore& core, TProgressFunc progress) {
                     (void)applyMosaicFilter(core, cellSize(), progress);
                 });
}

} // namespace vemo
