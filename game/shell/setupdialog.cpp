#include "game/shell/setupdialog.h"

#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/base/debugoutput.h"
#include "game/base/fatal.h"
#include "game/shell/mainwindow.h"
#include "game/shell/settingsfiles.h"
#include "game/shell/statemachine.h"
#include "game/base/strings.h"
#include "game/weapons/weapontable.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

int32_t lastType = 0;
void (*localMatchRunner)() = runGame;
std::string seatWeaponFile;

namespace {

const char messageCaption[] = "Skyburns";
const char standardWeaponFile[] = "default.wep";
// Only the first 47 words of the names file are ever used.
const int computerNameChoices = 47;

QString text(int id)
{
    return QString::fromLatin1(loadText(id));
}

// One whitespace-separated word, cut to what a player name can hold so a damaged file can
// never make a name longer than its field.
bool readWord(FILE* file, std::string* word)
{
    word->clear();
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c))
        c = std::fgetc(file);
    if (c == EOF)
        return false;
    while (c != EOF && !std::isspace(c)) {
        if (word->size() < size_t(playerNameLength))
            word->push_back(static_cast<char>(c));
        c = std::fgetc(file);
    }
    return true;
}

class SetupDialog : public QDialog {
public:
    explicit SetupDialog(QWidget* owner);

    // Escape and the close box cancel, as "&CANCEL" does.
    void reject() override { cancel(); }

private:
    void chooseType(int type);
    void showDefaultName();
    void nextPlayer();
    void startGame();
    void cancel();
    void loadWeapons();
    std::string enteredName() const;

    QButtonGroup* typeButtons;
    QLineEdit* nameField;
    QLineEdit* weaponFileField;
};

