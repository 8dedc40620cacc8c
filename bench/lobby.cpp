// What a crowded lobby server costs the lobby window: connecting to a server with 1000 users
// present (its "/PN" and 1000 "/PL" lines shown), and one "/JO" or "/KI" among 1000 users.
// Goals: under 200 ms and under 1 ms. The window runs under Qt's offscreen platform, drawing
// as it would on a screen, and the server is a plain loopback socket; a join or leave is timed
// from its arrival to the window drawn again.
#include <benchmark/benchmark.h>

#include "lobby/form.h"
#include "lobby/markuplist.h"
#include "tests/common/loopbacklistener.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr int usersPresent = 1000;

// Clicks the listener's link in the window and takes the connection it makes.
bool connectLobby(TForm1& form, LoopbackListener& server)
{
    server.closePeer();
    form.ServerWindowAnchorClick("127.0.0.1:" + QString::number(server.port()));
    if (!server.accept())
        return false;
    // The connect finishes on the window's thread.
    while (form.PageControl1->currentIndex() != 1)
        QApplication::processEvents();
    return true;
}

std::string message(const std::string& text)
{
    return text + '\0';
}

std::string crowd()
{
    std::string messages = message("/PN1");
    for (int user = 1; user <= usersPresent; ++user)
        messages += message("/PL" + std::to_string(user) + " Player " + std::to_string(user));
    return messages;
}

// Polls as the window's timer does, and lets the window draw, until the list shows count users.
void pollUntilUsers(TForm1& form, int count)
{
    while (form.UserWindow->count() != count) {
        form.Timer1Timer();
        QApplication::processEvents();
    }
}

struct Lobby {
    TForm1 form;
    LoopbackListener server;
    Lobby()
    {
        form.Timer1->stop();
        form.PlayerName->setText("Bench");
        form.show();
    }
};

void BM_ConnectToAServerWith1000Users(benchmark::State& state)
{
    Lobby lobby;
    const std::string users = crowd();
    for (auto _ : state) {
        if (!connectLobby(lobby.form, lobby.server)) {
            state.SkipWithError("the lobby did not connect");
            return;
        }
        lobby.server.write(users);
        pollUntilUsers(lobby.form, usersPresent);
    }
}
BENCHMARK(BM_ConnectToAServerWith1000Users)->Unit(benchmark::kMillisecond);

// Sends messages and gives them time to arrive, so that what is timed is the window's work.
void deliver(LoopbackListener& server, const std::string& messages)
{
    server.write(messages);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The last of 1000 users comes or goes; the other half of each round is not timed.
void joinOrLeave(benchmark::State& state, bool timeJoin)
{
    Lobby lobby;
    if (!connectLobby(lobby.form, lobby.server)) {
        state.SkipWithError("the lobby did not connect");
        return;
    }
    lobby.server.write(crowd() + message("/KI" + std::to_string(usersPresent)));
    pollUntilUsers(lobby.form, usersPresent - 1);
    const std::string join = message("/JO5000 Newcomer");
    const std::string leave = message("/KI5000");
    for (auto _ : state) {
        state.PauseTiming();
        deliver(lobby.server, join);
        if (timeJoin)
            state.ResumeTiming();
        pollUntilUsers(lobby.form, usersPresent);
        if (timeJoin)
            state.PauseTiming();
        deliver(lobby.server, leave);
        if (!timeJoin)
            state.ResumeTiming();
        pollUntilUsers(lobby.form, usersPresent - 1);
        if (!timeJoin)
            state.PauseTiming();
        state.ResumeTiming();
    }
}

void BM_OneJoinAmong1000Users(benchmark::State& state)
{
    joinOrLeave(state, true);
}
BENCHMARK(BM_OneJoinAmong1000Users)->Unit(benchmark::kMicrosecond);

void BM_OneLeaveAmong1000Users(benchmark::State& state)
{
    joinOrLeave(state, false);
}
BENCHMARK(BM_OneLeaveAmong1000Users)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The window draws as on a screen, and its settings file goes to a folder of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    char settingsFolder[] = "/tmp/sb-bench-lobby-XXXXXX";
    if (!mkdtemp(settingsFolder))
        return 1;
    setenv("SKYBURNS_CONFIG", settingsFolder, 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(settingsFolder);
    return 0;
}
