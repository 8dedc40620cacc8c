// The main window's "Volume and Mouse" dialog and its "How to Play" page: both stay beside
// the main window without holding it up, and what the sliders set is kept with the other
// settings when the window closes.
#include "game/shell/optionsdialog.h"

#include "game/base/matchdata.h"
#include "game/base/strings.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QVBoxLayout>

namespace {

QPointer<QDialog> optionsDialog;
QPointer<QDialog> helpWindow;

QSlider* percentSlider(const char* name, int32_t minimum, int32_t maximum, int32_t* setting)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(minimum, maximum);
    slider->setValue(*setting);
    QObject::connect(slider, &QSlider::valueChanged, [setting](int value) { *setting = value; });
    return slider;
}

void raise(QDialog* dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// A new dialog for slot, or null when the one it holds was brought to the front instead.
QDialog* newDialog(QPointer<QDialog>* slot, QWidget* owner, const QString& title)
{
    if (*slot) {
        raise(*slot);
        return nullptr;
    }
    auto* dialog = new QDialog(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    *slot = dialog;
    return dialog;
}

// Its content above, a Close button below; then it shows.
void finishDialog(QDialog* dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    raise(dialog);
}

}

QDialog* openOptionsDialog(QWidget* owner)
{
    QDialog* dialog = newDialog(&optionsDialog, owner, QStringLiteral("Volume and Mouse"));
    if (dialog == nullptr)
        return optionsDialog;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Music volume:"),
                 percentSlider("musicVolume", 0, fullVolumePercent, &matchSettings.musicVolume));
    form->addRow(QStringLiteral("&Effects volume:"),
                 percentSlider("effectsVolume", 0, fullVolumePercent, &matchSettings.effectsVolume));
    form->addRow(QStringLiteral("&Dial sensitivity:"),
                 percentSlider("dialSensitivity", minimumDialSensitivity,
                               maximumDialSensitivity, &matchSettings.dialSensitivity));
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral(
        "The volumes take effect from the next match; the dials turn\n"
        "that much further for a pixel of mouse movement.")));
    finishDialog(dialog, layout);
    return dialog;
}

QDialog* openHelpWindow(QWidget* owner)
{
    QDialog* dialog = newDialog(&helpWindow, owner, QStringLiteral("How to Play"));
    if (dialog == nullptr)
        return helpWindow;
    QStringList lines;
    for (const char* line : helpPage())
        lines << QString::fromLatin1(line);
    auto* page = new QLabel(lines.join(QLatin1Char('\n')));
    page->setObjectName(QStringLiteral("helpPage"));
    QFont font = page->font();
    font.setFamily(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    page->setFont(font);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(page);
    finishDialog(dialog, layout);
    return dialog;
}
