#include "tools/assets/pictures.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

// Every picture depends only on its own code and seed, so the pictures are shared out over a
// few threads; each result lands in its own slot, and the bytes are the same however the work
// was divided.
void runShared(std::vector<std::function<void()>>& jobs)
{
    std::atomic<size_t> nextJob{0};
    auto work = [&jobs, &nextJob] {
        for (size_t job = nextJob++; job < jobs.size(); job = nextJob++)
            jobs[job]();
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}

}  // namespace

void makePictureAssets(AssetOutput& out)
{
    std::vector<Bytes> planets(surfacePictureCount);
    Bytes splash, window, about, banner, icon;
    std::vector<Bytes> gameIcons, lobbyIcons;
    std::vector<std::function<void()>> jobs;
    // The slow ones first, so no thread is left with a big picture at the end.
    jobs.emplace_back([&splash] { splash = encodeJpeg(makeTitlePicture(), 92); });
    jobs.emplace_back([&window] { window = canvasBitmap(makeWindowPicture()); });
    jobs.emplace_back([&about] { about = canvasBitmap(makeAboutPicture()); });
    jobs.emplace_back([&banner] { banner = canvasBitmap(makeAboutBanner()); });
    jobs.emplace_back([&icon] { icon = canvasBitmap(makeInGameIcon()); });
    jobs.emplace_back([&gameIcons] { gameIcons = makeDesktopIcons(DesktopIconArt::game); });
    jobs.emplace_back([&lobbyIcons] { lobbyIcons = makeDesktopIcons(DesktopIconArt::lobby); });
    for (int n = 1; n <= surfacePictureCount; ++n)
        jobs.emplace_back([&planets, n] { planets[static_cast<size_t>(n) - 1] = encodeJpeg(makePlanetSurface(n), 90); });
    runShared(jobs);

    for (int n = 1; n <= surfacePictureCount; ++n)
        out.addLooseFile("newgfx/t" + std::to_string(n) + ".jpg", std::move(planets[static_cast<size_t>(n) - 1]));
    // The title's palette is cut from the decoded JPEG: the very pixels the game will match.
    int width = 0, height = 0;
    Bytes decoded;
    decodeJpeg(splash, &width, &height, &decoded);
    out.addArchiveEntry("splash.pal", paletteFile(medianCutPalette(decoded)));
    out.addLooseFile("newgfx/splash.jpg", std::move(splash));
    out.addLooseFile("mainwin.bmp", std::move(window));
    out.addLooseFile("about1.bmp", std::move(about));
    out.addLooseFile("about2.bmp", std::move(banner));
    out.addLooseFile("ingame.bmp", std::move(icon));
    // Laid out as the icon theme wants them; the installation moves this folder to share/icons.
    for (size_t n = 0; n < desktopIconSizes.size(); ++n) {
        const std::string folder = "icons/hicolor/" + std::to_string(desktopIconSizes[n]) + "x" +
                                   std::to_string(desktopIconSizes[n]) + "/apps/";
        out.addLooseFile(folder + "net.skyburns.sb.png", std::move(gameIcons[n]));
        out.addLooseFile(folder + "net.skyburns.skylobby.png", std::move(lobbyIcons[n]));
    }
}
