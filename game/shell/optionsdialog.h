// Windows the main window's menu opens beside it: the volumes and the dials' sensitivity, and
// the help page. Each opens once; asking again brings it to the front.
#pragma once

class QDialog;
class QWidget;

QDialog* openOptionsDialog(QWidget* owner);
QDialog* openHelpWindow(QWidget* owner);
