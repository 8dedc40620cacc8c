#include "platform/dialogs.h"

#include "platform/headless.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {
std::string lastShown;
}

void showMessageBox(const char* text, const char* caption, QWidget* owner)
{
    lastShown = std::string(caption) + ": " + text;
    // Without a QApplication there is nothing to show a box on (a failure before the main
    // window exists), and headless runs must never wait for a click.
    if (headlessMode() || !QApplication::instance()) {
        std::fprintf(stderr, "%s\n", lastShown.c_str());
        std::fflush(stderr);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromLocal8Bit(caption),
                    QString::fromLocal8Bit(text), QMessageBox::Ok, owner);
    // The game's boxes are system-modal: they must stay above the game window.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

const std::string& lastMessageBox()
{
    return lastShown;
}

void resetMessageBoxes()
{
    lastShown.clear();
}