SetupDialog::SetupDialog(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TestDialog"));
    setModal(true);

    auto* typeBox = new QGroupBox(QStringLiteral("Player Type"));
    auto* typeLayout = new QVBoxLayout(typeBox);
    typeButtons = new QButtonGroup(this);
    const char* typeTexts[] = {"&Human Player", "&Dumb CPU", "Average CPU", "S&mart CPU",
                               "&Killer CPU"};
    for (int type = 0; type < int(std::size(typeTexts)); ++type) {
        auto* button = new QRadioButton(QString::fromLatin1(typeTexts[type]));
        typeButtons->addButton(button, type);
        typeLayout->addWidget(button);
    }
    connect(typeButtons, &QButtonGroup::idClicked, this, [this](int type) { chooseType(type); });

    auto* nextButton = new QPushButton(QStringLiteral("&Next Player"));
    auto* startButton = new QPushButton(QStringLiteral("&Start Game"));
    auto* cancelButton = new QPushButton(QStringLiteral("&CANCEL"));
    auto* buttonLayout = new QVBoxLayout;
    for (QPushButton* button : {nextButton, startButton, cancelButton}) {
        // Return in the name field must not start a match or drop the set-up by accident.
        button->setAutoDefault(false);
        buttonLayout->addWidget(button);
    }
    buttonLayout->addStretch();
    connect(nextButton, &QPushButton::clicked, this, [this] { nextPlayer(); });
    connect(startButton, &QPushButton::clicked, this, [this] { startGame(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    nameField = new QLineEdit;
    auto* nameLabel = new QLabel(QStringLiteral("N&ame:"));
    nameLabel->setBuddy(nameField);
    auto* nameLayout = new QHBoxLayout;
    nameLayout->addWidget(nameLabel);
    nameLayout->addWidget(nameField, 1);

    auto* weaponBox = new QGroupBox(QStringLiteral("&Weapons"));
    weaponFileField = new QLineEdit;
    weaponFileField->setReadOnly(true);
    auto* loadButton = new QPushButton(QStringLiteral("&Load Weapons...."));
    loadButton->setAutoDefault(false);
    connect(loadButton, &QPushButton::clicked, this, [this] { loadWeapons(); });
    auto* weaponLayout = new QHBoxLayout(weaponBox);
    weaponLayout->addWidget(weaponFileField, 1);
    weaponLayout->addWidget(loadButton);

    auto* layout = new QGridLayout(this);
    layout->addWidget(typeBox, 0, 0);
    layout->addLayout(buttonLayout, 0, 1);
    layout->addLayout(nameLayout, 1, 0, 1, 2);
    layout->addWidget(weaponBox, 2, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (lastType < playerHuman || lastType > playerKiller)
        lastType = playerHuman;
    prepareSeat(currentPlayer);
    setWindowTitle(text(textPlayer) + QString::number(currentPlayer + 1));
    typeButtons->button(lastType)->setChecked(true);
    weaponFileField->setText(seatWeaponFile.empty()
                                 ? QString::fromLatin1(standardWeaponFile)
                                 : QFileInfo(QFile::decodeName(seatWeaponFile.c_str())).fileName());
    showDefaultName();
}

void SetupDialog::chooseType(int type)
{
    lastType = type;
    typeButtons->button(type)->setChecked(true);
    showDefaultName();
}

// A computer seat draws a fresh name every time, so clicking its type again rerolls it.
void SetupDialog::showDefaultName()
{
    nameField->setText(QString::fromLatin1(defaultSeatName(lastType, currentPlayer)));
}

// Player names are bytes the game's own fonts draw, one per character.
std::string SetupDialog::enteredName() const
{
    return nameField->text().toLatin1().toStdString();
}

void SetupDialog::nextPlayer()
{
    // The tenth seat can only be the last one.
    if (playerCount >= maxPlayers - 1) {
        showMessageBox(loadText(textMaximumTenPlayers), messageCaption, this);
        return;
    }
    done(setupNextSeat);
    storeSeat(lastType, enteredName());
    ++currentPlayer;
}

void SetupDialog::startGame()
{
    if (playerCount == 0) {
        showMessageBox(loadText(textAtLeastTwoPlayers), messageCaption, this);
        return;
    }
    done(setupStarted);
    storeSeat(lastType, enteredName());
    playLocalMatch();
}

void SetupDialog::cancel()
{
    done(setupCancelled);
    currentPlayer = 0;
    playerCount = 0;
}

void SetupDialog::loadWeapons()
{
    const QString title = text(textOpenWeaponFile);
    const QString filter = text(textWeaponFiles) + QStringLiteral(" (*.wep)");
    // Weapon files live where the lobby keeps them, the folder the game was started in.
    const QString path = QFileDialog::getOpenFileName(this, title, QDir::currentPath(), filter,
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    std::string error;
    if (!loadWeaponFileFromDisk(currentPlayer, QFile::encodeName(path).toStdString(), &error)) {
        showMessageBox(error.c_str(), messageCaption, this);
        return;
    }
    weaponFileField->setText(QFileInfo(path).fileName());
}

} // namespace

void runSetupDialogs()
{
    if (currentPlayer < 0 || currentPlayer >= maxPlayers) {
        currentPlayer = 0;
        playerCount = 0;
    }
    do {
        // Held by a guarded pointer: the match run from inside the dialog ends by closing
        // the main window, the dialog's owner.
        QPointer<QDialog> dialog = createSetupDialog();
        dialog->exec();
        delete dialog;
    } while (currentPlayer > 0);
}

QDialog* createSetupDialog()
{
    return new SetupDialog(mainWindowWidget());
}

void prepareSeat(int seat)
{
    if (seat < 0 || seat >= maxPlayers)
        return;
    if (seatWeaponFile.empty()) {
        loadWeaponFile(seat);
        return;
    }
    // Start-up has read this file once already; it can only fail if it went away since.
    std::string error;
    if (!loadWeaponFileFromDisk(seat, seatWeaponFile, &error))
        fatalError(error.c_str(), "Could Not Open", fatalStatus);
}

void storeSeat(int type, const std::string& name)
{
    if (currentPlayer < 0 || currentPlayer >= maxPlayers || playerCount >= maxPlayers)
        return;
    PlayerRecord& seat = players[currentPlayer];
    seat.type = type;
    seat.totalScore = 0;
    seat.money = startingMoney;
    seat.inGame = 1;
    std::snprintf(seat.name, playerNameLength + 1, "%s", name.c_str());
    ++playerCount;
}

std::string computerPlayerName()
{
    const std::string path = dataFilePath("Names.CFG");
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        fatalFileError("Could Not Open Names.Cfg", messageCaption, unopenedFileFault(path));
    const int choice = gameRandom(computerNameChoices);
    std::vector<std::string> words;
    for (std::string word; static_cast<int>(words.size()) < computerNameChoices && readWord(file, &word);)
        words.push_back(word);
    std::fclose(file);
    if (words.empty())
        return "";
    // The generator gives small seeds the same draw several times running, so a drawn name a
    // seat of this match already has gives way to the next free one: players must tell the
    // seats apart. With too few words for every seat, the drawn one stands.
    const size_t drawn = std::min(static_cast<size_t>(choice), words.size() - 1);
    for (size_t step = 0; step < words.size(); ++step) {
        const std::string& name = words[(drawn + step) % words.size()];
        bool taken = false;
        for (int seat = 0; seat < playerCount && seat < maxPlayers; ++seat)
            taken = taken || name == players[seat].name;
        if (!taken)
            return name;
    }
    return words[drawn];
}

std::string defaultSeatName(int type, int seat)
{
    if (type == playerHuman)
        return loadText(textPlayerUpperCase) + std::to_string(seat + 1);
    return computerPlayerName();
}

void playLocalMatch()
{
    writeSettingsFiles();
    currentPlayer = -1;
    hideMainWindowForMatch();
    debugOutput("Normal playAGame\n");
    localMatchRunner();
    showMainWindowAfterMatch();
    currentPlayer = 0;
    playerCount = 0;
}

void resetSetupDialog()
{
    lastType = 0;
    localMatchRunner = runGame;
    seatWeaponFile.clear();
}
