// The lobby's one window: finding a server, chat and users, creating a game, and the About
// page. Its controls carry the names they have always had, so the handlers read as
// "control, event".
#pragma once

#include <QWidget>
#include <thread>

struct GameOptions;
struct UserChange;
class MarkupList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressDialog;
class QPushButton;
class QTabWidget;
class QTimer;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* Button1 = nullptr;
    MarkupList* ServerWindow = nullptr;
    QLineEdit* PlayerName = nullptr;
    QComboBox* WeaponFile = nullptr;
    QCheckBox* Sound = nullptr;
    QCheckBox* Music = nullptr;
    QCheckBox* FullScreen = nullptr;
    MarkupList* ChatWindow = nullptr;
    MarkupList* UserWindow = nullptr;
    QLineEdit* UserInput = nullptr;
    QComboBox* NumOfRounds = nullptr;
    QComboBox* NumHealth = nullptr;
    QComboBox* MaxPlayers = nullptr;
    QComboBox* StartingMoney = nullptr;
    QComboBox* InterestRate = nullptr;
    QComboBox* TimePerTurn = nullptr;
    QCheckBox* CustomWeaps = nullptr;
    QPushButton* CreateButton = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QTimer* Timer1 = nullptr;
    QNetworkAccessManager* Web = nullptr;

    void FormCreate();
    // Saves sb.cfg; the destructor calls it, and main before the window goes.
    void FormDestroy();
    void Button1Click();
    void WebSuccess(const QByteArray& body);
    void WebFailure();
    void ServerWindowAnchorClick(const QString& target);
    void ChatWindowAnchorClick(const QString& target);
    void UserInputKeyUp(int key);
    void CreateButtonClick();
    void WeaponFileChange();
    void Timer1Timer();

    // Every message box of the lobby: window-modal, and the window goes on while it shows.
    void showMessage(const QString& text, const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildServerPage();
    void buildChatPage();
    void buildCreatePage();
    void buildAboutPage();
    // The connect runs beside the window, which keeps drawing and offers Cancel meanwhile.
    void finishConnecting(int result);
    void handleMessage(const QByteArray& message);
    void addChatLine(const QString& markup);
    void resetChatUsers();
    void showUserChange(const UserChange& change);
    GameOptions gameOptions() const;

    QNetworkReply* pendingReply = nullptr;
    std::thread connectThread;
    QProgressDialog* connectingBox = nullptr;
    bool connectCancelled = false;
    bool saved = false;
};
